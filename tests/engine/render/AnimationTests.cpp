/*
 * Plays a one-second clip on an Animation component and reads the pose it writes into a child
 * transform. The fixture builds the tutorial object, its hand and the clip; each test starts the
 * clip by trigger or by name, and ticking the TestWorld moves clip time on, sixty ticks to the
 * second. The tests cover interpolation between keys, speed and looping, the stop at the last key,
 * the return to the default pose and the warnings for unknown names.
 */
#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// A hand drawing a figure: right, up, left, back to the start, once a second.
struct AnimationTest : ::testing::Test {
    TestWorld tw;
    Animation* animation = nullptr;
    Transform* hand = nullptr;

    AnimationTest() {
        GameObject* tutorial = GameObject::Create("EightSlideHandTutorial");
        GameObject* h = GameObject::Create("Hand");
        h->transform()->SetParent(tutorial->transform(), false);
        // This rest pose matches no key of either track, so a test can tell the restored default
        // pose from a played one.
        h->transform()->SetLocalPosition({5, 5, 0});
        h->transform()->SetLocalScale({2, 2, 2});
        hand = h->transform();

        AnimationClip figure;
        figure.name = "Figure";
        figure.trigger = "Hand";
        figure.loop = true;
        AnimationTrack path{"Hand", AnimatedProperty::Position, {{0, {0, 0, 0}}, {0.25f, {100, 0, 0}}, {0.5f, {100, 100, 0}},
                                                                {0.75f, {0, 100, 0}}, {1, {0, 0, 0}}}};
        AnimationTrack press{"Hand", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.5f, {0.8f, 0.8f, 0.8f}}, {1, {1, 1, 1}}}};
        figure.tracks = {path, press};
        animation = tutorial->AddComponent<Animation>();
        animation->clips = {figure};
    }
};
}  // namespace

TEST_F(AnimationTest, TheTriggerPlaysItsClipBetweenTheKeys) {
    EXPECT_FALSE(animation->isPlaying());
    animation->SetTrigger("Hand");
    EXPECT_EQ(animation->currentClip(), "Figure");
    tw.Tick(6);  // 0.1 s: 40 % of the way to the first corner
    EXPECT_NEAR(hand->localPosition().x, 40, 0.01f);
    // The second scale key lies at 0.5 s, so 0.1 s is a fifth of the way from 1 to 0.8: 1 - 0.2 *
    // 0.2 = 0.96.
    EXPECT_NEAR(hand->localScale().x, 0.96f, 1e-4f);
    tw.Tick(24);  // 0.5 s
    EXPECT_NEAR(hand->localPosition().x, 100, 0.01f);
    EXPECT_NEAR(hand->localPosition().y, 100, 0.01f);
}

TEST_F(AnimationTest, SpeedShortensTheStrokeAndLoopingClipsWrapAround) {
    animation->SetTrigger("Hand");
    animation->speed = 1.0f / 0.5f;  // a duration of 0.5 s per figure
    tw.Tick(36);                     // 0.6 s = 1.2 figures
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_NEAR(animation->time(), 0.2f, 1e-3f);
    // Clip time 1.2 wraps to 0.2, which is 0.2 / 0.25 = 80 % of the way to the first corner at x =
    // 100.
    EXPECT_NEAR(hand->localPosition().x, 80, 0.05f);
}

TEST_F(AnimationTest, AClipThatDoesNotLoopHoldsItsLastKeyAndStops) {
    animation->clips[0].loop = false;
    animation->Play("Figure");
    // At 1.5 s a looping clip would have wrapped to 0.5 with x at 100, so x = 0 shows the hold at
    // the last key.
    tw.TickSeconds(1.5f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(hand->localPosition().x, 0, 1e-4f);
    EXPECT_NEAR(hand->localScale().x, 1, 1e-4f);
}

TEST_F(AnimationTest, DefaultValuesAreThePoseBeforeAnythingPlayed) {
    animation->SetTrigger("Hand");
    tw.Tick(10);
    animation->WriteDefaultValues();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(hand->localPosition(), (Vector3{5, 5, 0}));
    EXPECT_EQ(hand->localScale(), (Vector3{2, 2, 2}));
    // More ticks would overwrite the restored pose if the clip were still running.
    tw.Tick(10);
    EXPECT_EQ(hand->localPosition(), (Vector3{5, 5, 0}));
}

TEST_F(AnimationTest, UnknownTriggersAndClipsAreReported) {
    animation->SetTrigger("Wave");
    EXPECT_FALSE(animation->Play("Wave"));
    EXPECT_TRUE(tw.log.Contains(LogType::Warning,
                                "Animation on 'EightSlideHandTutorial': no clip plays on the trigger 'Wave'"));
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "no clip named 'Wave'"));
    EXPECT_FALSE(animation->isPlaying());
}
