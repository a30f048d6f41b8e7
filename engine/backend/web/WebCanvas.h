#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/desktop/InputTranslator.h"

namespace engine {

class World;

// The page's canvas and its WebGL 2 context, the phone's screen. Touches (each finger with its own
// id), the mouse and a pen (which browsers also send as mouse events) become the same pointer
// events as on the desktop; page visibility is application pause. Browser callbacks only queue
// what happened; Pump hands it to the world once per frame. Sizes follow the canvas's CSS size
// times the device pixel ratio, capped.
class WebCanvas {
public:
    /// Above this many device pixels per CSS pixel a 3x phone would pay for pixels it hardly shows.
    static constexpr double kMaxPixelRatio = 2.0;

    WebCanvas() = default;
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    /// False, with the reason in error(), when the browser has no WebGL 2.
    bool Open(const char* selector = "#canvas");
    const std::string& error() const { return error_; }
    /// Tells the world the canvas's size and keeps it told; call once after Open.
    void Attach(World& world);
    void SetPointerSink(std::function<void(const PointerEvent&)> sink) { pointerSink_ = std::move(sink); }
    /// Input, size and visibility into the world.
    void Pump(World& world);
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// The page is hidden (another tab, the phone's home screen, the screen off).
    bool hidden() const { return hidden_; }
    /// The page says it is being hidden or left: pause (true) at once, outside the frame, so the
    /// background save runs before the browser may stop the page.
    void SetHidden(World& world, bool hidden);

    // Called from the browser's event callbacks.
    void Queue(const PointerEvent& e) { queued_.push_back(e); }
    void MarkResized() { resized_ = true; }
    /// CSS pixels to drawable pixels, origin bottom-left.
    Vector2 FromCss(double x, double y) const;

private:
    void UpdateSize(World& world);

    std::string selector_;
    std::string error_;
    int context_ = 0;
    std::function<void(const PointerEvent&)> pointerSink_;
    std::vector<PointerEvent> queued_, pumping_;
    double cssWidth_ = 1, cssHeight_ = 1;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    bool resized_ = true;
    bool hidden_ = false;
    bool pauseSent_ = false;
};

}  // namespace engine
