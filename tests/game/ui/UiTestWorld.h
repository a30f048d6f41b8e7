#pragma once
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIObject.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/ui/windows/BaseWindow.h"
#include "game/ui/windows/WindowSystem.h"
#include "../framework/FrameworkTestWorld.h"

namespace ui_tests {

/// Hook calls of every ProbeWindow, as "name:hook".
inline std::vector<std::string>& Hooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

/// A window that records its hooks; its appear progress lasts `appearFrames` frames.
struct ProbeWindow : Pellora::Systems::Windows::BaseWindow {
    ENGINE_OBJECT(ProbeWindow, Pellora::Systems::Windows::BaseWindow, "Pellora.Tests.ProbeWindow")
public:
    int appearFrames = 1;
    void Describe(engine::FieldVisitor& v) override {
        Super::Describe(v);
        v("appearFrames", appearFrames);
    }
    void Note(const char* hook) { Hooks().push_back(gameObject()->name() + ":" + hook); }
    void SetBlocker(engine::GameObject* go) { blocker = go; }

protected:
    void Initialize() override { Note("Initialize"); }
    void OnPreAppear() override { Note("OnPreAppear"); }
    engine::Routine AppearProgress() override {
        for (int i = 0; i < appearFrames; ++i) co_await engine::Wait::NextFrame();
    }
    void OnAppearingComplete() override {
        Super::OnAppearingComplete();
        Note("OnAppearingComplete");
    }
    void OnPreDisappear() override { Note("OnPreDisappear"); }
    void OnDisappearingComplete() override { Note("OnDisappearingComplete"); }
};

/// Another window type, for lookups by type.
struct OtherWindow : ProbeWindow {
    ENGINE_OBJECT(OtherWindow, ProbeWindow, "Pellora.Tests.OtherWindow")
};

// A world with a 1080 x 1920 screen, the framework's statics as at the start of a run, the app
// service passing every log level, and a UI camera.
struct UiTestWorld : framework_tests::FrameworkTestWorld {
    engine::Camera* uiCamera = nullptr;

    UiTestWorld() {
        Hooks().clear();
        AddAppSystem();
        engine::Screen::Of(world).SetSize(1080, 1920);
        engine::GameObject* cam = world.CreateGameObject("UICamera");
        cam->SetTag("UICamera");
        uiCamera = cam->AddComponent<engine::Camera>();
    }

    Pellora::Systems::Windows::WindowSystem* windows() {
        return Pellora::Orvo::GetSystem<Pellora::Systems::Windows::WindowSystem>();
    }
    engine::Content& content() { return engine::Content::Of(world); }
    engine::EventSystem& events() { return engine::EventSystem::Of(world); }

    /// A full-screen root canvas with a canvas group and a window of type T on it.
    template <class T>
    T* MakeWindow(const std::string& name, engine::Transform* parent = nullptr) {
        world.BeginBuild();
        engine::RectTransform* rt = engine::ui::CreateUIObject(name, parent);
        if (!parent) {
            rt->gameObject()->AddComponent<engine::CanvasScaler>();
            rt->gameObject()->AddComponent<engine::Canvas>();
        } else {
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetSizeDelta({0, 0});
        }
        rt->gameObject()->AddComponent<engine::CanvasGroup>();
        T* window = rt->gameObject()->template AddComponent<T>();
        world.EndBuild({rt->gameObject()});
        return window;
    }

    /// A window template made in code: a root canvas with a canvas group and the given components.
    std::shared_ptr<engine::Template> AddWindowTemplate(const std::string& path, const std::string& name,
                                                        nlohmann::json components, nlohmann::json children = nlohmann::json::array()) {
        nlohmann::json node = {{"name", name},
                               {"transformType", "engine.RectTransform"},
                               {"components", nlohmann::json::array({{{"type", "engine.CanvasScaler"}},
                                                                     {{"type", "engine.Canvas"}},
                                                                     {{"type", "engine.CanvasGroup"}}})},
                               {"children", children}};
        for (auto& c : components) node["components"].push_back(c);
        return content().AddTemplate(path, node);
    }
    template <class T>
    static T* TemplateWindow(const std::shared_ptr<engine::Template>& t) {
        return t && t->root() ? t->root()->GetComponent<T>() : nullptr;
    }

    std::vector<std::string> TakeHooks() {
        std::vector<std::string> out;
        out.swap(Hooks());
        return out;
    }
};

}  // namespace ui_tests
