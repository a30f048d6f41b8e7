#pragma once
#include <gtest/gtest.h>

#include "../UiGameWorld.h"
#include "game/ui/popups/PopUpSystem.h"

namespace popup_tests {

// The interface of the main scene from the game's content plus the popup service with its
// authored templates.
struct PopUpTestWorld : ui_tests::UiGameWorld {
    Pellora::Systems::PopUps::PopUpSystem* popUps = nullptr;

    PopUpTestWorld() : UiGameWorld(false) {
        if (engine::GameObject* go = Instantiate("prefabs/popups/PopUpSystem.json"))
            popUps = go->GetComponent<Pellora::Systems::PopUps::PopUpSystem>();
        engine::GameObject* cam = world.CreateGameObject("MainCamera");
        cam->SetTag("MAINCamera");  // the audio services place their sources by it
        cam->AddComponent<engine::Camera>();
        ExpectCleanLog();
        Tick();  // the static main canvas registers
    }
    /// No warning or error so far.
    void ExpectCleanLog() {
        for (const auto& e : log.entries)
            if (e.type != engine::LogType::Log) ADD_FAILURE() << e.message;
    }
    engine::RectTransform* safeArea() { return staticCanvas->SafeAreaRectTransform(); }
    engine::GameObject* Child(engine::Component* c, const char* path) {
        engine::Transform* t = c->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    void TapOn(engine::Component* c, const char* path) { Tap(CentreOf(Child(c, path))); }
};

}  // namespace popup_tests
