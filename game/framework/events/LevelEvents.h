/*
 * Carries a level pointer and a type-erased reference in one pooled payload, and marks unloading
 * with a second payload that has no data. The level is not owned, while the reference is stored
 * inside the event and lives as long as it does.
 */
#pragma once
#include <any>
#include <memory>
#include <utility>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::Levels {
class ILevel;
}  // namespace Pellora::Systems::Levels

namespace Pellora::Systems::Levels::Events {

class LevelLoadedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<LevelLoadedEvent> Create(Levels::ILevel* levelData, std::any reference) {
        auto e = MakePayload<LevelLoadedEvent>([](void* at) { ::new (at) LevelLoadedEvent(); });
        e->levelData_ = levelData;
        // Taken by value and moved in, so a caller passing a temporary pays for no copy.
        e->reference_ = std::move(reference);
        return e;
    }
    Levels::ILevel* LevelData() const { return levelData_; }
    // A reader must std::any_cast to the exact stored type, and has_value() is false when nothing
    // was passed.
    const std::any& Reference() const { return reference_; }

private:
    Levels::ILevel* levelData_ = nullptr;
    std::any reference_;
    LevelLoadedEvent() = default;
};

class LevelUnloadedEvent : public CustomEvent {
public:
    static std::shared_ptr<LevelUnloadedEvent> Create() {
        auto e = MakePayload<LevelUnloadedEvent>([](void* at) { ::new (at) LevelUnloadedEvent(); });
        return e;
    }

private:
    LevelUnloadedEvent() = default;
};

}  // namespace Pellora::Systems::Levels::Events
