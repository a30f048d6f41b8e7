/*
 * Drives coroutine routines through a test world, one Tick per frame, and checks in which frame
 * each wait resumes and what stops a routine. The routines of Runner append short texts to steps,
 * mostly with the frame number, and the tests compare that list with one worked out by hand. A
 * routine runs at once up to its first wait when started; after that it moves on only inside Tick.
 * Frames are counted from the start of each test, so an added Tick shifts the numbers expected
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct Runner : Component {
    ENGINE_OBJECT(Runner, Component, "tests.Runner")
public:
    std::vector<std::string> steps;
    // Set by the test from what StartRoutine returns, so a routine can stop itself.
    RoutineHandle self;
    bool flag = false;

    Routine Waits() {
        steps.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await Wait::NextFrame();
        steps.push_back("next@" + std::to_string(Time::frameCount()));
        co_await Wait::Seconds(0.5f);
        steps.push_back("seconds@" + std::to_string(Time::frameCount()));
        co_await Wait::Until([this] { return flag; });
        steps.push_back("until@" + std::to_string(Time::frameCount()));
        co_await Child();
        steps.push_back("after-child@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        steps.push_back("child@" + std::to_string(Time::frameCount()));
        co_await Wait::EndOfFrame();
        steps.push_back("child-end@" + std::to_string(Time::frameCount()));
    }
    Routine StopsItself() {
        // This wait has to come first: the body starts running inside StartRoutine, before the
        // test has stored the returned handle in self.
        co_await Wait::NextFrame();
        steps.push_back("a");
        StopRoutine(self);
        // The handle reports the stop at once, though the body keeps running until its next
        // co_await and so still writes this step.
        bool runningAfterStop = self.IsRunning();
        steps.push_back(runningAfterStop ? "still running" : "stopped");
        co_await Wait::NextFrame();
        steps.push_back("never");
    }
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await Wait::NextFrame();
        }
    }
    Routine Real(float s) {
        co_await Wait::RealSeconds(s);
        steps.push_back("real@" + std::to_string(Time::frameCount()));
    }
    // Holds `n` values on its frame across waits; frames of ended routines are handed out again.
    template <int n>
    Routine Holds(int id, int frames) {
        // The array is used after the waits, so it lives in the coroutine frame, and n sets how
        // large that frame is. If two live routines were given the same memory, one would
        // overwrite the other's id.
        int values[n];
        for (int& v : values) v = id;
        for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
        for (int v : values)
            if (v != id) {
                steps.push_back("clobbered " + std::to_string(id));
                co_return;
            }
        steps.push_back("kept " + std::to_string(id));
    }
    // Ends each of `frames` frames, then waits for the next frame and ends that one too.
    Routine FrameEnds(std::string name, int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await Wait::EndOfFrame();
            // name is taken by value, so the coroutine frame holds its own copy; a reference to
            // the caller's temporary would dangle after the first wait.
            steps.push_back(name + " end@" + std::to_string(Time::frameCount()));
        }
        co_await Wait::NextFrame();
        co_await Wait::EndOfFrame();
        steps.push_back(name + " last@" + std::to_string(Time::frameCount()));
    }
    Routine Scaled(float s) {
        co_await Wait::Seconds(s);
        steps.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
};

struct RoutineTest : ::testing::Test {
    TestWorld tw;
    // GameObject::Create is given no world, so tw must be declared above r and be built first.
    Runner* r = GameObject::Create("r")->AddComponent<Runner>();
};
}  // namespace

TEST_F(RoutineTest, EveryWaitResumesWhenItShould) {
    tw.Tick();  // frame 1
    RoutineHandle h = r->StartRoutine(r->Waits());
    EXPECT_TRUE(h.IsRunning());
    tw.Tick(40);  // 0.5 s at 1/60 after frame 2
    r->flag = true;
    tw.Tick(2);
    EXPECT_FALSE(h.IsRunning());
    // The 0.5 s wait begins in frame 2 and takes 30 frames, hence 32. The flag is set after frame
    // 41, so Until passes in 42. The child starts in that same frame, ends at its end, and the
    // parent goes on without losing a frame.
    std::vector<std::string> expected{"begin@1", "next@2", "seconds@32", "until@42", "child@42", "child-end@42",
                                      "after-child@42"};
    EXPECT_EQ(r->steps, expected);
}

TEST_F(RoutineTest, StoppingFromInsideCancelsAtTheNextSuspension) {
    r->self = r->StartRoutine(r->StopsItself());
    tw.Tick(3);
    EXPECT_FALSE(r->self.IsRunning());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"a", "stopped"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopOwnedRoutines) {
    RoutineHandle h = r->StartRoutine(r->Forever());
    tw.Tick(2);
    r->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    size_t n = r->steps.size();
    r->gameObject()->SetActive(true);
    tw.Tick(2);
    EXPECT_EQ(r->steps.size(), n);  // a stopped routine does not come back

    RoutineHandle h2 = r->StartRoutine(r->Forever());
    // From here on only the handle is used, as r goes away with its object.
    tw.world.Destroy(r->gameObject());
    tw.Tick();
    EXPECT_FALSE(h2.IsRunning());
    tw.Tick();
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameTimeButNotRealTime) {
    Time::SetTimeScale(0);
    r->StartRoutine(r->Scaled(0.1f));
    r->StartRoutine(r->Real(0.1f));
    tw.Tick(10);
    // 0.1 s is 6 frames of 1/60 s, so the real-time wait ends in frame 6 while the scaled one has
    // not advanced at all.
    EXPECT_EQ(r->steps, std::vector<std::string>{"real@6"});
    Time::SetTimeScale(1);
    tw.Tick(7);
    // Game time runs again from frame 11, and the sixth frame from there is 16.
    EXPECT_EQ(r->steps.back(), "scaled@16");
}

TEST_F(RoutineTest, SharedSchedulerStopAllCancelsEverythingItRuns) {
    RoutineHandle a = tw.world.sharedRoutines().Start(r->Forever());
    RoutineHandle b = tw.world.sharedRoutines().Start(r->Forever());
    // The same routine body as a and b, but started by the component: StopAll goes by which
    // scheduler runs a routine, not by whose method it is.
    RoutineHandle own = r->StartRoutine(r->Forever());
    tw.world.sharedRoutines().StopAll();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_TRUE(own.IsRunning());
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
    struct Bad {
        static Routine Go() {
            // Waiting first makes the throw happen inside Tick, not inside Start.
            co_await Wait::NextFrame();
            throw Error("routine failed");
        }
    };
    RoutineHandle h = tw.world.sharedRoutines().Start(Bad::Go());
    tw.Tick(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(tw.log.Contains(LogType::Exception, "routine failed"));
}

TEST_F(RoutineTest, RoutinesStartedAsOthersEndKeepTheirOwnFrames) {
    // Frames of a few sizes, started while earlier ones run, end or are stopped.
    std::vector<std::string> expected;
    int id = 0;
    for (int round = 0; round < 4; ++round) {
        r->StartRoutine(r->Holds<4>(++id, 1));
        RoutineHandle stopped = r->StartRoutine(r->Holds<64>(++id, 3));
        r->StartRoutine(r->Holds<64>(++id, 2));
        r->StartRoutine(r->Holds<200>(++id, 1));
        r->StopRoutine(stopped);
        // In round one the ids are 1 to 4: 1 and 4 end after one frame, 3 after two, and 2 is
        // stopped and must write nothing.
        expected.insert(expected.end(), {"kept " + std::to_string(id - 3), "kept " + std::to_string(id)});
        tw.Tick();
        tw.Tick();
        expected.push_back("kept " + std::to_string(id - 1));
    }
    // Routines resuming in the same frame may take turns in any order.
    std::sort(expected.begin(), expected.end());
    std::sort(r->steps.begin(), r->steps.end());
    EXPECT_EQ(r->steps, expected);
}

// The end-of-frame pass is left out while nothing waits for it: waits for it taken again from
// inside it, after other waits, by routines stopped while waiting, or in the slot of one, must
// all still be found.
TEST_F(RoutineTest, EndOfFrameWaitsAreFoundThroughStopsAndReusedSlots) {
    tw.Tick();  // frame 1
    RoutineHandle stopped = r->StartRoutine(r->FrameEnds("a", 5));
    r->StartRoutine(r->FrameEnds("b", 2));
    tw.Tick();  // frame 2
    r->StopRoutine(stopped);
    r->StartRoutine(r->FrameEnds("c", 1));  // in the stopped routine's slot
    tw.Tick(3);                              // frames 3 to 5
    tw.world.sharedRoutines().Start(r->FrameEnds("d", 0));
    tw.Tick(2);  // frames 6 and 7
    std::vector<std::string> expected{"a end@2", "b end@2", "c end@3", "b end@3", "c last@4", "b last@4",
                                      "d last@6"};
    // Compared unsorted, so the order within a frame counts too: c comes before b because it took
    // the slot of a. b waits again from inside the pass of frame 2 and is resumed in frame 3, not
    // twice in frame 2. d has no loop rounds, so it waits for frame 6 and then for its end.
    EXPECT_EQ(r->steps, expected);
}
