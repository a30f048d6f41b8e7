#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

/// The stages of World::Tick, in frame order.
enum class FrameStage : uint8_t {
    Input,        ///< modules: pointer dispatch, audio
    Physics,      ///< modules: trigger contacts and their calls
    Updates,      ///< first-frame calls, then per-frame calls
    Poll,         ///< modules: loads, pool returns
    Routines,     ///< routines resumed in the frame and at its end
    LateUpdates,  ///< late per-frame calls
    Tweens,
    Camera,
    Render,    ///< modules: the frame's draw lists (canvases included), audio
    Teardown,  ///< objects destroyed during the frame
    Count,
};

/// Where a world's frames spend their time. Set one on a world (World::SetFrameProfile) and each
/// tick adds the wall time of every stage to it; without one a tick pays a test per stage.
struct FrameProfile {
    static constexpr size_t kStages = static_cast<size_t>(FrameStage::Count);
    std::array<int64_t, kStages> nanoseconds{};
    int64_t frames = 0;

    int64_t operator[](FrameStage s) const { return nanoseconds[static_cast<size_t>(s)]; }
    static const char* Name(FrameStage s) {
        static constexpr const char* kNames[kStages] = {"input",    "physics",      "updates", "poll",
                                                        "routines", "late_updates", "tweens",  "camera",
                                                        "render",   "teardown"};
        return kNames[static_cast<size_t>(s)];
    }
};

}  // namespace engine
