/*
 * Supplies the world, canvas and input helpers that UI tests build on. UiWorld owns a TestWorld
 * and a shared log; Record attaches a Recorder that appends to that log, the pointer helpers
 * inject events into the world's EventSystem, and TakeLog hands over what has gathered. Recorders
 * keep the address of the log, so a UiWorld has to stay in place while they are in use.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"
#include "support/TestWorld.h"

namespace ui_test {

using namespace engine;

/// Records every pointer event it gets as "object:event".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    ENGINE_OBJECT(Recorder, Component, "tests.ui.Recorder")
public:
    // Not owned, and may be null; events are then kept only in the list below.
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventData> events;
    void Note(const char* what, const PointerEventData& d) {
        events.push_back(d);
        if (log) log->push_back(gameObject()->name() + ":" + what);
    }
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(const PointerEventData& d) override { Note("begin", d); }
    void OnDrag(const PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Note("end", d); }
};

/// A world with a 1080 x 1920 screen (one canvas unit per pixel unless a test changes it).
struct UiWorld {
    testing_support::TestWorld tw;
    std::vector<std::string> log;

    UiWorld() { Screen::Of(tw.world).SetSize(1080, 1920); }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr) {
        RectTransform* rt = ui::CreateUIObject(name, parent);
        // Only a root canvas gets a scaler here, so tests that change scaling need one made
        // without a parent.
        if (!parent) rt->gameObject()->AddComponent<CanvasScaler>();
        auto* c = rt->gameObject()->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    /// An image covering [x, x+w] x [y, y+h] of its parent's rectangle, from its lower-left corner.
    Image* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        RectTransform* rt = ui::CreateUIObject(name, parent);
        // With anchors and pivot in one corner, x and y place that corner directly: 10, 20, 30, 40
        // covers 10 to 40 by 20 to 60.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return rt->gameObject()->AddComponent<Image>();
    }
    Recorder* Record(Component* on) {
        auto* r = on->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    EventSystem& events() { return EventSystem::Of(tw.world); }
    void Down(int id, Vector2 p) { events().InjectPointerDown(id, p); }
    void Move(int id, Vector2 p) { events().InjectPointerMove(id, p); }
    void Up(int id, Vector2 p) { events().InjectPointerUp(id, p); }
    void Tick(int frames = 1) { tw.Tick(frames); }
    // Press and release both come before the single frame, so no frame runs while the pointer is
    // held. Positions are in screen pixels.
    void Tap(Vector2 p) {
        Down(0, p);
        Up(0, p);
        Tick();
    }
    std::vector<std::string> TakeLog() {
        // Swapping empties the log without moving it, so the recorders' pointers stay valid and
        // the next call returns only newer entries.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace ui_test
