/*
 * Exercises sequences: how steps are placed on a shared timeline, what a frame that crosses
 * several steps does, and how ending the sequence ends its steps. Tweens are made through the
 * manager, handed to a sequence before their first frame, and from then on driven and killed by
 * it. Callbacks append "what@frame" to the fixture's event list, so the expected lists check both
 * order and frame.
 */
#include "TweenTestFixture.h"

using namespace engine;
using tween_tests::TweenFixture;
using Strings = std::vector<std::string>;

namespace {

struct TweenSequence : TweenFixture {};

TEST_F(TweenSequence, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    Transform* t = NewTransform();
    Transform* s = NewTransform("scaled");
    // Append places a step at the current end, Join beside the last appended step, and Insert at a
    // given time. A joined tween keeps its own delay on top of that start. The end is 1 + 1 + 0.5
    // = 2.5 s, as the inserted tween finishes earlier, at 1.5 s.
    Sequence seq = tweens.CreateSequence()
                       .Append(tweens.MoveX(t, 1, 1).SetEase(Ease::Linear))                   // 0 .. 1
                       .Join(tweens.MoveY(t, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f))  // 0.25 .. 0.75
                       .Append(tweens.MoveZ(t, 1, 1).SetEase(Ease::Linear))                   // 1 .. 2
                       .Insert(0.5f, tweens.ScaleX(s, 3, 1).SetEase(Ease::Linear))            // 0.5 .. 1.5
                       .InsertCallback(0.75f, Note("inserted"))
                       .AppendInterval(0.5f)
                       .AppendCallback(Note("appended"))
                       .OnStart(Note("start"))
                       .OnComplete(Note("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    Tick(2);  // 0.5 s
    // y has run 0.25 s of its 0.5 s, so it is halfway like x, while the scale tween is only now
    // starting.
    EXPECT_EQ(t->position(), Vector3(0.5f, 0.5f, 0));
    EXPECT_FLOAT_EQ(s->localScale().x, 1);
    Tick();  // 0.75 s
    EXPECT_FLOAT_EQ(s->localScale().x, 1.5f);
    Tick(2);  // 1.25 s
    EXPECT_EQ(t->position(), Vector3(1, 1, 0.25f));
    EXPECT_FLOAT_EQ(s->localScale().x, 2.5f);
    Tick(5);  // 2.5 s
    EXPECT_EQ(t->position(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(s->localScale().x, 3);
    // At a quarter second a frame, 0.75 s is frame 3 and 2.5 s is frame 10. A callback at the very
    // end still runs before the sequence's OnComplete.
    EXPECT_EQ(events, (Strings{"start@1", "inserted@3", "appended@10", "complete@10"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, AFrameSpanningStepsEndsEachBeforeTheNextReadsItsStart) {
    Transform* t = NewTransform();
    tweens.CreateSequence()
        .Append(tweens.MoveX(t, 5, 0.1f).SetEase(Ease::Linear))
        .Append(tweens.MoveX(t, 10, 0.1f).SetEase(Ease::Linear))
        .Append(tweens.MoveX(t, 20, 0.1f).SetEase(Ease::Linear));
    // The first step must finish on 5 before the second reads its start; the remaining 0.05 s then
    // covers half of 5 to 10, giving 7.5.
    Tick(1, 0.15f);
    EXPECT_NEAR(t->position().x, 7.5f, 1e-4f);
    Tick(1, 1.0f);
    EXPECT_FLOAT_EQ(t->position().x, 20);
}

// TweenTimingTests.cpp has a different EndCase; the unnamed namespaces keep the two apart.
struct EndCase {
    const char* name;
    bool complete;
    Vector3 position;
    Strings events;
};

// TweenFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TweenSequenceEnd : public TweenFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenSequenceEnd, KillingEndsEveryStepCompletingRunsThemOut) {
    const EndCase& c = GetParam();
    Transform* t = NewTransform();
    Tween running = tweens.MoveX(t, 2, 1).SetEase(Ease::Linear).OnComplete(Note("x.complete")).OnKill(Note("x.kill"));
    Tween waiting = tweens.MoveY(t, 2, 1).SetEase(Ease::Linear).OnStart(Note("y.start")).OnKill(Note("y.kill"));
    Sequence seq = tweens.CreateSequence()
                       .Append(running)
                       .AppendCallback(Note("callback"))
                       .Append(waiting)
                       .OnComplete(Note("seq.complete"))
                       .OnKill(Note("seq.kill"));
    // Half a second in, x is at 1 and the second step has not started.
    Tick(2);
    seq.Kill(c.complete);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(running.IsActive());
    EXPECT_FALSE(waiting.IsActive());
    // Two more seconds would be enough for both steps to finish, so a step left running would show
    // in the position or the events.
    Tick(8);
    EXPECT_EQ(t->position(), c.position);
    EXPECT_EQ(events, c.events);
}

// Killing leaves x at 1 and gives the waiting step its OnKill without an OnStart. Completing plays
// the rest in timeline order within the same frame, including the callback and the second step's
// start.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenSequenceEnd,
    ::testing::Values(EndCase{"Kill", false, {1, 0, 0}, {"x.kill@2", "y.kill@2", "seq.kill@2"}},
                      EndCase{"Complete",
                              true,
                              {2, 2, 0},
                              {"x.complete@2", "x.kill@2", "callback@2", "y.start@2", "y.kill@2", "seq.complete@2",
                               "seq.kill@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenSequence, StepsAreAddedOnlyBeforeTheFirstFrame) {
    Transform* t = NewTransform();
    Tween own = tweens.MoveX(t, 1, 1);
    Sequence seq = tweens.CreateSequence().AppendInterval(1);
    Tick();
    seq.Append(tweens.MoveY(t, 1, 1));
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Sequence.Append: the sequence has already started"));

    // This sequence has not started; the refusal comes from the tween, which has already had a
    // frame of its own.
    Sequence fresh = tweens.CreateSequence().Append(own);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Sequence.Append: the tween already runs on its own"));
    // An endless step would leave the sequence without an end, so it is refused and adds nothing
    // to the duration.
    Tween looping = tweens.MoveZ(t, 1, 1).SetLoops(-1);
    fresh.Join(looping);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Sequence.Join: a tween that loops forever"));
    EXPECT_FLOAT_EQ(fresh.Duration(), 0);
    EXPECT_TRUE(own.IsActive());
    EXPECT_TRUE(looping.IsActive());
    EXPECT_TRUE(tweens.IsTweening(t)) << "a refused tween still runs on its own";
}

TEST_F(TweenSequence, StepsAreReachedThroughTheirSequence) {
    Transform* t = NewTransform();
    Tween step = tweens.MoveX(t, 1, 1);
    Sequence seq = tweens.CreateSequence().Append(step).SetId(t);
    // The sequence has t as its id but no target, and its step is not searched separately. Kill
    // matches either id or target, finds the sequence and counts it once, without its step.
    EXPECT_EQ(tweens.KillByTarget(t), 0) << "the step's target does not reach it";
    EXPECT_TRUE(step.IsActive());
    EXPECT_EQ(tweens.Kill(t), 1) << "the sequence's id does";
    EXPECT_FALSE(step.IsActive());
    EXPECT_FALSE(seq.IsActive());
}

}  // namespace
