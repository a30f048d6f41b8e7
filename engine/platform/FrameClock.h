#pragma once
#include <cstdint>

namespace engine {

// Asynchronous platform operations finish in the Poll of a later frame than the one that started
// them, wherever in the frame the start and the Poll happen: an operation remembers the frame it
// started in and Poll completes it only once the frame has moved on. Attached to a world, the frame
// is the world's frame count; alone (tests of a single service), each Poll counts as a new frame.
class FrameClock {
public:
    /// The counter must outlive the clock (a World's time().frameCount).
    void Attach(const uint32_t* frameCount) { frameCount_ = frameCount; }
    uint64_t Now() const { return frameCount_ ? *frameCount_ : polls_; }
    /// Call first thing in Poll.
    void Polled() { ++polls_; }
    /// An operation started at frame `started` may complete now.
    bool IsLater(uint64_t started) const { return Now() > started; }

private:
    const uint32_t* frameCount_ = nullptr;
    uint64_t polls_ = 0;
};

}  // namespace engine
