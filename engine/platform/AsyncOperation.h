#pragma once
#include <memory>

namespace engine {

/// A platform operation that finishes later (an unload of unused assets): completion is seen by
/// polling IsDone(), once per frame, e.g. `co_await Wait::Until([op] { return op.IsDone(); })`.
/// Cheap to copy; copies share the operation. A default-made one is already done.
class AsyncOperation {
public:
    AsyncOperation() = default;
    bool IsDone() const { return !state_ || state_->done; }
    /// 0 to 1.
    float Progress() const { return !state_ || state_->done ? 1.0f : state_->progress; }
    bool operator==(const AsyncOperation& o) const { return state_ == o.state_; }

    // Used by the service that runs the operation.
    struct State {
        bool done = false;
        float progress = 0.0f;
    };
    static AsyncOperation Start() { return AsyncOperation(std::make_shared<State>()); }
    void Complete() const {
        if (state_) state_->done = true, state_->progress = 1.0f;
    }

private:
    explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
