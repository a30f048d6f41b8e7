/*
 * Drives the hair column through its events and checks the pieces, the messages sent in return and
 * the animations over time. Collect, cut and shave events change the stack at once, while twists,
 * pulses, squashes and the return to the pool play out over later frames, so most tests first
 * check the immediate state and then tick on. Each test, or each case in a loop, builds its own
 * runner world, and the event log has to be made after that world. Timing checks count on frames
 * of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RunnerTestWorld.h"
#include "TurnWatch.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"

using namespace gameplay_tests;

namespace {

// Worlds reset the event bus when made: logs are made after them.
using HairTest = ::testing::Test;

float Yaw(const Hair* h) {
    // Brings negative angles into the range up to 360, so -90 reads as 270. Values within a
    // thousandth below zero are left alone, as rounding would otherwise turn 0 into nearly 360.
    float y = h->transform()->localEulerAngles().y;
    return y < -1e-3f ? y + 360 : y;
}

}  // namespace

TEST_F(HairTest, ACollectedPieceGoesBelowTheColumnTurnedByItsIndexAndLiftsThePlayer) {
    RunnerWorld w(3);
    GameplayEventLog events;
    // Discards what was logged before the collect, so the exact list below holds only its events.
    events.Take();
    EventManager::Send(CollectedHairEvent::Create(nullptr));
    ASSERT_EQ(w.hair->HairAmount(), 4);
    Hair* added = w.hair->HairStack().back().get();
    EXPECT_EQ(added->transform()->parent(), w.hair->transform());
    // The new piece has index 3, so it hangs three spacings of 0.25 below the top, and its first
    // turn is 3 times 15, or 45 degrees.
    EXPECT_NEAR(added->transform()->localPosition().y, -0.25f * 3, 1e-5f);
    EXPECT_NEAR(Yaw(added), 15 * 3, 1e-3f) << "before the twist ripple starts";
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"CollectedHair", "MovePlayerVertical 1 4 false"}));
    EXPECT_EQ(w.LogCount("Collected Hair! Total: 4"), 1u);

    // The ripples run up from the lowest piece; each piece ends at its original scale.
    w.TickSeconds(0.12f);
    EXPECT_GT(std::abs(Yaw(added) - 45), 1.0f) << "the lowest piece turns first";
    w.TickSeconds(1.0f);
    // The twist adds 10 degrees for each of the three steps above the first piece, which takes the
    // lowest piece from 45 to 75.
    EXPECT_NEAR(Yaw(added), std::fmod(45 + 10 * 3, 360.0f), 0.01f);
    for (const auto& piece : w.hair->HairStack())
        EXPECT_NEAR(piece->transform()->localScale().x, 0.5f, 1e-5f) << piece->gameObject()->name();
}

TEST_F(HairTest, ACutTakesTheLowestPiecesLeavesThemWhereTheyWereAndSquashesTheColumn) {
    RunnerWorld w(5);
    GameplayEventLog events;
    events.Take();
    // Raw pointers are kept because the cut pieces leave the stack and could not be reached
    // through it afterwards.
    std::vector<Hair*> before;
    for (const auto& p : w.hair->HairStack()) before.push_back(p.get());
    engine::Vector3 lowest = before[4]->transform()->position();
    EventManager::Send(CutHairEvent::Create(3));
    ASSERT_EQ(w.hair->HairAmount(), 2);
    EXPECT_EQ(w.hair->HairStack()[0].get(), before[0]);
    EXPECT_EQ(w.hair->HairStack()[1].get(), before[1]);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(before[i]->transform()->parent(), w.removedParent);
    // The piece changes parent but must keep its world position exactly; otherwise cut hair would
    // visibly jump.
    EXPECT_EQ(before[4]->transform()->position(), lowest);
    // The move reports three pieces removed and two left, with true marking a removal, where a
    // collect gives false.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"CutHair 3", "MovePlayerVertical 3 2 true"}));

    // Squash towards clamp((1 - f) × 2 / 30 + f) after 0.5 d + 0.2 s, over 2 d (a linear ease).
    float f = 0.7f, target = (1 - f) * 2 / 30 + f;
    // With two pieces left the target is 0.3 × 2 / 30 + 0.7 = 0.72. The first check falls inside
    // the delay and the second, 0.73 seconds after the cut, past the end of the squash.
    w.TickSeconds(0.28f);
    EXPECT_FLOAT_EQ(w.hair->transform()->localScale().y, 1) << "in the delay";
    w.TickSeconds(0.45f);
    EXPECT_NEAR(w.hair->transform()->localScale().y, target, 1e-4f);
    // The column also sinks by a hundredth of a unit for each of the two remaining pieces.
    EXPECT_NEAR(w.hair->transform()->localPosition().y, -0.01f * 2, 1e-5f);
}

TEST_F(HairTest, AnEmptiedColumnSendsNoHairLeftThenFailsTheLevel) {
    struct Case {
        const char* name;
        bool cut;
        int pieces;
    };
    // The first case asks for more pieces than there are, the second takes exactly the last one;
    // both must end at zero and not below.
    for (Case c : {Case{"cut of 5 on 3", true, 3}, Case{"shave of the last piece", false, 1}}) {
        RunnerWorld w(c.pieces);
        GameplayEventLog log;
        log.Take();
        if (c.cut) EventManager::Send(CutHairEvent::Create(5));
        else EventManager::Send(ShaveHairEvent::Create(4));
        EXPECT_EQ(w.hair->HairAmount(), 0) << c.name;
        std::vector<std::string> sent = log.Take();
        // With the cause taken off, the rest must match exactly, so a vertical move sent along
        // with the failure would show.
        sent.erase(sent.begin());  // the cut or shave itself
        EXPECT_EQ(sent, (std::vector<std::string>{"NoHairLeft", "GameFailed"})) << c.name << ": no vertical move";
        EXPECT_TRUE(w.states->IsGameFailed()) << c.name;
    }
}

TEST_F(HairTest, ACutOnAnEmptyColumnRemovesNothingAndStillReportsTheMove) {
    RunnerWorld w(1);
    GameplayEventLog events;
    // Empties the column first; the messages this causes are then thrown away, so that only the
    // second event is judged.
    EventManager::Send(ShaveHairEvent::Create(4));
    events.Take();
    EventManager::Send(CutHairEvent::Create(2));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"CutHair 2", "MovePlayerVertical 0 0 true"}));
}

TEST_F(HairTest, RemovedSpawnedPiecesGoBackToThePoolAfterThreeSecondsAuthoredOnesStay) {
    RunnerWorld w(1);
    GameplayEventLog events;
    w.Collect(1);
    ASSERT_EQ(w.hair->HairAmount(), 2);
    // Index 0 was there when the world was built and index 1 came from the collect, so the two
    // differ only in origin.
    Hair* authored = w.hair->HairStack()[0].get();
    Hair* spawned = w.hair->HairStack()[1].get();
    EventManager::Send(ShaveHairEvent::Create(4));
    EventManager::Send(ShaveHairEvent::Create(4));
    // The checks at 2.9 and 3.1 seconds lie on either side of the three-second limit.
    w.TickSeconds(2.9f);
    EXPECT_TRUE(spawned->gameObject()->activeInHierarchy());
    w.TickSeconds(0.2f);
    EXPECT_FALSE(spawned->gameObject()->activeInHierarchy()) << "back in the pool";
    EXPECT_TRUE(w.hair->SpawnedObjects().empty());
    EXPECT_TRUE(authored->gameObject()->activeInHierarchy());
    EXPECT_EQ(authored->transform()->parent(), w.removedParent);
}

TEST_F(HairTest, APickupOfAnotherColourRecoloursTheSharedMaterialsOnce) {
    RunnerWorld w(1);
    GameplayEventLog events;
    auto red = RunnerWorld::MaterialOf({1, 0, 0, 1}, {0.5f, 0, 0, 1});
    auto blue = RunnerWorld::MaterialOf({0, 0, 1, 1}, {0, 0, 0.5f, 1});
    events.Take();
    // Placed on the player, so a single frame is enough to collect it.
    w.PlacePickup(w.player()->position(), red);
    w.Tick();
    EXPECT_EQ(w.hairMaterial->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(w.hairMaterial->GetColor("_EmissionColor"), engine::Color(0.5f, 0, 0, 1));
    EXPECT_EQ(events.Count("HairColorChanged"), 1u);
    w.PlacePickup(w.player()->position(), red);
    w.Tick();
    EXPECT_EQ(events.Count("HairColorChanged"), 1u) << "same colour: nothing";
    w.PlacePickup(w.player()->position(), blue);
    w.Tick();
    EXPECT_EQ(events.Count("HairColorChanged"), 2u);
    EXPECT_EQ(w.colors->CurrentHairColor(), engine::Color(0, 0, 1, 1));
    // All three pickups count as hair, including the one that changed no colour: 1 + 3 = 4.
    EXPECT_EQ(w.hair->HairAmount(), 4);
    // Transparent black equals the starting colour: collected, not recoloured.
    w.Collect(1);
    EXPECT_EQ(events.Count("HairColorChanged"), 3u) << "clear differs from blue";
}

TEST_F(HairTest, APickupIsCollectedOnceAndRemoved) {
    RunnerWorld w(1);
    GameplayEventLog events;
    CollectibleHair* pickup = w.PlacePickup(w.player()->position(), RunnerWorld::MaterialOf({1, 1, 0, 1}, {}));
    // A raw pointer cannot tell that its object is gone; the reference turns false once the pickup
    // is destroyed.
    engine::Ref<CollectibleHair> ref(pickup);
    // Collected by hand while it also overlaps the player, so the following frame could collect it
    // again; two pieces and not three show that it does not.
    pickup->Collect();
    w.Tick();
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.hair->HairAmount(), 2);
}

TEST_F(HairTest, CutAndShaveHapticsAllPlayWithVibrationOnAndNoneWithItOff) {
    for (bool on : {false, true}) {
        RunnerWorld w(6);
    GameplayEventLog events;
        w.haptics().SetSupported(true);
        auto* vibration = w.vibration();
        vibration->SetIsVibrationEnabled(on);
        EventManager::Send(CutHairEvent::Create(1));
        EventManager::Send(ShaveHairEvent::Create(4));
        EventManager::Send(ShaveHairEvent::Create(4));
        std::vector<engine::HapticPreset> expected;
        // One medium impact for the cut, then a light one for each shave, in the order sent. With
        // vibration off the expected list stays empty, so a single haptic would fail the case.
        if (on) expected = {engine::HapticPreset::MediumImpact, engine::HapticPreset::LightImpact, engine::HapticPreset::LightImpact};
        EXPECT_EQ(w.haptics().Played(), expected) << (on ? "on" : "off");
    }
}

TEST_F(HairTest, RipplesEndQuietlyWhenTheColumnIsCutUnderThem) {
    RunnerWorld w(5);
    EventManager::Send(CollectedHairEvent::Create(nullptr));
    EventManager::Send(CollectedHairEvent::Create(nullptr));
    // Two frames start the ripples but do not finish them, so the cut takes away pieces that are
    // still being animated.
    w.Tick(2);
    // Five pieces and two collected make seven, so cutting six leaves one.
    EventManager::Send(CutHairEvent::Create(6));
    ASSERT_EQ(w.hair->HairAmount(), 1);
    w.TickSeconds(1.0f);
    EXPECT_EQ(w.log.Count(engine::LogType::Exception), 0u);
    // The survivor must not be left at a size halfway through its pulse.
    EXPECT_NEAR(w.hair->HairStack()[0]->transform()->localScale().x, 0.5f, 1e-5f);
}

// The scale pulse of a collect, with a curve that holds the full size from its first moment: every
// piece grows by the scale factor, the lowest first and each next one a ripple step later, and
// is back to its own scale afterwards.
TEST_F(HairTest, ACollectPulsesEveryPieceByTheScaleFactorFromTheLowestUp) {
    RunnerWorld w(3);
    w.settings->hairStackScaleFactor = 0.3f;
    // The curve is constant at 1, so a piece jumps to full size as soon as its turn comes, which
    // makes both the peak and the start easy to detect.
    w.hair->scaleCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    EventManager::Send(CollectedHairEvent::Create(nullptr));
    const auto& stack = w.hair->HairStack();
    ASSERT_EQ(stack.size(), 4u);
    // A value of -1 marks a piece that has not been seen to change yet.
    std::vector<float> peak(4, 0), firstSeen(4, -1);
    for (int f = 0; f <= 40; ++f) {
        // Sampled before the tick, so frame 0 is the state right after the event and frame f lies
        // f sixtieths of a second later.
        for (size_t i = 0; i < 4; ++i) {
            float s = stack[i]->transform()->localScale().x;
            peak[i] = std::max(peak[i], s);
            if (firstSeen[i] < 0 && std::abs(s - 0.5f) > 1e-4f) firstSeen[i] = static_cast<float>(f) / 60;
        }
        w.Tick();
    }
    for (size_t i = 0; i < 4; ++i) {
        // The factor is added to the scale, not multiplied: 0.5 + 0.3 gives a peak of 0.8.
        EXPECT_NEAR(peak[i], 0.5f + 0.3f, 1e-4f) << "piece " << i;
        EXPECT_NEAR(stack[i]->transform()->localScale().x, 0.5f, 1e-5f) << "piece " << i;
    }
    // A step of 0.03 seconds is 1.8 frames, so the start can only be seen to the nearest frame.
    // The tolerance of 0.025 lets one to three frames pass, but no delay at all, or the reverse
    // order, fails.
    for (size_t i = 0; i + 1 < 4; ++i)
        EXPECT_NEAR(firstSeen[i] - firstSeen[i + 1], 0.03f, 1.5f / 60)
            << "ripple from piece " << i + 1 << " to " << i;
}

// The level-end spins of the model and of the column turn through 360 x the rotate factor in all
// (whole turns included), from the end of the delay over the descent's duration.
TEST_F(HairTest, TheLevelEndSpinsOfTheModelAndTheColumnTurn360TimesTheRotateFactor) {
    // The factors ask for 450, 720 and 180 degrees. Turning is summed over the frames because the
    // final angle alone could not tell 720 degrees from no turn.
    for (float factor : {1.25f, 2.0f, 0.5f}) {
        SCOPED_TRACE(factor);
        RunnerWorld w(3);
        w.settings->levelEndRotateFactor = factor;
        w.settings->levelEndDelay = 0.25f;
        w.settings->levelEndDownDuration = 1.5f;
        struct Spinning {
            const char* what;
            TurnWatch watch;
        } spinning[] = {{"the model", TurnWatch(w.model)}, {"the column", TurnWatch(w.hair->transform())}};
        EventManager::Send(LevelEndCameraReadyEvent::Create());
        // Two seconds of frames outlast the delay and the descent, which together take 1.75
        // seconds.
        for (int f = 1; f <= 120; ++f) {
            w.Tick();
            for (Spinning& s : spinning) s.watch.Frame(static_cast<float>(f) / 60);
        }
        for (const Spinning& s : spinning) {
            SCOPED_TRACE(s.what);
            // Only the amount counts here; either direction of turning passes.
            EXPECT_NEAR(std::abs(s.watch.turned), 360 * factor, 0.05f);
            // Movement can first be seen one frame after the delay ends, hence the extra sixtieth.
            EXPECT_NEAR(s.watch.started, 0.25f + 1.0f / 60, 1.5f / 60) << "after the delay";
            EXPECT_NEAR(s.watch.stopped, 0.25f + 1.5f, 1.5f / 60) << "over the descent";
            EXPECT_FALSE(engine::TweenManager::Current().IsTweening(s.watch.t));
        }
    }
}
