#include "game/autoplay/SteeringBot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    lanes.Reserve(64);
}

void SteeringBot::Gather(PlayerController* found) {
    controller = found;
    pickups.clear();
    hazards.clear();
    // One walk for both lists, each in hierarchy order (the order a lane's score adds them up).
    // By the engine's type of each component (a walk up its bases), not a dynamic_cast each.
    typed.clear();
    world.FindObjectsOfType(GamePlay::CollectibleHair::StaticType(), typed);
    for (engine::Component* h : typed) pickups.push_back({h->transform(), HalfWidthOf(*h)});
    typed.clear();
    world.FindObjectsOfType(GamePlay::BaseObstacle::StaticType(), typed);
    for (engine::Component* o : typed) hazards.push_back({o->transform(), HalfWidthOf(*o)});
    lanes.Reserve(std::max(pickups.size(), hazards.size()));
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
    targetX = lanes.Choose(p, left, right);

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
    lanes.Clear();
    for (const Thing& t : pickups) {
        if (!t.transform) continue;
        engine::Vector3 at = t.transform->position();
        float dz = at.z - player.z;
        if (dz < 0 || dz > LOOK_AHEAD) continue;
        lanes.AddPickup(at.x, t.halfWidth + kPickupReach, 1.0f / (1.0f + 0.3f * dz));
    }
    for (const Thing& t : hazards) {
        if (!t.transform) continue;
        engine::Vector3 at = t.transform->position();
        float dz = at.z - player.z;
        if (dz < -1.0f || dz > LOOK_AHEAD) continue;
        lanes.AddHazard(at.x, t.halfWidth + kHazardClearance, 10.0f / (1.0f + 0.2f * std::max(dz, 0.0f)));
    }
}

LanePlanner::LanePlanner() {
    // Room for boundaries 100 units apart; wider ones are scored lane by lane.
    laneX.reserve(1024);
    laneScore.reserve(1024);
}

void LanePlanner::Clear() {
    pickups.clear();
    hazards.clear();
}

void LanePlanner::Reserve(size_t count) {
    pickups.reserve(count);
    hazards.reserve(count);
}

float LanePlanner::Choose(const engine::Vector3& player, float left, float right) {
    // The boundaries stand for a whole level as a rule: so do the lanes between them.
    if (!lanesTaken || std::memcmp(&left, &lanesLeft, sizeof left) != 0 ||
        std::memcmp(&right, &lanesRight, sizeof right) != 0) {
        laneX.clear();
        lanesTaken = false;
        for (float x = left; x <= right + 1e-4f; x += kLaneStep) {
            if (laneX.size() == laneX.capacity()) return ChooseLaneByLane(player, left, right);
            laneX.push_back(x);
        }
        lanesLeft = left;
        lanesRight = right;
        lanesTaken = true;
    }
    // Each lane's score adds up as in Score(), the same terms in the same order; but a thing
    // goes only to the lanes it reaches, found by halving: the lanes run left to right, so those
    // within reach of a thing are one run of them.
    laneScore.assign(laneX.size(), 0.0f);
    for (const Ahead& a : pickups) AddToLanes(a, false);
    for (const Ahead& a : hazards) AddToLanes(a, true);
    // The pull towards the player's lane first, for all lanes at once; then the best of them.
    const size_t n = laneX.size();
    float* score = laneScore.data();
    const float* x = laneX.data();
    for (size_t k = 0; k < n; ++k) score[k] -= 0.02f * std::abs(x[k] - player.x);
    float best = std::clamp(player.x, left, right);
    float bestScore = Score(best);
    for (size_t k = 0; k < n; ++k) {
        if (score[k] > bestScore + 1e-4f) {
            bestScore = score[k];
            best = x[k];
        }
    }
    return best;
}

void LanePlanner::AddToLanes(const Ahead& a, bool hazard) {
    // |x - a.x| < reach as Score() asks it; x - a.x grows with x, so the lanes that pass are
    // those from the first with x - a.x > -reach up to the first with x - a.x >= reach.
    auto first = std::partition_point(laneX.begin(), laneX.end(), [&](float x) { return !(x - a.x > -a.reach); });
    auto end = std::partition_point(first, laneX.end(), [&](float x) { return x - a.x < a.reach; });
    const auto from = static_cast<size_t>(first - laneX.begin()), to = static_cast<size_t>(end - laneX.begin());
    for (size_t k = from; k < to; ++k) {
        if (hazard) laneScore[k] -= a.weight;
        else laneScore[k] += a.weight;
    }
}

float LanePlanner::ChooseLaneByLane(const engine::Vector3& player, float left, float right) const {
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

float LanePlanner::Score(float x) const {
    float score = 0;
    for (const Ahead& a : pickups)
        if (std::abs(x - a.x) < a.reach) score += a.weight;
    for (const Ahead& a : hazards)
        if (std::abs(x - a.x) < a.reach) score -= a.weight;
    return score;
}

}  // namespace Pellora::Autoplay
