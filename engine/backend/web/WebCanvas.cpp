/*
 * Connects the page's canvas to the engine. Open creates the WebGL 2 context and registers browser
 * callbacks that carry a pointer to this object; they only append pointer events to queued_ or set
 * resized_. Attach measures the canvas for the first time, and after that Pump, once per frame,
 * applies a pending resize and delivers the queued events to the sink or the event system.
 * SetHidden is the exception: it reaches the world at once.
 */
#include "engine/backend/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
constexpr int kMousePointer = InputTranslator::kMousePointer;

// The insets of notched phones, in CSS pixels: the page keeps them in CSS variables read from
// env(safe-area-inset-*).
EM_JS(double, pellora_safe_inset, (int side), {
    var names =
        [ "--pellora-safe-left", "--pellora-safe-bottom", "--pellora-safe-right", "--pellora-safe-top" ];
    var v = getComputedStyle(document.documentElement).getPropertyValue(names[side]);
    var n = parseFloat(v);
    return isFinite(n) ? n : 0;
});

// The page's ?pixel-ratio=N, for measuring what a cap costs; 0 when not given.
EM_JS(double, pellora_pixel_ratio_cap, (), { return Module.pelloraPixelRatioCap || 0; });

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    // Whatever is neither start nor move counts as Up, so a touch the browser cancels ends like a
    // lifted finger and no pointer stays pressed.
    PointerEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::Kind::Down
                              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::Kind::Move
                                                                   : PointerEvent::Kind::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists the other fingers on the screen too. Without this test a second finger
        // landing would send another Down for the first.
        if (!t.isChanged) continue;
        canvas->Queue({kind, static_cast<int>(t.identifier), canvas->FromCss(t.targetX, t.targetY)});
    }
    return EM_TRUE;  // no scrolling, zoom, long-press menu, nor mouse events made up from touches
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    // Only the main button acts as a pointer. Moves are exempt from the test because no button
    // change causes them.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    static bool down = false;
    PointerEvent::Kind kind;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        kind = PointerEvent::Kind::Down;
        down = true;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // A release whose press was not seen here is dropped, so an Up follows a Down.
        if (!down) return EM_FALSE;
        kind = PointerEvent::Kind::Up;
        down = false;
    } else {
        if (!down) return EM_FALSE;  // hovering is no pointer
        kind = PointerEvent::Kind::Move;
    }
    canvas->Queue({kind, kMousePointer, canvas->FromCss(e->targetX, e->targetY)});
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    // Only a flag is set: the size is measured in the next Pump, however many resize events came
    // before it.
    static_cast<WebCanvas*>(user)->MarkResized();
    return EM_FALSE;
}
}  // namespace

WebCanvas::~WebCanvas() {
    // Open sets selector_ only after the context exists and just before registering the callbacks,
    // so a non-empty selector means they are in place. They hold this object's address and must be
    // gone before it is.
    if (!selector_.empty()) {
        emscripten_set_touchstart_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    }
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::Open(const char* selector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the fragment stage is what a phone (and software GL) pays for
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    context_ = emscripten_webgl_create_context(selector, &attrs);
    // Emscripten returns a positive handle on success, and zero or a negative error code
    // otherwise.
    if (context_ <= 0) {
        error_ = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    selector_ = selector;
    const char* s = selector_.c_str();
    emscripten_set_touchstart_callback(s, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(s, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(s, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(s, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(s, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(s, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(s, this, EM_TRUE, OnMouse);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    queued_.reserve(64);
    pumping_.reserve(64);
    return true;
}

Vector2 WebCanvas::FromCss(double x, double y) const {
    // Browser y runs down, drawable y runs up. With a 400x800 CSS canvas drawn at 800x1600, the
    // point (100, 200) becomes (200, 1200). The CSS sizes are kept at 1 or more, so the division
    // is defined.
    double sx = pixelWidth_ / cssWidth_, sy = pixelHeight_ / cssHeight_;
    return {static_cast<float>(x * sx), static_cast<float>((cssHeight_ - y) * sy)};
}

void WebCanvas::Attach(World& world) {
    // Forces a measurement even if an earlier one cleared the flag, so this world learns the size.
    resized_ = true;
    UpdateSize(world);
    Screen::Of(world).SetDpi(static_cast<float>(160.0 * emscripten_get_device_pixel_ratio()));
}

void WebCanvas::UpdateSize(World& world) {
    if (!resized_) return;
    resized_ = false;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth_, &cssHeight_);
    cssWidth_ = std::max(cssWidth_, 1.0);
    cssHeight_ = std::max(cssHeight_, 1.0);
    double cap = pellora_pixel_ratio_cap();
    // A ratio given by the page replaces kMaxPixelRatio, even a larger one. Without it, a 390x844
    // canvas on a 3x phone is drawn at ratio 2, as 780x1688.
    double ratio = std::min(emscripten_get_device_pixel_ratio(), cap > 0 ? cap : kMaxPixelRatio);
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
    emscripten_set_canvas_element_size(selector_.c_str(), pixelWidth_, pixelHeight_);
    Screen& screen = Screen::Of(world);
    screen.SetSize(pixelWidth_, pixelHeight_);
    Platform::Of(world).settings().SetScreenSize(pixelWidth_, pixelHeight_);
    // Insets come in CSS pixels and are scaled by the ratio really used after capping and
    // rounding: at 2, an inset of 47 becomes 94 drawable pixels.
    double k = pixelWidth_ / cssWidth_;
    float left = static_cast<float>(pellora_safe_inset(0) * k),
          bottom = static_cast<float>(pellora_safe_inset(1) * k);
    float right = static_cast<float>(pellora_safe_inset(2) * k),
          top = static_cast<float>(pellora_safe_inset(3) * k);
    // Insets that would leave no area, as on a very small canvas, are not passed on.
    if (left + right < pixelWidth_ && top + bottom < pixelHeight_)
        screen.SetSafeArea({left, bottom, pixelWidth_ - left - right, pixelHeight_ - top - bottom});
}

void WebCanvas::SetHidden(World& world, bool hidden) {
    hidden_ = hidden;
    // The page may report the same state through several events; pauseSent_ lets only a change
    // through, so hiding twice sends one pause.
    if (hidden == pauseSent_) return;
    pauseSent_ = hidden;
    world.SendApplicationPause(hidden);
}

void WebCanvas::Pump(World& world) {
    UpdateSize(world);
    // Handlers run over pumping_ while new events go to queued_, so the loop's vector does not
    // change under it and late events wait for the next frame. The swap relies on pumping_ having
    // been cleared last time, and both vectors keep their capacity.
    std::swap(queued_, pumping_);
    EventSystem& events = EventSystem::Of(world);
    for (const PointerEvent& p : pumping_) {
        // A sink takes the events instead of the event system, not in addition to it.
        if (pointerSink_) {
            pointerSink_(p);
            continue;
        }
        switch (p.kind) {
            case PointerEvent::Kind::Down:
                events.InjectPointerDown(p.pointerId, p.position);
                break;
            case PointerEvent::Kind::Move:
                events.InjectPointerMove(p.pointerId, p.position);
                break;
            case PointerEvent::Kind::Up:
                events.InjectPointerUp(p.pointerId, p.position);
                break;
        }
    }
    pumping_.clear();
}

}  // namespace engine
