#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Text;

// Tweens of UI state in the tween manager of the target's world. Each one targets the component it
// writes (the RectTransform for anchored positions, as transform tweens do), so killing by that
// component stops it, and it ends quietly when that component goes. A null target logs a warning
// and returns a handle that does nothing.
namespace ui {

Tween FadeAlpha(CanvasGroup* group, float to, float duration);
/// The colour's alpha only.
Tween FadeAlpha(Graphic* graphic, float to, float duration);
Tween TweenColor(Graphic* graphic, const Color& to, float duration);
Tween TweenCharacterSpacing(Text* text, float to, float duration);
Tween MoveAnchored(RectTransform* rect, const Vector2& to, float duration);

}  // namespace ui
}  // namespace engine
