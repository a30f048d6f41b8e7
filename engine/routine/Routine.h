#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineTask;

/// A resumable per-frame routine: a C++20 coroutine. It starts when handed to a scheduler (or when
/// awaited by another routine) and runs until its first wait.
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::exception_ptr error;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames are kept by size once they end, so a routine started again (or another of a
        // similar size) allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it to its end first.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// Tells whether a started routine still runs. Cheap to copy; stays valid after the routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* s, uint32_t slot, uint32_t gen) : scheduler_(s), slot_(slot), gen_(gen) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    RoutineScheduler* scheduler() const { return scheduler_; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

private:
    RoutineScheduler* scheduler_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

namespace Wait {
struct Awaiter;
/// Seconds of scaled game time (a time scale of 0 holds it).
Awaiter Seconds(float seconds);
/// Seconds of real time.
Awaiter RealSeconds(float seconds);
Awaiter NextFrame();
/// The end of the current frame, after rendering.
Awaiter EndOfFrame();
/// Resumes in the first routine pass where the condition holds (checked at once, too).
Awaiter Until(std::function<bool()> condition);
Awaiter While(std::function<bool()> condition);

enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Until };
// Trivially destructible on purpose: g++ 12 can destroy a temporary awaited in place twice, so
// the condition is parked in a side table and handed to the routine's task when it suspends.
struct Awaiter {
    Kind kind;
    float seconds = 0;
    uint32_t condition = 0;  ///< slot in the condition table; 0 = none
    bool invert = false;
    bool await_ready();
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
/// Takes the parked condition out of its slot (the slot is free again).
std::function<bool()> TakeCondition(uint32_t slot);
}  // namespace Wait

}  // namespace engine
