/*
 * Animates a batch of icons from a start point to a target and reports an amount when the time is
 * up. Both MoveFromTo overloads reduce their start to a UI position and meet in Start, which
 * registers a Run and launches the Fly routine on the owner. Fly and CompleteAll share that Run
 * and both end in Finish, whose done flag keeps the completion from running twice. When a flow
 * cannot start, the completion is called at once with the amount.
 */
#include "game/economy/currency/CurrencyParticleFlow.h"

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"
#include "game/framework/Orvo.h"
#include "game/framework/cameras/CameraSystem.h"

namespace Pellora::Systems::Currency {

namespace {

// Caps the burst reach and stands in for the plane distance when no canvas is found.
constexpr float kMaxBurstDistance = 50;
constexpr float kPunchDuration = 0.3f;
constexpr int kPunchVibrato = 4;
constexpr float kPunchElasticity = 1;
constexpr float kSettleDuration = 0.1f;

// The early return keeps a negative amplitude from giving the distribution a reversed range, which
// the standard does not allow. The generator is seeded once, on the first call, and then reused.
float Draw(float amplitude) {
    static std::mt19937 engine{std::random_device{}()};
    if (amplitude <= 0) return 0;
    return std::uniform_real_distribution<float>(-amplitude, amplitude)(engine);
}

// Whether the object or one above it is already going: its children go with it.
bool Going(engine::Transform* t) {
    for (; t; t = t->parent())
        if (t->gameObject()->isDestroyed()) return true;
    return false;
}

void Complete(const FlowCompleted& onComplete, std::optional<double> amount) {
    if (onComplete) onComplete(amount);
}

engine::Routine Fly(CurrencyParticleFlow flow, std::shared_ptr<engine::Sprite> sprite, engine::Vector3 from,
                    engine::Ref<engine::Transform> parent, std::shared_ptr<CurrencyFlowRuns::Run> run,
                    CurrencyFlowRuns* runs) {
    engine::TweenManager& tweens = engine::TweenManager::Current();
    engine::Canvas* canvas = parent->gameObject()->GetComponentInParent<engine::Canvas>();
    // A plane distance of 100 is cut to 50 and one of 10 stays 10. With randomizePosition 0.05 an
    // icon then shifts by at most 2.5 or 0.5 units along each axis.
    float burstReach = std::min(canvas ? canvas->planeDistance : kMaxBurstDistance, kMaxBurstDistance);

    run->icons.reserve(static_cast<size_t>(std::max(flow.count, 0)));
    for (int i = 0; i < flow.count; ++i) {
        engine::RectTransform* icon = engine::ui::CreateUIObject("CurrencyIcon");
        auto* image = icon->gameObject()->AddComponent<engine::Image>();
        image->raycastTarget = false;
        image->sprite = sprite;
        if (canvas) icon->SetPosition(canvas->transform()->position());
        icon->SetParent(parent.get(), true);
        icon->SetPosition(from);
        engine::Vector3 anchored = icon->anchoredPosition3D();
        icon->SetAnchoredPosition3D({anchored.x, anchored.y, 0});
        icon->SetLocalScale(engine::Vector3{flow.startScale});
        run->icons.emplace_back(icon);
    }
    float time = flow.time - CurrencyParticleFlow::REST_DURATION;
    co_await engine::Wait::Seconds(CurrencyParticleFlow::REST_DURATION);

    for (const auto& icon : run->icons) {
        // The references are tested again after each wait, because an icon can be destroyed in
        // between, for example together with its parent.
        if (!icon) continue;
        engine::Vector3 offset = icon->up() * Draw(flow.randomizePosition) * burstReach +
                                 icon->right() * Draw(flow.randomizePosition) * burstReach;
        tweens.Move(icon.get(), icon->position() + offset, CurrencyParticleFlow::BURST_DURATION);
    }
    // flow.time has to exceed the rest and the burst together, 0.3 s, for any flight time to
    // remain.
    time -= CurrencyParticleFlow::BURST_DURATION;
    co_await engine::Wait::Seconds(CurrencyParticleFlow::BURST_DURATION);

    // Without a target the icons stay where the burst left them, but the remaining wait still
    // runs, so the completion keeps its time.
    if (engine::RectTransform* target = run->target.get()) {
        // Read once, so the icons head for where the target stood at take-off even if it moves
        // during the flight.
        engine::Vector3 to = target->position();
        for (const auto& icon : run->icons) {
            if (!icon) continue;
            tweens.Scale(icon.get(), 1.0f, time * 0.5f);
            tweens.Move(icon.get(), to, time);
        }
    }
    co_await engine::Wait::Seconds(time);
    runs->Finish(run, true);
}

}  // namespace

// run must not refer to an element of runs_, because the erase below would pull it away. Fly
// passes its own copy and CompleteAll an element of the list it has swapped out.
void CurrencyFlowRuns::Finish(const std::shared_ptr<Run>& run, bool arrived) {
    if (run->done) return;
    run->done = true;
    std::erase(runs_, run);
    engine::TweenManager& tweens = engine::TweenManager::Current();
    if (engine::RectTransform* target = run->target.get()) {
        // Stops tweens still running on the target, such as the punch of an earlier flow, before
        // its scale is animated or set anew.
        tweens.KillByTarget(engine::TweenId(target));
        if (arrived)
            tweens.PunchScale(target, engine::Vector3{1.25f}, kPunchDuration, kPunchVibrato, kPunchElasticity)
                .OnComplete(
                    [target] { engine::TweenManager::Current().Scale(target, 1.0f, kSettleDuration); });
        else
            target->SetLocalScale(engine::Vector3{1.0f});
    }
    engine::World& world = engine::World::Current();
    for (const auto& icon : run->icons)
        if (icon && !Going(icon.get())) world.Destroy(icon->gameObject());
    run->icons.clear();
    // Called last, when the run is off the list and its icons are released, since the callback may
    // start another flow or complete the others.
    Complete(run->onComplete, run->amount);
}

void CurrencyFlowRuns::CompleteAll() {
    // A completion may start another flow or disable another panel: the list is taken first.
    std::vector<std::shared_ptr<Run>> running;
    running.swap(runs_);
    for (const auto& run : running) Finish(run, false);
}

void CurrencyParticleFlow::MoveFromTo(std::shared_ptr<engine::Sprite> sprite,
                                      engine::Vector3 fromWorldPosition, engine::RectTransform* to,
                                      engine::Transform* parent, FlowCompleted onComplete,
                                      CurrencyFlowRuns& runs) {
    engine::Vector3 from = Orvo::GetSystem<Cameras::CameraSystem>()->FromMainWorldPointToUIWorldPoint(fromWorldPosition);
    Start(std::move(sprite), from, to, parent, std::move(onComplete), runs);
}

void CurrencyParticleFlow::MoveFromTo(std::shared_ptr<engine::Sprite> sprite, engine::RectTransform* from,
                                      engine::RectTransform* to, engine::Transform* parent,
                                      FlowCompleted onComplete, CurrencyFlowRuns& runs) {
    if (!from) {
        engine::Log::Error("CurrencyParticleFlow: MoveFromTo was given no start rectangle; the amount arrives at once");
        Complete(onComplete, currencyAmount);
        return;
    }
    from->SetAsLastSibling();
    Start(std::move(sprite), from->position(), to, parent, std::move(onComplete), runs);
}

void CurrencyParticleFlow::Start(std::shared_ptr<engine::Sprite> sprite, engine::Vector3 from,
                                 engine::RectTransform* to, engine::Transform* parent,
                                 FlowCompleted onComplete, CurrencyFlowRuns& runs) {
    if (!parent) {
        // Without a parent the icons have nowhere to be drawn; the amount is still delivered.
        engine::Log::Error("CurrencyParticleFlow: MoveFromTo was given no parent; the amount arrives at once");
        Complete(onComplete, currencyAmount);
        return;
    }
    if (!runs.owner_->gameObject()->activeInHierarchy()) {
        // Its routines could not run: the flow would never end.
        engine::Log::Warningf(
            "CurrencyParticleFlow: '{}' is inactive and cannot run the flow; the amount arrives at once",
            runs.owner_->gameObject()->name());
        Complete(onComplete, currencyAmount);
        return;
    }
    if (!to) engine::Log::Warning("CurrencyParticleFlow: MoveFromTo was given no target; the icons fly nowhere");
    auto run = std::make_shared<CurrencyFlowRuns::Run>();
    run->target = to;
    run->onComplete = std::move(onComplete);
    run->amount = currencyAmount;
    // Listed before the routine starts, so that CompleteAll can find the flow from its first
    // moment.
    runs.runs_.push_back(run);
    // The flow object is copied into the routine, so the caller's CurrencyParticleFlow may be a
    // local that ends with the call.
    runs.owner_->StartRoutine(
        Fly(*this, std::move(sprite), from, engine::Ref<engine::Transform>(parent), run, &runs));
}

}  // namespace Pellora::Systems::Currency
