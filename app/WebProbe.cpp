// What tests in the browser ask the running game, so that they can touch where a person would
// and see what a touch did: Module.pelloraProbe(query) in the page (app/web/page.js).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIGeometry.h"
#include "game/autoplay/ButtonTap.h"
#include "game/gameplay/player/PlayerController.h"

namespace pellora_app {
engine::World* g_probeWorld = nullptr;

namespace {
template <class T>
T* Named(engine::World& world, std::string_view name) {
    std::vector<T*> found;
    world.FindObjectsOfType(found);
    for (T* c : found)
        if (c->gameObject() && c->gameObject()->name() == name) return c;
    return nullptr;
}

// The centre of an on-screen element in screen pixels (origin bottom-left), as a finger would aim.
bool CentreOf(engine::Selectable& s, engine::Vector2& point) {
    engine::RectTransform* rect = s.rectTransform();
    engine::ui::ElementFrame frame;
    if (!s.IsInteractable() || !rect || !engine::ui::FrameOf(*rect, frame)) return false;
    point = frame.root->CanvasToScreen(frame.toCanvas.Apply(frame.rect.center()));
    return engine::ui::RectangleContainsScreenPoint(*rect, point);
}
}  // namespace
}  // namespace pellora_app

extern "C" {
/// JSON text: "point NAME" gives {"x","y"} in screen pixels for a button whose click calls NAME
/// (when it starts with '_') or for the control on the object NAME; "toggle NAME" gives the
/// switch's state; "screen" the screen's size and safe area in pixels; "runner" the runner's
/// position and whether it runs. null when there is
/// no such thing on screen now.
EMSCRIPTEN_KEEPALIVE const char* pellora_web_probe(const char* query) {
    using namespace pellora_app;
    static std::string answer;
    answer = "null";
    if (!g_probeWorld || !query) return answer.c_str();
    engine::World& world = *g_probeWorld;
    std::string_view q(query);
    char text[128];
    if (q.rfind("point ", 0) == 0) {
        std::string_view name = q.substr(6);
        engine::Vector2 p;
        bool found = false;
        if (!name.empty() && name[0] == '_')
            found = Pellora::Autoplay::FindButtonToTap(world, name, p);
        else if (auto* s = Named<engine::Selectable>(world, name))
            found = CentreOf(*s, p);
        if (found) {
            std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}", p.x, p.y);
            answer = text;
        }
    } else if (q.rfind("toggle ", 0) == 0) {
        if (auto* t = Named<engine::Toggle>(world, q.substr(7))) answer = t->isOn() ? "true" : "false";
    } else if (q == "screen") {
        const engine::Screen& screen = engine::Screen::Of(world);
        const engine::ScreenRect& safe = screen.safeArea();
        std::snprintf(text, sizeof text, "{\"width\":%d,\"height\":%d,\"safe\":[%.1f,%.1f,%.1f,%.1f]}",
                      screen.width(), screen.height(), safe.x, safe.y, safe.width, safe.height);
        answer = text;
    } else if (q == "runner") {
        if (auto* p = world.FindObjectOfType<Pellora::GamePlay::PlayerController>()) {
            engine::Vector3 at = p->transform()->position();
            std::snprintf(text, sizeof text, "{\"x\":%.4f,\"z\":%.4f,\"running\":%s}", at.x, at.z,
                          p->IsRunning() ? "true" : "false");
            answer = text;
        }
    }
    return answer.c_str();
}
}
