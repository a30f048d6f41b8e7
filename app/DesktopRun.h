#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace pellora_app {

/// The windowed game: an SDL window with OpenGL, the desktop audio and haptics plugged into the
/// world, and a frame loop held to the target rate.
class DesktopRun {
public:
    /// Null, having said why in one line, when no window can be opened (no display, no OpenGL
    /// 3.3); the caller runs headless then.
    static std::unique_ptr<DesktopRun> Open(engine::World& world);
    ~DesktopRun();

    /// Runs until the window closes or the frame count is reached; returns the exit code.
    int Run(engine::World& world, const Options& options);

private:
    struct Parts;
    explicit DesktopRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace pellora_app
