/*
 * Provides the world that the economy tests run in, together with helpers that make a currency,
 * put a panel for it on the canvas and read its label. The constructor sets up services, screen,
 * cameras and canvas, so a test can call Panel straight away. Currency data is shared by pointer:
 * a test that keeps its own can change it after the panel has been built.
 */
#pragma once
#include <memory>
#include <string>

#include "../framework/FrameworkTestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIObject.h"
#include "game/economy/currency/CurrencyData.h"
#include "game/economy/currency/CurrencyPanelHandler.h"

namespace economy_tests {

// A run with the save service, both cameras and a screen-space canvas that panels are put on.
struct CurrencyTestWorld : framework_tests::FrameworkTestWorld {
    engine::Canvas* canvas = nullptr;

    CurrencyTestWorld() {
        AddAppSystem();
        // A fixed screen size, set before the canvas is built, keeps positions the same from run
        // to run.
        engine::Screen::Of(world).SetSize(1080, 1920);
        for (const char* tag : {"MAINCamera", "UICamera"}) {
            engine::GameObject* cam = world.CreateGameObject(tag);
            cam->SetTag(tag);
            cam->AddComponent<engine::Camera>();
        }
        world.BeginBuild();
        engine::RectTransform* root = engine::ui::CreateUIObject("Canvas");
        root->gameObject()->AddComponent<engine::CanvasScaler>();
        canvas = root->gameObject()->AddComponent<engine::Canvas>();
        world.EndBuild({root->gameObject()});
    }

    static std::shared_ptr<Pellora::Systems::Currency::CurrencyData> Currency(const std::string& key) {
        auto data = std::make_shared<Pellora::Systems::Currency::CurrencyData>();
        data->key = key;
        // The key doubles as the sprite's name; a 1 by 1 image needs just four bytes.
        data->icon = std::make_shared<engine::Sprite>(key, 1, 1, std::vector<uint8_t>{255, 200, 0, 255});
        return data;
    }

    /// A panel with a label and an icon under the canvas, enabled at once unless `active` is false.
    Pellora::Systems::Currency::CurrencyPanelHandler* Panel(
        const std::shared_ptr<Pellora::Systems::Currency::CurrencyData>& data, bool active = true) {
        // The panel's data, label and image are assigned before EndBuild, so they are there when
        // the panel is enabled. The active flag is also set before that, which keeps an inactive
        // panel from being enabled first.
        world.BeginBuild();
        engine::RectTransform* rt = engine::ui::CreateUIObject("CurrencyPanel", canvas->transform());
        rt->gameObject()->SetActive(active);
        engine::RectTransform* label = engine::ui::CreateUIObject("Label", rt);
        engine::RectTransform* icon = engine::ui::CreateUIObject("Icon", rt);
        auto* panel = rt->gameObject()->AddComponent<Pellora::Systems::Currency::CurrencyPanelHandler>();
        panel->currencyData = data;
        panel->currencyText = label->gameObject()->AddComponent<engine::Text>();
        panel->currencyImage = icon->gameObject()->AddComponent<engine::Image>();
        world.EndBuild({rt->gameObject()});
        return panel;
    }
    // Returns a reference to the live text, so it changes as a count goes on. Copy it to compare
    // two moments, and don't keep it beyond the panel's life.
    static const std::string& Label(Pellora::Systems::Currency::CurrencyPanelHandler* panel) {
        return panel->currencyText->text;
    }
};

}  // namespace economy_tests
