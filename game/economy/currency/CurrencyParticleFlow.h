#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/currency/CurrencyCallbacks.h"

namespace engine {
class Component;
class Sprite;
class RectTransform;
class Transform;
}  // namespace engine

namespace Pellora::Systems::Currency {

// The icon flows that run on one component's own routines (a currency panel's). Nothing else
// stops them: the shared routines that leaving the ready state clears never hold a flow. When the
// component is disabled or destroyed its routines stop, so it completes its flows first: the
// icons go, the target settles and each completion runs once, so every flow completes.
class CurrencyFlowRuns {
public:
    explicit CurrencyFlowRuns(engine::Component& owner) : owner_(&owner) {}
    CurrencyFlowRuns(const CurrencyFlowRuns&) = delete;
    CurrencyFlowRuns& operator=(const CurrencyFlowRuns&) = delete;

    /// Completes every flow still under way at once; for the owner's disable step.
    void CompleteAll();
    size_t Running() const { return runs_.size(); }

    /// One flow's state, kept outside its routine so that it can be completed from outside.
    struct Run {
        std::vector<engine::Ref<engine::RectTransform>> icons;
        engine::Ref<engine::RectTransform> target;
        FlowCompleted onComplete;
        std::optional<double> amount;
        bool done = false;
    };

    /// Removes the icons and calls the completion, once; `arrived` punches the target, otherwise
    /// it is settled at scale 1.
    void Finish(const std::shared_ptr<Run>& run, bool arrived);

private:
    friend class CurrencyParticleFlow;

    engine::Component* owner_;
    std::vector<std::shared_ptr<Run>> runs_;
};

// Copies of a currency icon that appear at a point, rest, burst apart and fly into a target
// rectangle, which then punches; the completion runs when they arrive, `time` seconds after the
// start. The flow runs on the routines of the `runs` it is given (see CurrencyFlowRuns).
class CurrencyParticleFlow {
public:
    CurrencyParticleFlow(float time = 0.7f, float startScale = 1.2f, float randomizePosition = 0.05f, int count = 1,
                         std::optional<double> currencyAmount = std::nullopt)
        : time(time), startScale(startScale), randomizePosition(randomizePosition), count(count),
          currencyAmount(currencyAmount) {}

    /// From a point of the main camera's world, converted to the UI camera's world.
    void MoveFromTo(std::shared_ptr<engine::Sprite> sprite, engine::Vector3 fromWorldPosition,
                    engine::RectTransform* to, engine::Transform* parent, FlowCompleted onComplete,
                    CurrencyFlowRuns& runs);
    /// From a UI rectangle, which is drawn on top of its siblings from now on.
    void MoveFromTo(std::shared_ptr<engine::Sprite> sprite, engine::RectTransform* from,
                    engine::RectTransform* to, engine::Transform* parent, FlowCompleted onComplete,
                    CurrencyFlowRuns& runs);

    /// Seconds from the start to the completion.
    float time;
    /// Uniform scale of each icon when it appears.
    float startScale;
    /// Amplitude of the random burst offset.
    float randomizePosition;
    int count;
    /// Handed to the completion.
    std::optional<double> currencyAmount;

    /// Seconds the icons rest, then burst, before they fly.
    static constexpr float REST_DURATION = 0.1f;
    static constexpr float BURST_DURATION = 0.2f;

private:
    void Start(std::shared_ptr<engine::Sprite> sprite, engine::Vector3 from, engine::RectTransform* to,
               engine::Transform* parent, FlowCompleted onComplete, CurrencyFlowRuns& runs);
};

}  // namespace Pellora::Systems::Currency
