#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Component;
struct TimeState;

// A task is one started routine and the stack of routines it awaits; the innermost one holds the
// wait. Tasks live in slots reused through a free list, so a steady frame allocates nothing.
struct RoutineTask {
    std::vector<Routine::Handle> stack;
    Wait::Kind wait = Wait::Kind::NextFrame;
    double resumeAt = 0;  // game or real time, by wait kind
    std::function<bool()> condition;
    bool invert = false;
    bool cancelled = false;
    bool running = false;  // being resumed right now
    bool live = false;
    uint32_t generation = 1;
    uint32_t waitFrame = 0;  // NextFrame: resume in a pass of a later frame than this
    uint64_t passStamp = 0;  // never resumed in the pass that set the wait
    Component* owner = nullptr;
    int ownerPrev = -1, ownerNext = -1;  // the owner's intrusive list of tasks
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;

    /// Starts a routine; it runs at once until its first wait.
    RoutineHandle Start(Routine routine, Component* owner = nullptr);
    /// Stops one routine; legal from inside it (it is cancelled when it next suspends).
    void Stop(const RoutineHandle& handle);
    void StopAll();
    void StopOwnedBy(Component* owner);
    bool IsRunning(uint32_t slot, uint32_t generation) const;
    size_t runningCount() const { return liveCount_; }

    /// Resumes routines waiting for the next frame, for time or for a condition.
    void ResumeFrame();
    /// Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    // Used by the awaiters.
    void SetWait(RoutineTask& task, const Wait::Awaiter& a);
    void PushChild(RoutineTask& task, Routine::Handle child);

private:
    uint32_t Allocate();
    void Run(RoutineTask& task);
    void Finish(RoutineTask& task);
    void Unlink(RoutineTask& task);
    void Pass(bool endOfFrame);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<uint32_t> free_;
    size_t liveCount_ = 0;
    uint64_t passCount_ = 0;
    // Live tasks whose wait is the end of the frame: without any, that pass has nothing to find.
    size_t endOfFrameWaits_ = 0;
};

}  // namespace engine
