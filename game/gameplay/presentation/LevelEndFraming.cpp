/*
 * Computes one fixed camera pose for the finish when the level end is reached. The event's column
 * size and the main camera's aspect go into Frame, which predicts the resting heights of braid and
 * runner, solves for distance and pitch together, and writes the result to the follow body's
 * offset and this object's rotation. It runs once per event, not per frame, and relies on the
 * follow body to carry the camera down with the braid.
 */
#include "game/gameplay/presentation/LevelEndFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/rig/FollowBody.h"
#include "engine/rig/VirtualCamera.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/TagManager.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndFraming)

namespace Pellora::GamePlay {

void LevelEndFraming::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameSettings", gameSettings);
    v("runnerHeight", runnerHeight);
    v("sideRoom", sideRoom);
    v("topRoom", topRoom);
    v("bottomRoom", bottomRoom);
    v("landscapeTopRoom", landscapeTopRoom);
    v("landscapeBottomRoom", landscapeBottomRoom);
    v("minPitch", minPitch);
    v("maxPitch", maxPitch);
    v("heightAboveDeck", heightAboveDeck);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
}

void LevelEndFraming::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&LevelEndFraming::OnReachedLevelEnd>(this));
}
void LevelEndFraming::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&LevelEndFraming::OnReachedLevelEnd>(this));
}

void LevelEndFraming::OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e) {
    engine::Camera* main = engine::Camera::Main(world());
    // Without a main camera an upright 9:16 picture is assumed.
    Frame(e.HairStackCount, main ? main->aspect() : 9.0f / 16.0f);
}

void LevelEndFraming::Frame(int pieces, float aspect) {
    auto* camera = GetComponent<engine::VirtualCamera>();
    auto* follow = GetComponent<engine::FollowBody>();
    engine::GameObject* braid = world().FindWithTag(TagManager::LevelEndBraidTag);
    engine::GameObject* platform = world().FindWithTag(TagManager::LevelEndPlatformTag);
    engine::GameObject* player = world().FindWithTag(TagManager::PlayerTag);
    // The player is not required here, since the feet height below has a fallback.
    if (!camera || !follow || !braid || !platform || !gameSettings) {
        engine::Log::Warningf(
            "LevelEndFraming on '{}': needs a virtual camera with a follow body, the braid, the "
            "platform and the tuning; the authored framing stays",
            gameObject()->name());
        return;
    }
    const float h = gameSettings->LevelEndScorePanelHeight();
    // A negative count is framed as an empty column.
    const float n = static_cast<float>(std::max(0, pieces));
    engine::Vector3 braidAt = braid->transform()->position();
    engine::Vector3 deck = platform->transform()->position();
    // Where things will be once the braid rests: its height is absolute (see LevelEndBraid); the
    // runner stands on her column on the platform.
    float braidEnd = -(h * 0.5f + h * (n + 1));
    // With a player her present height is used; otherwise the feet are placed n pieces above the
    // deck.
    float feet = player ? player->transform()->position().y : deck.y + gameSettings->SingleStackHeight() * n;
    float top = feet + runnerHeight;
    // Half a panel below the braid's resting centre: with h = 2 and 3 pieces the braid rests at -9
    // and the bottom is -10.
    float bottom = braidEnd - h * 0.5f;
    // Measured from midX, halfway between braid and platform, so both get the same side room.
    float halfWidth = std::abs(braidAt.x - deck.x) * 0.5f + sideRoom;
    float midX = (braidAt.x + deck.x) * 0.5f;

    bool landscape = aspect > 1;
    float above = landscape ? landscapeTopRoom : topRoom;
    float below = landscape ? landscapeBottomRoom : bottomRoom;
    // The default upright shares leave 1 - 0.25 - 0.17 = 0.58 of the height. The floor of 0.2
    // keeps the divisions below from blowing up when the two shares add up to nearly 1 or more.
    float free = std::max(0.2f, 1 - above - below);
    float tanHalf = std::tan(glm::radians(camera->lens().fieldOfView * 0.5f));

    float pitch = glm::radians(minPitch), distance = minDistance, focusY = 0;
    // Pitch changes the distance needed and distance changes the pitch needed, so a few passes
    // bring the two towards agreement.
    for (int pass = 0; pass < 3; ++pass) {
        // The picture's height at the braid's depth, in world units across the view.
        float view = std::max((top - bottom) * std::cos(pitch) / free, 2 * halfWidth / (aspect * free));
        distance = std::clamp(view / (2 * tanHalf), minDistance, maxDistance);
        // Taken again from the distance, as the clamp may have changed it and the focus height
        // must match the real picture.
        view = distance * 2 * tanHalf;
        // The scored panel's bottom sits `below` up from the picture's bottom edge.
        focusY = bottom + (0.5f - below) * view / std::cos(pitch);
        float lowest = deck.y + heightAboveDeck;
        // Solves focusY + distance * sin(pitch) = lowest for the pitch. With lowest = 2, focusY =
        // -8 and distance = 20 the sine is 0.5, so 30 degrees. A focus already above the limit
        // gives 0, which the next line lifts to minPitch.
        float need = std::asin(std::clamp((lowest - focusY) / distance, 0.0f, 1.0f));
        pitch = std::clamp(need, glm::radians(minPitch), glm::radians(maxPitch));
    }
    engine::Vector3 eye{midX, focusY + distance * std::sin(pitch), braidAt.z - distance * std::cos(pitch)};
    // The offset is taken from the braid's resting place, not its present one, so the computed
    // view is reached when the braid comes to rest.
    follow->SetFollowOffset(eye - engine::Vector3(braidAt.x, braidEnd, braidAt.z));
    transform()->SetRotation(engine::math::Euler(glm::degrees(pitch), 0, 0));
}

}  // namespace Pellora::GamePlay
