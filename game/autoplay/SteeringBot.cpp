#include "game/autoplay/SteeringBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/Orvo.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/obstacles/GroundShaver.h"
#include "game/gameplay/obstacles/Razor.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/input/InputSystem.h"

namespace Pellora::Autoplay {

using GamePlay::PlayerController;

namespace {
// Distance kept from each boundary: a step that would cross one is dropped whole.
constexpr float kBoundaryMargin = 0.15f;
constexpr float kLaneStep = 0.1f;
constexpr float kPickupReach = 0.35f;
constexpr float kHazardClearance = 0.5f;

float HalfWidthOf(const engine::Component& c) {
    auto* box = c.GetComponent<engine::BoxCollider>();
    float width = box ? box->size.x * std::abs(c.transform()->lossyScale().x) : 1.0f;
    return width * 0.5f;
}
}  // namespace

SteeringBot::SteeringBot(engine::World& world, PointerRecorder& pointer) : world(world), pointer(pointer) {
    pickups.reserve(64);
    hazards.reserve(64);
    pickupsAhead.reserve(64);
    hazardsAhead.reserve(64);
}

void SteeringBot::Gather(PlayerController* found) {
    controller = found;
    pickups.clear();
    hazards.clear();
    std::vector<GamePlay::CollectibleHair*> hair;
    std::vector<GamePlay::BaseObstacle*> obstacles;
    world.FindObjectsOfType(hair);
    world.FindObjectsOfType(obstacles);
    for (auto* h : hair) pickups.push_back({h->transform(), HalfWidthOf(*h)});
    for (auto* o : obstacles) hazards.push_back({o->transform(), HalfWidthOf(*o)});
    pickupsAhead.reserve(pickups.size());
    hazardsAhead.reserve(hazards.size());
    pressedThisLevel = false;
    dragStarted = false;
}

void SteeringBot::Prepare() {
    if (controller) return;
    if (PlayerController* found = world.FindObjectOfType<PlayerController>()) Gather(found);
}

void SteeringBot::Release() {
    if (touching) pointer.Up(0, fingerPosition);
    touching = false;
    dragStarted = false;
}

void SteeringBot::Step() {
    auto* input = Orvo::FindSystem<Systems::Input::InputSystem>();
    if (!controller) {
        Release();
        // Only looked for while input is open: by then the level's player exists.
        if (!input || !input->IsEnabled()) return;
        PlayerController* found = world.FindObjectOfType<PlayerController>();
        if (!found) return;
        Gather(found);
    }
    if (!input || !input->IsEnabled() || !controller->HasInputs()) {
        Release();
        return;
    }
    if (pressedThisLevel && !controller->IsRunning() && ++framesSincePress > kRetouchFrames) {
        // The touch was swallowed (the loading cover still fading takes touches): lift and try again.
        Release();
        pressedThisLevel = false;
    }
    if (!pressedThisLevel) {
        framesSincePress = 0;
        const engine::Screen& screen = engine::Screen::Of(world);
        fingerPosition = {screen.width() * 0.5f, screen.height() * 0.4f};
        pointer.Down(0, fingerPosition);
        touching = true;
        pressedThisLevel = true;
        return;
    }
    if (!touching || holdStill || !controller->gameSettings) return;

    engine::Transform* player = controller->transform();
    engine::Vector3 p = player->position();
    float left = controller->leftBoundary ? controller->leftBoundary->position().x + kBoundaryMargin : p.x;
    float right = controller->rightBoundary ? controller->rightBoundary->position().x - kBoundaryMargin : p.x;
    GatherAhead(p);
    targetX = ChooseTarget(p, left, right);

    float dt = world.time().deltaTime > 0 ? world.time().deltaTime : 1.0f / 60;
    float metresPerPixel = controller->gameSettings->SlideSpeed() * dt / controller->WindowWidth();
    if (!(metresPerPixel > 0)) return;
    float pixels = std::clamp((targetX - p.x) / metresPerPixel, -MAX_DRAG_PIXELS, MAX_DRAG_PIXELS);
    if (!dragStarted) {
        // Past the event system's drag threshold, towards the target; the crossing move counts
        // twice (drag begin and drag), so it stays small.
        float threshold = engine::EventSystem::Of(world).dragThreshold + 1;
        pixels = pixels < 0 ? -threshold : threshold;
        dragStarted = true;
    } else if (std::abs(pixels) < 0.5f) {
        return;
    }
    // A step must not end past a boundary, or it is dropped.
    float end = p.x + pixels * metresPerPixel;
    if (end > right + kBoundaryMargin || end < left - kBoundaryMargin) return;
    fingerPosition.x += pixels;
    pointer.Move(0, fingerPosition);
}

void SteeringBot::GatherAhead(const engine::Vector3& player) {
    pickupsAhead.clear();
    hazardsAhead.clear();
    for (const Thing& t : pickups) {
        if (!t.transform) continue;
        engine::Vector3 at = t.transform->position();
        float dz = at.z - player.z;
        if (dz < 0 || dz > LOOK_AHEAD) continue;
        pickupsAhead.push_back({at.x, t.halfWidth + kPickupReach, 1.0f / (1.0f + 0.3f * dz)});
    }
    for (const Thing& t : hazards) {
        if (!t.transform) continue;
        engine::Vector3 at = t.transform->position();
        float dz = at.z - player.z;
        if (dz < -1.0f || dz > LOOK_AHEAD) continue;
        hazardsAhead.push_back({at.x, t.halfWidth + kHazardClearance, 10.0f / (1.0f + 0.2f * std::max(dz, 0.0f))});
    }
}

float SteeringBot::ChooseTarget(const engine::Vector3& player, float left, float right) const {
    float best = std::clamp(player.x, left, right);
    float bestScore = Score(best);
    for (float x = left; x <= right + 1e-4f; x += kLaneStep) {
        float s = Score(x) - 0.02f * std::abs(x - player.x);
        if (s > bestScore + 1e-4f) {
            bestScore = s;
            best = x;
        }
    }
    return best;
}

float SteeringBot::Score(float x) const {
    float score = 0;
    for (const Ahead& a : pickupsAhead)
        if (std::abs(x - a.x) < a.reach) score += a.weight;
    for (const Ahead& a : hazardsAhead)
        if (std::abs(x - a.x) < a.reach) score -= a.weight;
    return score;
}

}  // namespace Pellora::Autoplay
