#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/audio/GameplaySounds.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/levelend/LevelEndBraid.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/levelend/LevelEndScorePanel.h"
#include "game/tools/LevelPlaythrough.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/mainwindows/LevelEndResult.h"
#include "game/ui/mainwindows/LevelPanel.h"
#include "game/ui/mainwindows/RestartButton.h"
#include "game/ui/popups/SettingsPanel.h"
#include "game/ui/popups/SettingsPopUp.h"
#include "support/RecordingAudioDevice.h"

using namespace e2e_tests;
using Pellora::EventManager;
using Pellora::Orvo;
using Pellora::Tools::LevelPlaythrough;
using Pellora::Tools::PlayOutcome;
using test_support::RecordingAudioDevice;
namespace gp = Pellora::GamePlay::Events;

namespace {

/// The shipped game, started and waiting for the first touch of level 1, with a device that
/// records what it plays.
struct HeardRun {
    GameRun run;
    RecordingAudioDevice* device = RecordingAudioDevice::Install(run.w.world);
    LevelPlaythrough play{run.w.world, LevelPlaythrough::Runner::SteeringBot};
    bool started = play.WaitForStartUp();

    /// Screen rectangle of a UI object, in pixels.
    engine::ui::Rect ScreenRect(engine::GameObject* go) {
        engine::Vector3 c[4];
        engine::ui::AsRect(go->transform())->GetWorldCorners(c);
        engine::Canvas* root = go->GetComponentInParent<engine::Canvas>()->rootCanvas();
        engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (auto& corner : c) {
            engine::Vector3 s = root->worldCamera ? root->worldCamera->WorldToScreenPoint(corner) : corner;
            lo = glm::min(lo, engine::Vector2(s.x, s.y));
            hi = glm::max(hi, engine::Vector2(s.x, s.y));
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    /// A tap in the middle of a UI object: down, a frame, up, a frame.
    void TapOn(engine::GameObject* go) {
        engine::Vector2 at = ScreenRect(go).center();
        engine::EventSystem::Of(run.w.world).InjectPointerDown(0, at);
        run.Tick();
        engine::EventSystem::Of(run.w.world).InjectPointerUp(0, at);
        run.Tick();
    }
    engine::GameObject* SettingsButton() {
        auto* panel = run.w.world.FindObjectOfType<Pellora::Systems::PopUps::SettingsPanel>();
        return panel ? panel->gameObject() : nullptr;
    }
};

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Every gameplay event and every press starts its clip on the device in the frame it happens.
TEST(Heard, EachEventAndPressStartsItsClipInThatFrame) {
    struct Case {
        const char* name;
        const char* clip;
        /// Makes it happen; returns the frame it happened in.
        std::function<uint32_t(HeardRun&)> act;
    };
    auto send = [](auto event) {
        return [event](HeardRun& h) {
            EventManager::Send(event);
            return h.run.frame();
        };
    };
    const Case cases[] = {
        {"pickup", "collect", send(gp::CollectedHairEvent::Create(nullptr))},
        {"cut", "cut", send(gp::CutHairEvent::Create(1))},
        {"shave", "shave", send(gp::ShaveHairEvent::Create(4))},
        {"fail", "fail",
         [](HeardRun& h) {
             h.run.states()->FailGame();
             return h.run.frame();
         }},
        {"win", "win",
         [](HeardRun& h) {
             h.run.states()->WinGame();
             return h.run.frame();
         }},
        {"button", "click",
         [](HeardRun& h) {
             h.TapOn(h.SettingsButton());
             return h.run.frame();  // the click lands with the pointer's release
         }},
        {"restart button", "click",
         [](HeardRun& h) {
             h.run.states()->StartGame();
             h.run.Tick(10);
             auto* restart =
                 h.run.w.world.FindObjectOfType<Pellora::Systems::Windows::MainUIWindows::RestartButton>();
             if (!restart) return 0u;
             h.TapOn(restart->gameObject());
             return h.run.frame();
         }},
        {"toggle", "toggle_off",
         [](HeardRun& h) {
             auto* vibration = Orvo::GetSystem<Pellora::Systems::Vibration::VibrationSystem>();
             if (!vibration->IsVibrationEnabled()) vibration->ChangeVibrationStatus();
             h.TapOn(h.SettingsButton());
             h.run.Tick(30);
             auto* popUp = h.run.w.world.FindObjectOfType<Pellora::Systems::PopUps::SettingsPopUp>();
             if (!popUp || !popUp->vibrationToggle) return 0u;
             h.TapOn(popUp->vibrationToggle->gameObject());
             return h.run.frame();
         }},
    };
    // With the Sound switch off, none of them sounds.
    for (bool soundOn : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (soundOn ? "" : ", sound off"));
            HeardRun h;
            ASSERT_TRUE(h.started) << h.run.Problems();
            if (!soundOn)
                Orvo::GetSystem<Pellora::Systems::AudioSystems::SoundSystem::SoundSystem>()
                    ->ChangeSoundStatus();
            h.run.Tick(120);  // whatever the start-up played is over
            size_t before = h.device->started.size();
            uint32_t frame = k.act(h);
            if (soundOn) {
                EXPECT_EQ(h.device->StartedIn(frame, k.clip), 1)
                    << "frame " << frame << ": " << h.device->Summary();
            } else {
                for (size_t i = before; i < h.device->started.size(); ++i)
                    EXPECT_NE(h.device->started[i].clip.find("_loop"), std::string::npos)
                        << h.device->started[i].clip << " in frame " << h.device->started[i].frame;
            }
        }
}

// The braid's descent: in each frame in which it goes past a score panel a tick starts, higher
// panel by panel, down to the scored one.
TEST(Heard, TheBraidsDescentTicksInTheFrameItPassesEachPanel) {
    HeardRun h;
    ASSERT_TRUE(h.started) << h.run.Problems();
    EventManager::Send(gp::ReachedLevelEndEvent::Create(5, 50));
    auto* braid = h.run.w.world.FindObjectOfType<Pellora::GamePlay::LevelEndBraid>();
    auto* panels = h.run.w.world.FindWithTag("LevelEndPlatform")
                       ->GetComponent<Pellora::GamePlay::LevelEndPlatformController>();
    ASSERT_TRUE(braid && panels);

    size_t passed = 0;
    int ticks = 0;
    float lastPitch = 0;
    for (int frame = 0; frame < 60 * 8 && !h.run.states()->IsGameWon(); ++frame) {
        h.run.Tick();
        // Gliding onto the platform, the runner may meet the finish again and add panels.
        std::vector<float> heights;
        for (const auto& panel : panels->SpawnedObjects())
            heights.push_back(panel->transform()->position().y);
        std::sort(heights.begin(), heights.end(), std::greater<>());
        size_t before = passed;
        while (passed < heights.size() && braid->transform()->position().y <= heights[passed] + 0.01f)
            ++passed;
        int now = h.device->StartedIn(h.run.frame(), "panel");
        EXPECT_EQ(now, passed > before ? 1 : 0) << "frame " << h.run.frame() << ", panels passed " << passed;
        ticks += now;
        for (const auto& s : h.device->started)
            if (s.clip == "panel" && s.frame == h.run.frame()) {
                EXPECT_GT(s.params.pitch, lastPitch);
                lastPitch = s.params.pitch;
            }
    }
    ASSERT_TRUE(h.run.states()->IsGameWon());
    EXPECT_EQ(static_cast<int>(passed), braid->levelEndHairStack);  // it rests on the scored panel
    EXPECT_EQ(ticks, braid->levelEndHairStack);
}

// A pickup sounds higher as the column grows, and the next level starts low again.
TEST(Heard, PickupsRiseWithTheColumnAndStartLowInTheNextLevel) {
    HeardRun h;
    ASSERT_TRUE(h.started) << h.run.Problems();
    std::vector<float> levels[2];
    for (int level = 0; level < 2; ++level) {
        size_t before = h.device->started.size();
        PlayOutcome o = h.play.Play(level);
        ASSERT_EQ(o.result, PlayOutcome::Result::Won);
        if (level == 0) ASSERT_EQ(o.cuts + o.shaves, 0) << "the column only grows in the first level";
        for (size_t i = before; i < h.device->started.size(); ++i)
            if (h.device->started[i].clip == "collect")
                levels[level].push_back(h.device->started[i].params.pitch);
    }
    ASSERT_GE(levels[0].size(), 5u);
    ASSERT_FALSE(levels[1].empty());
    // Each a step of the desktop's 1/20 higher than the last (so that each is heard higher), up to
    // an octave, where the rest stay.
    for (size_t i = 1; i < levels[0].size(); ++i) {
        if (levels[0][i - 1] < 2)
            EXPECT_GE(levels[0][i] - levels[0][i - 1], 0.05f - 1e-4f) << "pickup " << i;
        else
            EXPECT_FLOAT_EQ(levels[0][i], 2) << "pickup " << i;
    }
    EXPECT_FLOAT_EQ(levels[1][0], levels[0][0]);
}

// The menu piece while the level waits for its first touch, the play piece from then on; nothing
// while music is off, and switched on again the piece of the moment plays.
TEST(Heard, MusicPlaysInTheMenuAndInPlayOnlyWhileEnabled) {
    HeardRun h;
    ASSERT_TRUE(h.started) << h.run.Problems();
    h.run.Tick();
    EXPECT_TRUE(h.device->Sounding("menu_loop")) << h.device->Summary();
    EXPECT_FALSE(h.device->Sounding("music_loop"));

    h.run.states()->StartGame();
    h.run.Tick();
    EXPECT_TRUE(h.device->Sounding("music_loop")) << h.device->Summary();
    EXPECT_FALSE(h.device->Sounding("menu_loop"));

    auto* music = Orvo::GetSystem<Pellora::Systems::AudioSystems::MusicSystem::MusicSystem>();
    music->ChangeMusicStatus();
    h.run.Tick();
    EXPECT_FALSE(music->AudioSource()->isPlaying());
    // Off, a new level waiting for its touch starts nothing.
    size_t before = h.device->started.size();
    h.run.states()->FailGame();
    h.run.levels()->ConfigureAndLoadLevel();
    h.run.Tick(240);  // the cover in, the reload, the cover out: the level waits for its touch
    for (size_t i = before; i < h.device->started.size(); ++i)
        EXPECT_EQ(h.device->started[i].clip.find("_loop"), std::string::npos) << h.device->started[i].clip;
    EXPECT_FALSE(music->AudioSource()->isPlaying());

    music->ChangeMusicStatus();
    h.run.Tick();
    EXPECT_TRUE(h.device->Sounding("menu_loop")) << h.device->Summary();
    EXPECT_TRUE(music->AudioSource()->isPlaying());
}

// The win window names the scored panel's number, Next keeps clear of that panel, and the
// runner stays in the picture, in portrait at two sizes and in landscape.
TEST(Finish, TheScoreIsShownAndNextNeverCoversTheScoredPanel) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{540, 960}, Size{720, 1280}, Size{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        HeardRun h;
        engine::Screen::Of(h.run.w.world).SetSize(size.width, size.height);
        ASSERT_TRUE(h.started) << h.run.Problems();
        PlayOutcome o = h.play.Play(1);
        ASSERT_EQ(o.result, PlayOutcome::Result::Won);
        h.run.Tick(90);  // the window's beat and fade
        auto* result =
            h.run.w.world.FindObjectOfType<Pellora::Systems::Windows::MainUIWindows::LevelEndResult>();
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->ScoredPanel(), nullptr);
        EXPECT_EQ(result->ScoredPanel()->Score(), o.piecesAtEnd * 10);
        EXPECT_EQ(result->scoreText->text, "Score " + std::to_string(result->ScoredPanel()->Score()));

