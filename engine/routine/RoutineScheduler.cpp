/*
 * Runs coroutines as tasks, each a stack of frames with the innermost awaited routine on top.
 * Start() runs a routine to its first wait; the wait is stored in the task by SetWait(), and
 * ResumeFrame() or ResumeEndOfFrame() later picks the tasks whose wait is over and hands them to
 * Run(). Ended tasks give their slot back for reuse, and a generation number tells old handles
 * from new ones. Coroutine frames and parked conditions are recycled in the same spirit.
 */
#include "engine/routine/RoutineScheduler.h"

#include <cassert>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Kept frames by size class (multiples of kFrameGrain); larger frames are not kept.
constexpr std::size_t kFrameGrain = 64;
// Class 0 stays empty and class 31 is the last one used, so frames of up to 31 * 64 = 1984 bytes
// are kept.
constexpr std::size_t kFrameClasses = 32;
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every frame goes back to the heap, so a use after the end is caught.
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif
struct FrameCache {
    std::vector<void*> free[kFrameClasses];
    ~FrameCache();
};
thread_local FrameCache t_frames;
// Trivially destructible, so still readable while the thread's other objects go.
thread_local bool t_framesGone = false;
FrameCache::~FrameCache() {
    // Set first, so that a frame freed later on this thread goes to the heap, not into the dead
    // lists.
    t_framesGone = true;
    for (auto& list : free)
        for (void* p : list) ::operator delete(p);
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole grains: 200 bytes give (200 + 63) / 64 = 4, a block of 256 bytes from
    // list 4.
    std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
    if (!kKeepFrames || c >= kFrameClasses || t_framesGone) return ::operator new(size);
    auto& list = t_frames.free[c];
    // Takes the full size of the class, not `size`, since the block may later serve any frame of
    // that class.
    if (list.empty()) return ::operator new(c* kFrameGrain);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
    // Must sort by the same class as operator new. Every block comes from the global heap, so it
    // can go back there whichever way it was obtained.
    if (!kKeepFrames || c >= kFrameClasses || t_framesGone) {
        ::operator delete(frame);
        return;
    }
    // push_back may need memory, and this function must not throw; if the list cannot grow, the
    // frame is simply freed.
    try {
        t_frames.free[c].push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

bool RoutineHandle::IsRunning() const { return scheduler_ && scheduler_->IsRunning(slot_, gen_); }

void Routine::await_suspend(Handle parent) {
    RoutineTask* task = parent.promise().task;
    assert(task && "a routine can only be awaited from a started routine");
    // Release() passes the frame to the task's stack, so the Routine being awaited no longer
    // destroys it. The child is only pushed here; control returns to Run(), which resumes it.
    task->scheduler->PushChild(*task, Release());
}

namespace Wait {
namespace {
// Main thread only, like every routine.
struct ConditionTable {
    std::vector<std::function<bool()>> slots{std::function<bool()>{}};  // slot 0 means none
    std::vector<uint32_t> free;
};
ConditionTable& Conditions() {
    static ConditionTable t;
    return t;
}
uint32_t Park(std::function<bool()> c) {
    // An empty function takes no slot, and await_ready() treats 0 as nothing to wait for.
    if (!c) return 0;
    ConditionTable& t = Conditions();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot] = std::move(c);
    return slot;
}
}  // namespace

std::function<bool()> TakeCondition(uint32_t slot) {
    if (slot == 0) return {};
    ConditionTable& t = Conditions();
    std::function<bool()> c = std::move(t.slots[slot]);
    // A moved-from std::function may still hold something, so the slot is cleared explicitly
    // before it is offered again.
    t.slots[slot] = nullptr;
    t.free.push_back(slot);
    return c;
}

Awaiter Seconds(float s) { return Awaiter{Kind::Seconds, s, 0, false}; }
Awaiter RealSeconds(float s) { return Awaiter{Kind::RealSeconds, s, 0, false}; }
Awaiter NextFrame() { return Awaiter{Kind::NextFrame, 0, 0, false}; }
Awaiter EndOfFrame() { return Awaiter{Kind::EndOfFrame, 0, 0, false}; }
Awaiter Until(std::function<bool()> c) { return Awaiter{Kind::Until, 0, Park(std::move(c)), false}; }
Awaiter While(std::function<bool()> c) { return Awaiter{Kind::Until, 0, Park(std::move(c)), true}; }

bool Awaiter::await_ready() {
    if (kind != Kind::Until) return false;
    if (condition == 0) return true;
    // While() parks its condition with invert set: a condition that returns false gives false !=
    // true, so the wait is over.
    bool ready = Conditions().slots[condition]() != invert;
    if (ready) {
        // The routine will not suspend, so SetWait() is not going to empty the slot; it is done
        // here.
        TakeCondition(condition);
        condition = 0;
    }
    return ready;
}
void Awaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    assert(task && "waits are only legal inside a started routine");
    task->scheduler->SetWait(*task, *this);
    // SetWait() has emptied the slot, which may soon belong to another wait, so this awaiter must
    // forget its number.
    condition = 0;
}
}  // namespace Wait

