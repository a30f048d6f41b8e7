/*
 * Carries a non-owning obstacle pointer in a pooled payload, so the obstacle must outlive any use
 * made of it through the event.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::GamePlay {
class BaseObstacle;
}  // namespace Pellora::GamePlay

namespace Pellora::GamePlay {

class PassedHorizontalObstacleEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<PassedHorizontalObstacleEvent> Create(BaseObstacle* obstacle) {
        auto e = MakePayload<PassedHorizontalObstacleEvent>([](void* at) { ::new (at) PassedHorizontalObstacleEvent(); });
        e->Obstacle = obstacle;
        return e;
    }

    // Public and writable, so a change made by one holder is seen by all who share the payload.
    BaseObstacle* Obstacle = nullptr;

private:
    PassedHorizontalObstacleEvent() = default;
};

}  // namespace Pellora::GamePlay
