/*
 * Covers how tweens and sequences end and what outlives them: destroyed targets, routines waiting
 * on a handle, pools that outgrow their setting, and callbacks that create tweens or throw.
 * Handles are kept across frames and asked IsActive after the thing they refer to has gone. The
 * recorded events matter as much for what is absent as for what is there, because losing a target
 * ends a tween without its callbacks. Frame numbers in the expectations follow from the fixture's
 * quarter-second step.
 */
#include "TweenTestFixture.h"

using namespace engine;
using tween_tests::TweenFixture;
using Strings = std::vector<std::string>;

namespace {

struct Gauge : Component {
    ENGINE_OBJECT(Gauge, Component, "tests.tween.Gauge")
public:
    float value = 0;
    int writes = 0;
};

struct TweenLifetime : TweenFixture {};

TEST_F(TweenLifetime, DestroyedTargetEndsTheTweenQuietly) {
    GameObject* go = GameObject::Create("doomed");
    auto* gauge = go->AddComponent<Gauge>();
    Tween move = tweens.MoveX(go->transform(), 5, 2).OnComplete(Note("complete")).OnKill(Note("kill"));
    // The last argument makes gauge the tween's target. The lambdas hold a raw pointer, so this
    // link is what stops them from being called after the component is destroyed.
    Tween custom = tweens.To([gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; ++gauge->writes; }, 1.0f,
                             2, gauge)
                       .OnKill(Note("custom.kill"));
    Tick(2);
    int writes = gauge->writes;
    EXPECT_GT(writes, 0);
    tw.world.Destroy(go);
    EXPECT_TRUE(move.IsActive()) << "destruction is deferred to the end of the frame";
    Tick();
    EXPECT_FALSE(move.IsActive()) << "false as soon as the target is gone";
    EXPECT_FALSE(custom.IsActive());
    Tick(10);
    // Neither OnComplete nor OnKill runs for a lost target, even though the 2 s duration has long
    // passed by now.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tweens.tweenCount(), 0u);
}

TEST_F(TweenLifetime, SequenceEndsWithItsTargetAndSkipsStepsWhoseTargetIsGone) {
    GameObject* owner = GameObject::Create("owner");
    GameObject* piece = GameObject::Create("piece");
    Transform* other = NewTransform("other");
    // The sequence itself is bound to owner, so it goes as a whole, and quietly: bound.kill does
    // not appear in the events.
    Sequence bound = tweens.CreateSequence().SetTarget(owner).Append(tweens.MoveX(owner->transform(), 1, 2)).OnKill(
        Note("bound.kill"));
    // Without a target of its own this sequence survives losing piece. The lost step keeps its
    // place from 0 to 1 s, so the y move still runs from 1 to 1.5 s.
    Sequence loose = tweens.CreateSequence()
                         .Append(tweens.MoveX(piece->transform(), 1, 1).OnKill(Note("piece.kill")))
                         .Join(tweens.MoveX(other, 1, 0.5f))
                         .Append(tweens.MoveY(other, 1, 0.5f).SetEase(Ease::Linear))
                         .OnComplete(Note("loose.complete"));
    Tick();
    tw.world.Destroy(owner);
    tw.world.Destroy(piece);
    Tick();
    EXPECT_FALSE(bound.IsActive());
    EXPECT_TRUE(loose.IsActive());
    Tick(3);
    // Frame 5 is 1.25 s, halfway through the y move.
    EXPECT_FLOAT_EQ(other->position().y, 0.5f) << "the steps after the lost one still run, on time";
    Tick();
    EXPECT_EQ(events, (Strings{"loose.complete@6"}));
    EXPECT_EQ(tweens.sequenceCount(), 0u);
}

struct Awaiter : Component {
    ENGINE_OBJECT(Awaiter, Component, "tests.tween.Awaiter")
public:
    // Must be set before a routine starts, as both routines write through it unchecked.
    Strings* notes = nullptr;
    // The handle and the name are taken by value: a coroutine keeps its parameters across
    // suspension, while a reference could dangle once StartRoutine's caller moves on. The "
    // active" suffix would expose a routine resumed before its tween had ended.
    Routine AwaitTween(Tween tween, std::string name) {
        co_await tween;
        notes->push_back(name + " resumed@" + std::to_string(Time::frameCount()) +
                         (tween.IsActive() ? " active" : ""));
    }
    Routine AwaitSequence(Sequence sequence, std::string name) {
        co_await sequence;
        notes->push_back(name + " resumed@" + std::to_string(Time::frameCount()));
    }
};

TEST_F(TweenLifetime, RoutinesResumeWhenTheTweenEndsForAnyReason) {
    auto* routines = GameObject::Create("routines")->AddComponent<Awaiter>();
    routines->notes = &events;
    GameObject* doomed = GameObject::Create("doomed");
    Tween completes = tweens.Scale(NewTransform(), 2, 0.5f).OnComplete(Note("completed"));
    Tween killed = tweens.Scale(NewTransform(), 2, 5);
    Tween orphaned = tweens.Scale(doomed->transform(), 2, 5);
    Sequence sequence = tweens.CreateSequence().AppendInterval(0.75f).OnComplete(Note("sequence completed"));
    Tween ended = tweens.Scale(NewTransform(), 2, 0);
    // Ended before it is awaited, so its routine runs straight through inside StartRoutine, at
    // frame 0.
    ended.Complete();
    routines->StartRoutine(routines->AwaitTween(completes, "complete"));
    routines->StartRoutine(routines->AwaitTween(killed, "kill"));
    routines->StartRoutine(routines->AwaitTween(orphaned, "orphan"));
    routines->StartRoutine(routines->AwaitSequence(sequence, "sequence"));
    routines->StartRoutine(routines->AwaitTween(ended, "ended"));
    EXPECT_EQ(events, (Strings{"ended resumed@0"})) << "an ended tween does not suspend";

    Tick();
    // Killed between frames 1 and 2, so the routine pass of frame 2 already sees it. That pass
    // comes before the tween stage, which is why "kill resumed@2" precedes "completed@2".
    killed.Kill();
    // The destruction takes effect at the end of frame 2, so this routine resumes in frame 3.
    tw.world.Destroy(doomed);
    Tick(4);
    // A tween ending in the tween stage is seen by the routine pass of the next frame.
    EXPECT_EQ(events, (Strings{"ended resumed@0", "kill resumed@2", "completed@2", "complete resumed@3",
                               "orphan resumed@3", "sequence completed@3", "sequence resumed@4"}));
}

TEST_F(TweenLifetime, CapacityGrowsPastTheSettingWithOneWarningPerPool) {
    // Room for 4 tweens and 2 sequences: filling both exactly must not warn, and going far beyond
    // must warn once for each pool.
    tweens.SetCapacity(4, 2);
    Transform* t = NewTransform();
    std::vector<Tween> made;
    for (int i = 0; i < 4; ++i) made.push_back(tweens.Scale(t, 2, 1));
    tweens.CreateSequence();
    tweens.CreateSequence();
    EXPECT_EQ(tw.log.Count(LogType::Warning), 0u);
    for (int i = 0; i < 600; ++i) made.push_back(tweens.Scale(t, 2, 1));
    for (int i = 0; i < 300; ++i) tweens.CreateSequence();
    EXPECT_EQ(tw.log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "more than 4 tweens at once"));
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "more than 2 sequences at once"));
    EXPECT_GE(tweens.tweenCapacity(), 604u);
    EXPECT_EQ(tweens.tweenCount(), 604u);
    Tick();
    // Handles made before the pool grew must still reach their tweens afterwards.
    for (const Tween& tween : made) EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(tweens.KillByTarget(t), 604);
}

