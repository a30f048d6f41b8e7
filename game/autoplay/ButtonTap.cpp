/*
 * Finds where to tap so that a button calling a given method is pressed. It goes through the
 * buttons found in the world and turns the centre of the first fitting one into screen pixels;
 * screenPoint is written only on success.
 */
#include "game/autoplay/ButtonTap.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGeometry.h"

namespace Pellora::Autoplay {

bool FindButtonToTap(engine::World& world, std::string_view method, engine::Vector2& screenPoint) {
    std::vector<engine::Button*> buttons;
    world.FindObjectsOfType(buttons);
    for (engine::Button* button : buttons) {
        if (!button->IsInteractable()) continue;
        bool calls = false;
        // One matching target is enough, whatever else the click calls.
        for (const engine::ClickTarget& t : button->clickTargets) calls = calls || t.method == method;
        engine::RectTransform* rect = button->rectTransform();
        engine::ui::ElementFrame frame;
        if (!calls || !rect || !engine::ui::FrameOf(*rect, frame)) continue;
        engine::Vector2 point = frame.root->CanvasToScreen(frame.toCanvas.Apply(frame.rect.center()));
        // The computed centre is tested against the rectangle again in screen space; a button that
        // fails is passed over and the search goes on.
        if (!engine::ui::RectangleContainsScreenPoint(*rect, point)) continue;
        screenPoint = point;
        return true;
    }
    return false;
}

}  // namespace Pellora::Autoplay
