/*
 * Places a piece in its parent's space; each setter writes zero to the other two axes.
 */
#include "game/gameplay/hair/Hair.h"

#include "engine/core/Transform.h"

ENGINE_REGISTER(Pellora::GamePlay::Hair)

namespace Pellora::GamePlay {

void Hair::SetHeight(float height) { transform()->SetLocalPosition({0, height, 0}); }
void Hair::SetRotation(float rotation) { transform()->SetLocalEulerAngles({0, rotation, 0}); }

}  // namespace Pellora::GamePlay