RoutineScheduler::~RoutineScheduler() { StopAll(); }

uint32_t RoutineScheduler::Allocate() {
    if (!free_.empty()) {
        uint32_t s = free_.back();
        free_.pop_back();
        return s;
    }
    // Tasks are held by pointer, so a reference to one stays good when a running routine starts
    // others and the vector grows.
    tasks_.push_back(std::make_unique<RoutineTask>());
    tasks_.back()->slot = static_cast<uint32_t>(tasks_.size() - 1);
    tasks_.back()->scheduler = this;
    // Room for every task to end at once: finishing one never allocates.
    free_.reserve(tasks_.capacity());
    return tasks_.back()->slot;
}

// Runs the routine up to its first wait before returning, so the handle may already be of an ended
// routine. An empty routine gives a handle that is not running.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine) return {};
    uint32_t slot = Allocate();
    RoutineTask& t = *tasks_[slot];
    t.live = true;
    // A reused slot still has the wait of its last routine. endOfFrameWaits_ counts live tasks by
    // that field, so it is counted again here and SetWait() or Finish() takes it off.
    if (t.wait == Wait::Kind::EndOfFrame) ++endOfFrameWaits_;
    t.cancelled = false;
    t.running = false;
    t.condition = nullptr;
    t.stack.clear();
    Routine::Handle h = routine.Release();
    h.promise().task = &t;
    t.stack.push_back(h);
    t.owner = owner;
    t.ownerPrev = t.ownerNext = -1;
    if (owner) {
        // The owner's tasks form a list linked by slot number, newest first, with -1 for none.
        t.ownerNext = owner->routineHead_;
        if (owner->routineHead_ >= 0) tasks_[owner->routineHead_]->ownerPrev = static_cast<int>(slot);
        owner->routineHead_ = static_cast<int>(slot);
    }
    ++liveCount_;
    // Made before Run(): if the routine ends there, Finish() raises the generation, and a handle
    // made afterwards would match the slot's next routine.
    RoutineHandle handle(this, slot, t.generation);
    Run(t);
    return handle;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    if (slot >= tasks_.size()) return false;
    const RoutineTask& t = *tasks_[slot];
    return t.live && !t.cancelled && t.generation == generation;
}

void RoutineScheduler::SetWait(RoutineTask& t, const Wait::Awaiter& a) {
    // The old wait leaves the count before the new one enters it, so the total holds even from one
    // end-of-frame wait to another.
    if (t.live && t.wait == Wait::Kind::EndOfFrame) --endOfFrameWaits_;
    if (t.live && a.kind == Wait::Kind::EndOfFrame) ++endOfFrameWaits_;
    t.wait = a.kind;
    t.waitFrame = time_.frameCount;
    t.condition = Wait::TakeCondition(a.condition);
    t.invert = a.invert;
    // Marks the task as suspended in this pass, so Pass() leaves it alone until a later one, even
    // for a wait of 0 seconds.
    t.passStamp = passCount_;
    if (a.kind == Wait::Kind::Seconds) t.resumeAt = time_.time + a.seconds;
    if (a.kind == Wait::Kind::RealSeconds) t.resumeAt = time_.unscaledTime + a.seconds;
}

void RoutineScheduler::PushChild(RoutineTask& t, Routine::Handle child) {
    child.promise().task = &t;
    t.stack.push_back(child);
}

