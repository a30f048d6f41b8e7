/*
 * Owns the SDL window with its OpenGL context and carries SDL's events into the world. Open comes
 * first, then Attach to pass on the size and DPI, then Pump once a frame to drain the event queue.
 * Pump records focus and minimising as flags while it reads events and turns them into a pause or
 * resume only at the end. Size changes go through UpdateSize, which feeds the input translator,
 * the screen and the settings alike.
 */
#include "engine/backend/desktop/DesktopWindow.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Releases in reverse order of creation: the context needs its window, and both need the video
// subsystem. The checks also cover an Open that failed part of the way.
DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

bool DesktopWindow::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    // Set before the failure exits below, so the destructor gives the subsystem back after those
    // too.
    videoReady_ = true;
    // SDL falls back to drivers that draw where nobody sees; only a chosen one counts as a display.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    // Setting SDL_VIDEODRIVER lets these drivers through, for a run that is meant to have no
    // visible window.
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error_ = "SDL found only its '" + name + "' video driver";
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Pellora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // vsync_ tells what the driver accepted, not what was asked for: a refused interval leaves it
    // false.
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

void DesktopWindow::Attach(World& world) {
    UpdateSize(world);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // An unknown display or DPI leaves the screen's own value untouched.
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::Of(world).SetDpi(dpi);
    ApplySettings(world);
}

void DesktopWindow::UpdateSize(World& world) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    input_.SetSizes(ww, wh, pixelWidth_, pixelHeight_);
    // An empty drawable is not passed on, so the screen and settings keep their last usable size.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return;
    Screen::Of(world).SetSize(pixelWidth_, pixelHeight_);
    Platform::Of(world).settings().SetScreenSize(pixelWidth_, pixelHeight_);
}

void DesktopWindow::SetPaused(World& world, bool paused) {
    // The world hears of a pause only when the state changes, not once per frame.
    if (paused == paused_) return;
    paused_ = paused;
    world.SendApplicationPause(paused);
}

void DesktopWindow::ApplySettings(World& world) {
    AppSettings& s = Platform::Of(world).settings();
    if (sleepApplied_ && s.sleepTimeout() == sleepTimeout_) return;
    sleepTimeout_ = s.sleepTimeout();
    sleepApplied_ = true;
    if (sleepTimeout_ == AppSettings::kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, s.simulateMouseWithTouches() ? "1" : "0");
}

bool DesktopWindow::Pump(World& world) {
    bool open = true;
    EventSystem& events = EventSystem::Of(world);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A request to quit does not end the loop; the events queued behind it are still handled.
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(world); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
                default: break;
            }
        }
        if (auto p = input_.Translate(e)) {
            if (pointerSink_) {
                // With a sink set, the event system gets none of the device's pointers.
                pointerSink_(*p);
                continue;
            }
            switch (p->kind) {
                case PointerEvent::Kind::Down: events.InjectPointerDown(p->pointerId, p->position); break;
                case PointerEvent::Kind::Move: events.InjectPointerMove(p->pointerId, p->position); break;
                case PointerEvent::Kind::Up: events.InjectPointerUp(p->pointerId, p->position); break;
            }
        }
    }
    // Decided after the queue is empty: focus lost and regained within one Pump sends no pause at
    // all.
    SetPaused(world, !focused_ || minimized_);
    ApplySettings(world);
    return open;
}

int DesktopWindow::refreshRate() const {
    SDL_DisplayMode mode;
    return window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
