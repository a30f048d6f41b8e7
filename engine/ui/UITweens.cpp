/*
 * Starts tweens that read and write one property of a UI component through a pair of lambdas. Each
 * function takes the manager from the world of its target, and gives back an empty Tween when
 * there is no target.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
TweenManager* ManagerOf(const Component* target, const char* what) {
    if (target) return &target->world().Module<TweenManager>();
    Log::Warningf("{}: no target to tween", what);
    return nullptr;
}
}  // namespace

Tween FadeAlpha(CanvasGroup* group, float to, float duration) {
    TweenManager* m = ManagerOf(group, "FadeAlpha");
    if (!m) return {};
    // The lambdas hold a bare pointer and do not check it. The last argument ties the tween to the
    // group, so that it ends when the group goes.
    return m->To<float>([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, duration, group);
}

Tween FadeAlpha(Graphic* graphic, float to, float duration) {
    TweenManager* m = ManagerOf(graphic, "FadeAlpha");
    if (!m) return {};
    // Only alpha is written, so changes made to the other channels while this runs are kept.
    // TweenColor writes the whole colour, alpha included.
    return m->To<float>([graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, to,
                        duration, graphic);
}

Tween TweenColor(Graphic* graphic, const Color& to, float duration) {
    TweenManager* m = ManagerOf(graphic, "TweenColor");
    if (!m) return {};
    return m->To<Color>([graphic] { return graphic->color; }, [graphic](const Color& c) { graphic->color = c; }, to,
                        duration, graphic);
}

Tween TweenCharacterSpacing(Text* text, float to, float duration) {
    TweenManager* m = ManagerOf(text, "TweenCharacterSpacing");
    if (!m) return {};
    return m->To<float>([text] { return text->characterSpacing; }, [text](float s) { text->characterSpacing = s; },
                        to, duration, text);
}

Tween MoveAnchored(RectTransform* rect, const Vector2& to, float duration) {
    TweenManager* m = ManagerOf(rect, "MoveAnchored");
    if (!m) return {};
    // Goes through the getter and setter, not a field.
    return m->To<Vector2>([rect] { return rect->anchoredPosition(); },
                          [rect](const Vector2& p) { rect->SetAnchoredPosition(p); }, to, duration, rect);
}

}  // namespace engine::ui