// Resumes the top frame until the task waits, ends or is cancelled. A finished child is popped and
// the loop goes on with its parent, all in the same call.
void RoutineScheduler::Run(RoutineTask& t) {
    t.running = true;
    while (!t.cancelled && !t.stack.empty()) {
        Routine::Handle h = t.stack.back();
        // A suspended frame has either awaited a child, which makes the stack deeper, or set a
        // wait, which does not.
        size_t depth = t.stack.size();
        h.resume();
        if (h.done()) {
            // The promise lives in the frame, so the error is copied out before the frame is
            // destroyed.
            std::exception_ptr error = h.promise().error;
            t.stack.pop_back();
            h.destroy();
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::Exception(e.what());
                } catch (...) {
                    Log::Exception("unknown exception in a routine");
                }
                // An error in a child ends the whole task; it is logged but not passed on to the
                // awaiting routine.
                t.cancelled = true;
            }
            continue;  // resume the awaiting routine, if any
        }
        if (t.stack.size() > depth) continue;  // a child was pushed: run it now
        break;                                 // waiting
    }
    t.running = false;
    if (t.cancelled || t.stack.empty()) Finish(t);
}

void RoutineScheduler::Unlink(RoutineTask& t) {
    if (!t.owner) return;
    // Without a previous task this one is the head, so the owner's own link moves on.
    if (t.ownerPrev >= 0) tasks_[t.ownerPrev]->ownerNext = t.ownerNext;
    else t.owner->routineHead_ = t.ownerNext;
    if (t.ownerNext >= 0) tasks_[t.ownerNext]->ownerPrev = t.ownerPrev;
    t.owner = nullptr;
    t.ownerPrev = t.ownerNext = -1;
}

void RoutineScheduler::Finish(RoutineTask& t) {
    if (!t.live) return;
    // Cleared before any frame is destroyed, so a destructor that stops this task or calls in here
    // again has no effect.
    t.live = false;
    if (t.wait == Wait::Kind::EndOfFrame) --endOfFrameWaits_;
    ++t.generation;
    Unlink(t);
    // Destroy innermost first; a frame's locals may hold references into its caller.
    while (!t.stack.empty()) {
        Routine::Handle h = t.stack.back();
        t.stack.pop_back();
        h.destroy();
    }
    t.condition = nullptr;
    --liveCount_;
    // Given back last, so a routine started by a destructor above cannot take the slot while it is
    // being emptied.
    free_.push_back(t.slot);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.scheduler() != this || !IsRunning(handle.slot(), handle.generation())) return;
    RoutineTask& t = *tasks_[handle.slot()];
    // A frame that is still executing cannot be destroyed, so Run() does it once control returns.
    if (t.running) t.cancelled = true;  // ends when it next suspends
    else Finish(t);
}

void RoutineScheduler::StopOwnedBy(Component* owner) {
    int s = owner->routineHead_;
    while (s >= 0) {
        RoutineTask& t = *tasks_[s];
        // Read first, because Unlink() and Finish() both reset the link.
        int next = t.ownerNext;
        if (t.running) {
            t.cancelled = true;
            // Taken off the list now, so the later Finish() no longer touches the owner.
            Unlink(t);
        } else {
            Finish(t);
        }
        s = next;
    }
    owner->routineHead_ = -1;
}

void RoutineScheduler::StopAll() {
    for (auto& tp : tasks_) {
        RoutineTask& t = *tp;
        if (!t.live) continue;
        if (t.running) t.cancelled = true;
        else Finish(t);
    }
}

void RoutineScheduler::Pass(bool endOfFrame) {
    ++passCount_;
    if (liveCount_ == 0 || (endOfFrame && endOfFrameWaits_ == 0)) return;
    // Tasks added during the pass lie beyond n and wait for the next one.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        // A task that suspends during pass 7 is stamped 7: it is skipped for the rest of that pass
        // and may run in pass 8. This also holds back routines started in a reused slot further
        // on.
        if (!t.live || t.running || t.cancelled || t.passStamp >= passCount_) continue;
        bool ready = false;
        if (endOfFrame) {
            ready = t.wait == Wait::Kind::EndOfFrame;
        } else {
            switch (t.wait) {
                // A wait begun in frame 10 ends in the first pass where the count is 11 or more.
                case Wait::Kind::NextFrame: ready = time_.frameCount > t.waitFrame; break;
                case Wait::Kind::Seconds: ready = time_.time >= t.resumeAt; break;
                case Wait::Kind::RealSeconds: ready = time_.unscaledTime >= t.resumeAt; break;
                case Wait::Kind::Until: ready = !t.condition || t.condition() != t.invert; break;
                case Wait::Kind::EndOfFrame: break;
            }
        }
        if (ready) Run(t);
    }
}

void RoutineScheduler::ResumeFrame() { Pass(false); }
void RoutineScheduler::ResumeEndOfFrame() { Pass(true); }

}  // namespace engine