TEST_F(TweenLifetime, KillSparesTweensItsCallbacksMakeOnTheSameTarget) {
    Transform* t = NewTransform();
    Tween follow;
    // The callback runs while KillByTarget is still working on t, so the new tween matches the
    // same target. It must be neither killed nor counted. follow is captured by reference and
    // therefore has to outlive the callback.
    Tween punch = tweens.PunchScale(t, Vector3{0.25f}, 0.3f, 4, 1).OnKill([&] { follow = tweens.Scale(t, 1, 0.1f); });
    Tick();
    EXPECT_EQ(tweens.KillByTarget(t, true), 1);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_TRUE(follow.IsActive());
    EXPECT_EQ(t->localScale(), Vector3{1}) << "completing a punch puts the scale back";
    EXPECT_TRUE(tweens.IsTweening(t));
}

TEST_F(TweenLifetime, CallbackExceptionsAreLoggedAndTheFrameGoesOn) {
    Transform* t = NewTransform();
    tweens.MoveX(t, 1, 0.25f).OnComplete([] { throw std::runtime_error("boom in OnComplete"); }).OnKill(Note("kill"));
    Tween other = tweens.MoveY(t, 1, 0.25f).OnComplete(Note("other"));
    Tick();
    EXPECT_TRUE(tw.log.Contains(LogType::Exception, "boom in OnComplete"));
    // The throwing OnComplete stops neither the same tween's OnKill nor the other tween that ends
    // in this frame.
    EXPECT_EQ(events, (Strings{"kill@1", "other@1"}));
    EXPECT_FALSE(other.IsActive());
}

}  // namespace
