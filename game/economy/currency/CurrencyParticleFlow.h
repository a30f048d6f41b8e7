#pragma once
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/economy/currency/CurrencyCallbacks.h"

namespace engine {
class Sprite;
class RectTransform;
class Transform;
}  // namespace engine

namespace Pellora::Systems::Currency {

// Copies of a currency icon that appear at a point, rest, burst apart and fly into a target
// rectangle, which then punches; the completion runs when they arrive, `time` seconds after the
// start. The flow runs on the world's shared routines: it outlives the panel that started it.
class CurrencyParticleFlow {
public:
    CurrencyParticleFlow(float time = 0.7f, float startScale = 1.2f, float randomizePosition = 0.05f, int count = 1,
                         std::optional<double> currencyAmount = std::nullopt)
        : time(time), startScale(startScale), randomizePosition(randomizePosition), count(count),
          currencyAmount(currencyAmount) {}

    /// From a point of the main camera's world, converted to the UI camera's world.
    void MoveFromTo(std::shared_ptr<engine::Sprite> sprite, engine::Vector3 fromWorldPosition, engine::RectTransform* to,
                    engine::Transform* parent, FlowCompleted onComplete);
    /// From a UI rectangle, which is drawn on top of its siblings from now on.
    void MoveFromTo(std::shared_ptr<engine::Sprite> sprite, engine::RectTransform* from, engine::RectTransform* to,
                    engine::Transform* parent, FlowCompleted onComplete);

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
    void Start(std::shared_ptr<engine::Sprite> sprite, engine::Vector3 from, engine::RectTransform* to, engine::Transform* parent,
               FlowCompleted onComplete);
};

}  // namespace Pellora::Systems::Currency