        engine::ui::Rect panel, next = h.ScreenRect(result->nextButton->gameObject());
        ASSERT_TRUE(result->ScoredPanelScreenRect(panel));
        EXPECT_FALSE(Overlap(next, panel)) << "Next (" << next.x << ", " << next.y << ", " << next.width
                                           << " x " << next.height << ") over the panel (" << panel.x << ", "
                                           << panel.y << ", " << panel.width << " x " << panel.height << ")";
        // The frame round the scored panel leaves the numbers above and below it in view: it
        // reaches no further than a quarter into either neighbour.
        engine::ui::Rect frame = h.ScreenRect(result->highlight->gameObject());
        EXPECT_TRUE(Overlap(frame, panel));
        for (bool above : {true, false}) {
            engine::ui::Rect neighbour;
            if (!result->NeighbourScreenRect(above, neighbour)) continue;
            engine::ui::Rect middle{neighbour.x, neighbour.y + neighbour.height * 0.25f, neighbour.width,
                                    neighbour.height * 0.5f};
            EXPECT_FALSE(Overlap(frame, middle))
                << (above ? "above" : "below") << ": frame " << frame.y << " + " << frame.height
                << ", neighbour " << neighbour.y << " + " << neighbour.height;
        }
        // Both on screen.
        EXPECT_GE(next.x, 0);
        EXPECT_GE(next.y, 0);
        EXPECT_LE(next.x + next.width, size.width);
        EXPECT_LE(next.y + next.height, size.height);
        EXPECT_GE(panel.y, 0);
        EXPECT_LE(panel.y + panel.height, size.height);
        // The runner on her column stays in the picture, seen from above the finish's deck.
        engine::GameObject* player = h.run.w.world.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        engine::Camera* camera = engine::Camera::Main(h.run.w.world);
        engine::Vector3 feet = player->transform()->position();
        float column = 0.25f * static_cast<float>(o.piecesAtEnd);
        for (engine::Vector3 point :
             {feet + engine::Vector3(0, 1.6f, 0), feet - engine::Vector3(0, column, 0)}) {
            engine::Vector3 s = camera->WorldToScreenPoint(point);
            EXPECT_GT(s.z, 0);
            EXPECT_GE(s.x, 0);
            EXPECT_LE(s.x, size.width);
            EXPECT_GE(s.y, 0) << "y " << point.y;
            EXPECT_LE(s.y, size.height) << "y " << point.y;
        }
        engine::GameObject* deck = h.run.w.world.FindWithTag("LevelEndPlatform");
        EXPECT_GT(camera->transform()->position().y, deck->transform()->position().y);
    }
}

// The level label names the level being played: a level started by its id shows its own number,
// the bonus level says that it is one, and the progression shows the highest number reached.
TEST(LevelLabel, ShowsTheLevelStartedByItsIdAndTheBonusLevel) {
    struct Case {
        const char* id;  ///< empty: the saved progression
        const char* label;
    };
    for (const Case& k : {Case{"", "Level 1"}, Case{"level-7", "Level 7"}, Case{"bonus", "Bonus Level"}}) {
        SCOPED_TRACE(k.id);
        GameRun run;
        // As the app does with --level, before the first level loads at the end of the first frame.
        if (*k.id) run.levels()->SetCurrentLevelNumberViaID(k.id);
        LevelPlaythrough play(run.w.world, LevelPlaythrough::Runner::SteeringBot);
        ASSERT_TRUE(play.WaitForStartUp()) << run.Problems();
        run.Tick(5);
        std::vector<Pellora::Systems::Windows::MainUIWindows::LevelPanel*> panels;
        run.w.world.FindObjectsOfType(panels);
        ASSERT_FALSE(panels.empty());
        for (auto* panel : panels) EXPECT_EQ(panel->levelText->text, k.label) << panel->gameObject()->name();
    }
}
