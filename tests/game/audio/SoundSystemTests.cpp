/*
 * Covers how the sound service finds a sound, plays it on the shared interface source or on an
 * object's own source, and keeps silent when switched off. Tests read the outcome from the
 * recording device, which notes the clip and gain of each voice started, and from the log. Several
 * of them build a speaker object whose component is filled before the build ends, because the
 * component sets up its source or removes itself at that point. The last two follow the shared
 * source when the main camera is replaced or has yet to come.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"
#include "engine/core/Transform.h"
#include "game/audio/SoundComponent.h"
#include "game/audio/UiSoundComponent.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/SoundEvents.h"

using namespace audio_tests;
using Pellora::Systems::AudioSystems::AudioableData;
using Pellora::Systems::AudioSystems::SoundSystem::SoundComponent;
using Pellora::Systems::AudioSystems::SoundSystem::UiSoundComponent;
using Pellora::Systems::AudioSystems::SoundSystem::Events::SoundStatusChangedEvent;

namespace {

// Registration goes by the fixture's address, so the destructor has to undo it before the fixture
// is gone.
struct SoundTest : ::testing::Test {
    AudioTestWorld w;
    std::vector<bool> announced;
    void OnStatus(const SoundStatusChangedEvent& e) { announced.push_back(e.SoundStatus()); }
    SoundTest() { Pellora::EventManager::RegisterHandler(Pellora::Handler(this, &SoundTest::OnStatus)); }
    ~SoundTest() override { Pellora::EventManager::UnregisterHandler(Pellora::Handler(this, &SoundTest::OnStatus)); }
};

}  // namespace

TEST_F(SoundTest, LookupByNameIgnoresTheTypeAndABlankNameFindsTheFirstOfTheType) {
    auto click = MakeSound(SoundType::ButtonClick, "click");
    auto coin = MakeSound(SoundType::CurrencyUpdate, "coin");
    auto coin2 = MakeSound(SoundType::CurrencyUpdate, "coin2");
    // Shares its name with the first entry but has type None: a lookup of click with type None
    // must still return the first entry, which shows that the type is ignored.
    auto clickAgain = MakeSound(SoundType::None, "click");
    SoundSystem* sounds = w.LaunchSound({click, coin, coin2, clickAgain});

    // A name of blanks counts as blank, so three spaces with CurrencyUpdate give coin, the first
    // of that type, not coin2. The name coin2 with ButtonClick gives coin2 all the same. Names are
    // case-sensitive, and a name that is not found does not fall back to the type: Click with
    // ButtonClick gives null.
    struct Case {
        const char* name;
        SoundType type;
        Sound* expected;
    } cases[] = {
        {"", SoundType::ButtonClick, click.get()},
        {"   ", SoundType::CurrencyUpdate, coin.get()},
        {"coin2", SoundType::ButtonClick, coin2.get()},
        {"click", SoundType::None, click.get()},
        {"Click", SoundType::ButtonClick, nullptr},
        {"missing", SoundType::None, nullptr},
        {"", SoundType::ToggleButtonEnabled, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sounds->GetSoundData(c.name, c.type), c.expected) << "name '" << c.name << "'";

    // Entries replaced in place, the list keeping its size: the lookups follow.
    auto tap = MakeSound(SoundType::ToggleButtonEnabled, "tap");
    // The list still holds four entries, so a lookup that watched only its size would go on
    // answering with the old sound.
    sounds->uiSounds[0] = tap;
    // Drops the test's own hold on the replaced sound, so the lookups cannot lean on it still
    // being there.
    click.reset();
    EXPECT_EQ(sounds->GetSoundData("tap", SoundType::None), tap.get());
    EXPECT_EQ(sounds->GetSoundData("", SoundType::ToggleButtonEnabled), tap.get());
    // The entry at index 3 is now the first one named click.
    EXPECT_EQ(sounds->GetSoundData("click", SoundType::None), clickAgain.get()) << "the replaced one is gone";
    // With tap in its place no ButtonClick entry is left; clickAgain has type None and must not be
    // found for it.
    EXPECT_EQ(sounds->GetSoundData("", SoundType::ButtonClick), nullptr);
}

TEST(MusicLookup, APieceReplacedInPlaceIsFoundAndTheOneItReplacedIsGone) {
    AudioTestWorld w;
    auto theme = MakeMusic(MusicType::None, "theme");
    auto calm = MakeMusic(MusicType::None, "calm");
    MusicSystem* music = w.LaunchMusic({theme, calm});
    EXPECT_EQ(music->GetMusicData("theme", MusicType::None), theme.get());
    auto storm = MakeMusic(MusicType::None, "storm");
    // Same swap as for sounds: the list keeps its two entries.
    music->musicList[0] = storm;
    theme.reset();
    EXPECT_EQ(music->GetMusicData("storm", MusicType::None), storm.get());
    EXPECT_EQ(music->GetMusicData("theme", MusicType::None), nullptr);
    // Storm took index 0, so it comes before calm as the first piece of type None.
    EXPECT_EQ(music->GetMusicData("", MusicType::None), storm.get());
}

TEST_F(SoundTest, InterfaceSoundsAreOverlappingOneShotsOnOneSourceUnderTheMainCamera) {
    auto click = MakeSound(SoundType::ButtonClick, "click", 0.5f, 0.6f);
    SoundSystem* sounds = w.LaunchSound({click});
    engine::AudioSource* source = sounds->AudioSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gameObject()->name(), "SoundAudioSource");
    EXPECT_EQ(source->transform()->parent(), w.mainCamera->transform());
    EXPECT_EQ(source->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->outputAudioMixerGroup, w.sfx);

    // Given the sound itself, no lookup by name or type is needed.
    sounds->PlayUI(click.get());
    w.Tick(6);  // 0.1 s into the first
    // Without a sound, the blank name and the type lead to the same click.
    sounds->PlayUI(nullptr, "", SoundType::ButtonClick);
    EXPECT_EQ(w.StartsOf(click->clip), 2u);
    EXPECT_EQ(w.device->aliveVoices(), 2) << "the second one-shot does not cut the first";
    EXPECT_FLOAT_EQ(w.device->started.back().params.gain, 0.6f);
    EXPECT_FALSE(w.device->started.back().params.loop);
    EXPECT_TRUE(source->isPlaying());
    // The second click began at 0.1 s and lasts 0.5 s, so it ends at 0.6 s; this runs on to 0.7 s,
    // past both.
    w.TickSeconds(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundTest, SwitchedOffNothingPlaysAndSwitchingOnReplaysNothing) {
    auto click = MakeSound(SoundType::ButtonClick, "click");
    SoundSystem* sounds = w.LaunchSound({click});
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("Speaker");
    auto* component = go->AddComponent<SoundComponent>();
    // Filled before EndBuild, since a component without sounds removes itself.
    component->sounds = {click};
    w.world.EndBuild({go});

    EXPECT_FALSE(sounds->ChangeSoundStatus());
    EXPECT_FALSE(sounds->IsSoundEnabled());
    // Three ways to start a sound: the interface source, the service with a component, and the
    // component alone. The switch must stop each of them.
    sounds->PlayUI(click.get());
    sounds->Play(component, click.get());
    component->Play(SoundType::ButtonClick);
    EXPECT_TRUE(sounds->ChangeSoundStatus());
    // A frame after switching on, in which a sound held back earlier would have the chance to
    // start.
    w.Tick();
    EXPECT_TRUE(w.device->started.empty());
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST_F(SoundTest, AnObjectsOwnSourceStartsWhenIdleWithTheClipAndOtherwiseTakesAOneShot) {
    auto hit = MakeSound(SoundType::None, "hit", 0.5f, 0.3f);
    auto other = MakeSound(SoundType::ButtonClick, "other", 0.5f, 0.9f);
    // The service has no sounds of its own here; the component plays from its own list.
    SoundSystem* sounds = w.LaunchSound({});
    auto settings = std::make_shared<AudioableData>();
    settings->volume = 0.8f;
    // Keeps the source flat, so that distance cannot change the gains checked below.
    settings->spatialBlend = 0;
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("Speaker");
    auto* component = go->AddComponent<SoundComponent>();
    component->sounds = {hit, other};
    component->audioableData = settings;
    w.world.EndBuild({go});

    // The source is idle, so it starts with the clip at its own volume of 0.8; the sound's 0.3
    // plays no part.
    component->Play(SoundType::None);
    ASSERT_EQ(w.device->started.size(), 1u);
    EXPECT_FLOAT_EQ(w.device->started[0].params.gain, 0.8f) << "the source plays with its own settings";
    component->Play(SoundType::None);  // busy: the same clip again overlaps at the sound's volume
    component->Play(SoundType::ButtonClick);
    ASSERT_EQ(w.device->started.size(), 3u);
    EXPECT_EQ(w.device->started[1].clip, hit->clip.get());
    // A one-shot multiplies both volumes: 0.8 * 0.3 = 0.24 here and 0.8 * 0.9 = 0.72 for the other
    // sound.
    EXPECT_FLOAT_EQ(w.device->started[1].params.gain, 0.8f * 0.3f);
    EXPECT_EQ(w.device->started[2].clip, other->clip.get());
    EXPECT_FLOAT_EQ(w.device->started[2].params.gain, 0.8f * 0.9f);
    component->Play(SoundType::CurrencyUpdate);  // no sound of that type
    sounds->Play(nullptr, hit.get());
    // Neither a type the component lacks nor a missing component starts a voice, so the count
    // stays at three.
    EXPECT_EQ(w.device->started.size(), 3u);
}

TEST_F(SoundTest, ASoundComponentConfiguresItsSourceOrRemovesItselfWithoutSounds) {
    auto hit = MakeSound(SoundType::None, "hit");
    w.LaunchSound({});
    // Most values here are unlike each other, so a setting copied to the wrong field shows up
    // below. The spatial blend is left alone and is expected as 1.
    auto settings = std::make_shared<AudioableData>();
    settings->priority = 40;
    settings->pitch = 1.5f;
    settings->stereoPan = -0.5f;
    settings->reverbZoneMix = 0.25f;
    settings->threeDSoundSettings.dopplerLevel = 0.5f;
    settings->threeDSoundSettings.spread = 90;
    settings->threeDSoundSettings.distanceMin = 2;
    settings->threeDSoundSettings.distanceMax = 40;
    w.world.BeginBuild();
    engine::GameObject* speaker = w.world.CreateGameObject("Speaker");
    // Added before the sound component, which must take this source over instead of making a
    // second one.
    auto* own = speaker->AddComponent<engine::AudioSource>();
    speaker->AddComponent<SoundComponent>()->sounds = {hit};
    speaker->GetComponent<SoundComponent>()->audioableData = settings;
    engine::GameObject* mute = w.world.CreateGameObject("Mute");
    // Left without sounds on purpose, to make the component remove itself.
    mute->AddComponent<SoundComponent>();
    w.world.EndBuild({speaker, mute});

    EXPECT_EQ(speaker->GetComponent<SoundComponent>()->AudioSource(), own) << "the object's own source is taken";
    EXPECT_EQ(own->clip, hit->clip);
    EXPECT_FALSE(own->playOnAwake);
    EXPECT_EQ(own->outputAudioMixerGroup, w.sfx);
    EXPECT_EQ(own->priority, 40);
    EXPECT_FLOAT_EQ(own->pitch, 1.5f);
    EXPECT_FLOAT_EQ(own->panStereo, -0.5f);
    EXPECT_FLOAT_EQ(own->spatialBlend, 1);
    EXPECT_FLOAT_EQ(own->reverbZoneMix, 0.25f);
    EXPECT_FLOAT_EQ(own->dopplerLevel, 0.5f);
    EXPECT_FLOAT_EQ(own->spread, 90);
    EXPECT_FLOAT_EQ(own->minDistance, 2);
    EXPECT_FLOAT_EQ(own->maxDistance, 40);
    EXPECT_EQ(own->rolloffMode, engine::AudioRolloffMode::Custom);
    // The curve runs over the whole maximum distance: 1 - 10 / 40 = 0.75. Measured from the
    // minimum of 2 it would be 1 - 8 / 38, about 0.79.
    EXPECT_FLOAT_EQ(own->RolloffAt(10), 0.75f) << "the authored distance curve: 1 at the source, 0 at the maximum";

    EXPECT_EQ(mute->GetComponent<SoundComponent>(), nullptr);
    // No source may be left behind on the object either.
    EXPECT_EQ(mute->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_TRUE(w.log.Contains(" Sound Component of scenenode: Mute does not have sound, destroying component..."));
}

TEST_F(SoundTest, AClickPlaysTheElementsSoundOrWarnsWhenItHasNone) {
    auto click = MakeSound(SoundType::ButtonClick, "click");
    w.LaunchSound({});
    engine::GameObject* button = w.world.CreateGameObject("PlayButton");
    auto* withSound = button->AddComponent<UiSoundComponent>();
    withSound->sound = click;
    engine::GameObject* bare = w.world.CreateGameObject("Settings");
    auto* without = bare->AddComponent<UiSoundComponent>();

    // The handler is called directly, so no pointer or hit test takes part.
    withSound->OnPointerClick({});
    without->OnPointerClick({});
    EXPECT_EQ(w.StartsOf(click->clip), 1u);
    // The total is one as well, so the element without a sound started nothing.
    EXPECT_EQ(w.device->started.size(), 1u);
    EXPECT_TRUE(w.log.Contains("Sound has not been assigned to the Settings"));
}

TEST_F(SoundTest, TheSharedSourceIsMadeAgainAfterItsCameraWentWithTheGameScene) {
    auto click = MakeSound(SoundType::ButtonClick, "click");
    SoundSystem* sounds = w.LaunchSound({click});
    // The shared source hangs under the camera and goes with it, so the service must not hold on
    // to the old one.
    w.world.DestroyImmediate(w.mainCamera);
    w.AddMainCamera();
    sounds->PlayUI(click.get());
    ASSERT_TRUE(sounds->AudioSource());
    // The new source belongs under the new camera, not just anywhere in the world.
    EXPECT_EQ(sounds->AudioSource()->transform()->parent(), w.mainCamera->transform());
    EXPECT_EQ(w.StartsOf(click->clip), 1u);
}

TEST_F(SoundTest, BeforeTheGameSceneBringsACameraTheSharedSourceWaitsInThePersistentScene) {
    // Destroyed before the launch, so the service finds no camera when it starts.
    w.world.DestroyImmediate(w.mainCamera);
    auto click = MakeSound(SoundType::ButtonClick, "click");
    SoundSystem* sounds = w.LaunchSound({click});
    ASSERT_TRUE(sounds->AudioSource());
    EXPECT_EQ(sounds->AudioSource()->gameObject()->scene(), w.world.persistentScene());
    // Playing works while the source waits; it does not need the camera.
    sounds->PlayUI(click.get());
    EXPECT_EQ(w.StartsOf(click->clip), 1u);
    // Having no camera yet is a normal state at this point and must not be reported.
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(w.log.Count(engine::LogType::Warning), 0u);
}
