#pragma once
#include <functional>
#include <string>

#include "engine/backend/desktop/InputTranslator.h"

struct SDL_Window;

namespace engine {

class World;

/// What a window needs to open.
struct WindowOptions {
    int width = 540, height = 960;  ///< window coordinates; the drawable may be larger (high DPI)
    bool vsync = true;
};

// The SDL window and its OpenGL 3.3 core context. Each frame, Pump hands the world what happened:
// pointers to the event system, focus and minimising as application pause, size changes to the
// Screen and the platform settings, and the never-sleep setting to the screensaver.
class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// False, with the reason in error(), when there is no display or no OpenGL 3.3.
    bool Open(const WindowOptions& options);
    const std::string& error() const { return error_; }
    /// Tells the world the window's size and keeps it told; call once after Open.
    void Attach(World& world);
    /// Where the device's pointers go instead of the event system (a recorder, or nowhere).
    void SetPointerSink(std::function<void(const PointerEvent&)> sink) { pointerSink_ = std::move(sink); }
    /// False once the window was asked to close.
    bool Pump(World& world);
    void Swap();
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool vsync() const { return vsync_; }
    /// The display's refresh rate in Hz; 0 when unknown.
    int refreshRate() const;
    /// The application is in the background (unfocused or minimised).
    bool paused() const { return paused_; }

private:
    void UpdateSize(World& world);
    void SetPaused(World& world, bool paused);
    void ApplySettings(World& world);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoReady_ = false;
    std::string error_;
    InputTranslator input_;
    std::function<void(const PointerEvent&)> pointerSink_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool vsync_ = false;
    bool focused_ = true, minimized_ = false, paused_ = false;
    int sleepTimeout_ = 0;
    bool sleepApplied_ = false;
};

}  // namespace engine
