/*
 * Follows tweens through time: delay, start, completion, killing, looping, rotation, real-time
 * updates and bad input. Most tests advance the world by quarter-second frames and compare the
 * transform and the "what@frame" events with values worked out from that step. The parameterised
 * suites run one body over a table of cases, so a new case usually needs just a new row. Setters
 * are called right after a tween is made, before the first Tick gives it a frame.
 */
#include <cmath>

#include "TweenTestFixture.h"

using namespace engine;
using tween_tests::TweenFixture;
using Strings = std::vector<std::string>;

namespace {

struct TweenTiming : TweenFixture {};

TEST_F(TweenTiming, DelayThenStartReadsTheValueThenCompletes) {
    Transform* t = NewTransform();
    Tween tween = tweens.MoveX(t, 10, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .OnStart(Note("start"))
                      .OnComplete(Note("complete"))
                      .OnKill(Note("kill"));
    // The start value is read when the delay ends, not when the tween is made.
    t->SetPosition({4, 1, 2});  // moved during the delay: the tween starts from here

    Tick();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(t->position().x, 4);

    Tick();  // the delay is over at 0.5 s
    EXPECT_EQ(events, (Strings{"start@2"}));
    EXPECT_TRUE(tween.IsPlaying());
    // The delay uses up frame 2 exactly, so the tween starts with no time elapsed and has not
    // moved yet.
    EXPECT_FLOAT_EQ(t->position().x, 4);

    Tick();
    // A quarter of the way from 4 to 10: 4 + 6·0.25 = 5.5. A start value taken at creation would
    // give 2.5.
    EXPECT_FLOAT_EQ(t->position().x, 5.5f);
    EXPECT_FLOAT_EQ(t->position().y, 1);  // one axis only

    Tick(3);
    // The delay and duration add up to 1.5 s, which is frame 6. OnComplete comes before OnKill.
    EXPECT_EQ(events, (Strings{"start@2", "complete@6", "kill@6"}));
    EXPECT_FLOAT_EQ(t->position().x, 10);
    EXPECT_FALSE(tween.IsActive());
}

struct EndCase {
    const char* name;
    int framesBeforeEnd;  // 1: still in the delay
    bool complete;
    float x;
    Strings events;
};

// Uses the parameter interface alone because TweenFixture already is a ::testing::Test.
class TweenEnd : public TweenFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEnd, KillStopsWhereItIsCompleteJumpsToTheEnd) {
    const EndCase& c = GetParam();
    Transform* t = NewTransform();
    Tween tween = tweens.MoveLocalX(t, 8, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .OnStart(Note("start"))
                      .OnComplete(Note("complete"))
                      .OnKill(Note("kill"));
    Tick(c.framesBeforeEnd);
    tween.Kill(c.complete);
    EXPECT_FALSE(tween.IsActive()) << "reads false at once";
    // The count drops with the kill itself, without waiting for a frame.
    EXPECT_EQ(tweens.tweenCount(), 0u);
    Tick(4);
    EXPECT_FLOAT_EQ(t->localPosition().x, c.x);
    EXPECT_EQ(events, c.events);
}

// After 4 frames the tween is 0.5 s past its delay, so x is 8·0.5 = 4. Completing during the delay
// still fires OnStart first, so a listener sees a full start and end; killing there fires OnKill
// alone.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenEnd,
    ::testing::Values(EndCase{"KillMidway", 4, false, 4, {"start@2", "kill@4"}},
                      EndCase{"CompleteMidway", 4, true, 8, {"start@2", "complete@4", "kill@4"}},
                      EndCase{"KillInDelay", 1, false, 0, {"kill@1"}},
                      EndCase{"CompleteInDelay", 1, true, 8, {"start@1", "complete@1", "kill@1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, KillByIdTargetOrEitherFindsOnlyItsOwn) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    // Only its address is used, as an identity; the value is irrelevant.
    int key = 0;
    Tween onA = tweens.MoveX(a, 1, 1);
    Tween onBKeyed = tweens.MoveX(b, 1, 1).SetId(&key);
    Tween onBDefault = tweens.Scale(b, 2, 1);
    Sequence keyed = tweens.CreateSequence().SetId(&key).AppendInterval(1);

    EXPECT_EQ(tweens.KillByTarget(a), 1);
    EXPECT_FALSE(onA.IsActive());
    // A tween's id is its target until SetId replaces it. onBKeyed also moves b but now answers to
    // key, so one match remains.
    EXPECT_EQ(tweens.KillById(b), 1) << "only the tween whose id is still its target";
    EXPECT_FALSE(onBDefault.IsActive());
    EXPECT_TRUE(onBKeyed.IsActive());
    EXPECT_TRUE(tweens.IsTweening(&key));
    // Finds the keyed tween and the keyed sequence, hence 2.
    EXPECT_EQ(tweens.Kill(&key), 2);
    EXPECT_FALSE(onBKeyed.IsActive());
    EXPECT_FALSE(keyed.IsActive());
    EXPECT_FALSE(tweens.IsTweening(&key));
    EXPECT_EQ(tweens.Kill(&key), 0);
}

TEST_F(TweenTiming, KillByIdInTheMiddleOfASequenceEndsEveryStep) {
    Transform* t = NewTransform();
    TweenId id = TweenId::Key(42);
    Tween first = tweens.MoveX(t, 10, 1).SetEase(Ease::Linear).OnKill(Note("first.kill"));
    Tween second = tweens.MoveY(t, 10, 1).SetEase(Ease::Linear).OnKill(Note("second.kill"));
    Tween third = tweens.MoveZ(t, 10, 1).SetEase(Ease::Linear).OnStart(Note("third.start")).OnKill(Note("third.kill"));
    Sequence seq = tweens.CreateSequence()
                       .Append(first)
                       .Append(second)
                       .Append(third)
                       .AppendCallback(Note("callback"))
                       .SetId(id)
                       .OnComplete(Note("seq.complete"))
                       .OnKill(Note("seq.kill"));
    Tick(6);  // 1.5 s: halfway through the second step
    // The sequence counts as one, however many steps it holds.
    EXPECT_EQ(tweens.KillById(id), 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(third.IsActive());
    Tick(8);
    EXPECT_EQ(t->position(), Vector3(10, 5, 0));
    // The first step ended by itself at 1 s, frame 4. The third gets its OnKill though it had not
    // started, and neither the trailing callback nor seq.complete runs.
    EXPECT_EQ(events, (Strings{"first.kill@4", "second.kill@6", "third.kill@6", "seq.kill@6"}));
    EXPECT_EQ(tweens.tweenCount(), 0u);
    EXPECT_EQ(tweens.sequenceCount(), 0u);
}

struct TurnCase {
    const char* name;
    RotateMode mode;
    bool local;
    float turned;  // degrees swept about Y
};

class TweenRotation : public TweenFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TweenRotation, FullTurnModeSweepsTheWholeAngle) {
    const TurnCase& c = GetParam();
    Transform* parent = NewTransform("parent");
    parent->SetEulerAngles({0, 30, 0});
    Transform* t = NewTransform();
    // With false the child keeps its local rotation, so it starts at local yaw 0 and world yaw 30.
    // That offset is what separates the world cases from the local ones.
    t->SetParent(parent, false);
    Vector3 to{0, 720, 0};
    Tween tween = c.local ? tweens.RotateLocal(t, to, 2, c.mode) : tweens.Rotate(t, to, 2, c.mode);
    tween.SetEase(Ease::Linear);
    auto yaw = [&] { return c.local ? t->localEulerAngles().y : t->eulerAngles().y; };
    float last = yaw(), swept = 0;
    // Forty frames of 0.05 s cover the 2 s; the other five allow for rounding, as 0.05 is not
    // exact in binary.
    for (int i = 0; i < 45 && tween.IsActive(); ++i) {
        Tick(1, 0.05f);
        // Angles wrap, so the sweep is summed frame by frame. The fastest case turns 18 degrees a
        // frame, far below the 180 at which the direction would become ambiguous.
        swept += math::DeltaAngle(last, yaw());
        last = yaw();
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_NEAR(swept, c.turned, 0.05f);
    EXPECT_NEAR(math::DeltaAngle(yaw(), 0), 0, 0.01f) << "ends at 720, which is 0";
}

// A world tween goes from 30 to 720, which is 690 degrees, or back by 30 on the shortest way. A
// local one goes from 0 to 720, and the shortest way there is no turn at all.
INSTANTIATE_TEST_SUITE_P(Tween, TweenRotation,
                         ::testing::Values(TurnCase{"WorldFullTurn", RotateMode::FullTurn, false, 720 - 30},
                                           TurnCase{"LocalFullTurn", RotateMode::FullTurn, true, 720},
                                           TurnCase{"WorldShortest", RotateMode::Shortest, false, -30},
                                           TurnCase{"LocalShortest", RotateMode::Shortest, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, RealTimeTweensRunWhileTheTimeScaleIsZero) {
    Transform* scaled = NewTransform("scaled");
    Transform* real = NewTransform("real");
    tweens.MoveX(scaled, 1, 0.5f).SetEase(Ease::Linear);
    Tween realTween = tweens.MoveX(real, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).SetUpdate(true);
    tw.world.time().timeScale = 0;
    Tick(2);
    EXPECT_FLOAT_EQ(scaled->position().x, 0);
    // Real time has advanced 0.5 s; less the 0.25 s delay, that is half of the duration.
    EXPECT_FLOAT_EQ(real->position().x, 0.5f);
    Tick();
    EXPECT_FALSE(realTween.IsActive());
    EXPECT_FLOAT_EQ(real->position().x, 1);
    tw.world.time().timeScale = 0.5f;
    Tick();
    // At half speed one frame adds 0.125 s, a quarter of 0.5 s. The frames at scale 0 contributed
    // nothing.
    EXPECT_FLOAT_EQ(scaled->position().x, 0.25f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    Strings seen;  // x after each frame
};

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, LoopsAndCompletesOnce) {
    const LoopCase& c = GetParam();
    Transform* t = NewTransform();
    Tween tween = tweens.MoveX(t, 4, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete(Note("complete"));
    Strings seen;
    for (int i = 0; i < 8; ++i) {
        Tick();
        seen.push_back(std::to_string(static_cast<int>(t->position().x)));
    }
    EXPECT_EQ(seen, c.seen);
    // A loop lasts 0.5 s, two frames, so OnComplete is due once, at frame loops·2.
    if (c.loops > 0) EXPECT_EQ(events, (Strings{"complete@" + std::to_string(c.loops * 2)}));
    else EXPECT_TRUE(tween.IsActive() && events.empty());
}

// A frame that lands on a loop boundary already shows the next loop: Restart reads 0 at frame 2,
// not 4, and only the final loop rests on its end. For Yoyo the two readings agree. An even number
// of Yoyo loops ends at the start value, an odd number at the target.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenLoops,
    ::testing::Values(LoopCase{"YoyoEvenEndsAtStart", 2, LoopType::Yoyo, {"2", "4", "2", "0", "0", "0", "0", "0"}},
                      LoopCase{"YoyoOddEndsAtEnd", 3, LoopType::Yoyo, {"2", "4", "2", "0", "2", "4", "4", "4"}},
                      LoopCase{"Restart", 2, LoopType::Restart, {"2", "0", "2", "4", "4", "4", "4", "4"}},
                      LoopCase{"Forever", -1, LoopType::Yoyo, {"2", "4", "2", "0", "2", "4", "2", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, TweensMadeByATweenCallbackStartNextFrame) {
    Transform* t = NewTransform();
    Tween chained;
    // chained and t are captured by reference, so both must outlive the callback, which runs
    // inside Tick.
    tweens.MoveX(t, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        chained = tweens.MoveY(t, 1, 0.5f).SetEase(Ease::Linear);
    });
    Tick();
    ASSERT_TRUE(chained.IsActive());
    // The new tween gets no time in the frame that made it; the next frame takes it 0.25 s into
    // its 0.5 s.
    EXPECT_FLOAT_EQ(t->position().y, 0);
    Tick();
    EXPECT_FLOAT_EQ(t->position().y, 0.5f);
}

struct BadInputCase {
    const char* name;
    std::function<Tween(TweenManager&, Transform*)> make;
    LogType level;
    const char* message;
    // Whether the handle is live right after make returns.
    bool active;
};

class TweenBadInput : public TweenFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(TweenBadInput, IsLoggedAndLeavesASafeTween) {
    const BadInputCase& c = GetParam();
    Transform* t = NewTransform();
    Tween tween = c.make(tweens, t);
    // When the expected text is missing, the failure shows the last logged message instead.
    EXPECT_TRUE(tw.log.Contains(c.level, c.message)) << (tw.log.entries.empty() ? "" : tw.log.entries.back().message);
    EXPECT_EQ(tween.IsActive(), c.active);
    // Also runs on the inactive handle from the NoTransform case, where the setters must be
    // harmless.
    tween.SetDelay(0.1f).SetEase(Ease::InBack).OnComplete([] {});
    // Two seconds outlast the longest duration of 1 s plus the delay, so a tween still active here
    // would be one that does not end.
    Tick(8);
    EXPECT_FALSE(tween.IsActive());
}

// Only a missing transform yields no tween. The other inputs are warned about and leave a tween
// that ends, including the endless loop of zero length, which could not make progress.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenBadInput,
    ::testing::Values(
        BadInputCase{"NoTransform", [](TweenManager& m, Transform*) { return m.Move(nullptr, {1, 1, 1}, 1); },
                     LogType::Error, "TweenManager.Move: no transform given", false},
        BadInputCase{"NegativeDuration", [](TweenManager& m, Transform* t) { return m.Scale(t, 2, -1); },
                     LogType::Warning, "TweenManager.Scale: duration -1 is not a time", true},
        BadInputCase{"ZeroLoops", [](TweenManager& m, Transform* t) { return m.Scale(t, 2, 1).SetLoops(0); },
                     LogType::Warning, "Tween.SetLoops: 0 loops; playing once", true},
        BadInputCase{"ForeverWithoutDuration",
                     [](TweenManager& m, Transform* t) { return m.Scale(t, 2, 0).SetLoops(-1); }, LogType::Warning,
                     "cannot loop forever", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
