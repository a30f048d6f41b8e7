/*
 * Defines the gameplay event payloads, from hair gained and lost to the end of a level. They share
 * one pattern: a private constructor, a static Create that allocates through MakePayload and then
 * copies its arguments into public fields, and, where there are fields, a DescribeFields that
 * writes them to the event trace. An event is handed out by shared pointer and its fields stay
 * writable, so a change made by one holder is seen by the others.
 */
#pragma once
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::GamePlay {
// Declared only, so that including the events does not pull in the gameplay classes; code that
// follows these pointers must include the full definitions.
class CollectibleHair;
class BaseObstacle;
}  // namespace Pellora::GamePlay

namespace Pellora::GamePlay::Events {

// Names the hair object that was collected. DescribeFields is defined out of line because it needs
// the complete CollectibleHair.
class CollectedHairEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<CollectedHairEvent> Create(CollectibleHair* collectedHair) {
        // The lambda is a member's code and so may call the private constructor, which MakePayload
        // could not do itself. The other Create methods rely on the same arrangement.
        auto e = MakePayload<CollectedHairEvent>([](void* at) { ::new (at) CollectedHairEvent(); });
        e->collectedHair = collectedHair;
        return e;
    }

    // A plain pointer that does not keep the object alive: a listener that holds on to the event
    // must not assume the hair still exists.
    CollectibleHair* collectedHair = nullptr;

private:
    CollectedHairEvent() = default;
};

// Carries the number of stacks cut as passed in, without a range check; 3 is traced as
// stacksCut=3.
class CutHairEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Int("stacksCut", stacksCut); }
    static std::shared_ptr<CutHairEvent> Create(int stacksCut) {
        auto e = MakePayload<CutHairEvent>([](void* at) { ::new (at) CutHairEvent(); });
        e->stacksCut = stacksCut;
        return e;
    }

    int stacksCut = 0;

private:
    CutHairEvent() = default;
};

// Carries a rate as a float. The trace keeps three decimals, so 0.25 reads 0.250 and rates that
// differ by less can read the same, though listeners get the full value.
class ShaveHairEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Float("ShaveRate", ShaveRate); }
    static std::shared_ptr<ShaveHairEvent> Create(float shaveRate) {
        auto e = MakePayload<ShaveHairEvent>([](void* at) { ::new (at) ShaveHairEvent(); });
        e->ShaveRate = shaveRate;
        return e;
    }

    float ShaveRate = 0;

private:
    ShaveHairEvent() = default;
};

// Has the same payload as HitHorizontalObstacleEvent; the event's type is what tells the two hits
// apart.
class HitVerticalObstacleEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<HitVerticalObstacleEvent> Create(BaseObstacle* obstacle) {
        auto e = MakePayload<HitVerticalObstacleEvent>([](void* at) { ::new (at) HitVerticalObstacleEvent(); });
        e->Obstacle = obstacle;
        return e;
    }

    // Not owned, and null if Create was given null; the trace then shows none, but a listener has
    // to test it.
    BaseObstacle* Obstacle = nullptr;

private:
    HitVerticalObstacleEvent() = default;
};

// Kept as a type of its own, though its field matches the vertical event's, so that listeners can
// subscribe to one kind of hit alone.
class HitHorizontalObstacleEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<HitHorizontalObstacleEvent> Create(BaseObstacle* obstacle) {
        auto e = MakePayload<HitHorizontalObstacleEvent>([](void* at) { ::new (at) HitHorizontalObstacleEvent(); });
        e->Obstacle = obstacle;
        return e;
    }

    BaseObstacle* Obstacle = nullptr;

private:
    HitHorizontalObstacleEvent() = default;
};

// A bare signal: with no fields to write, it leaves DescribeFields to the base class.
class NoHairLeftEvent : public CustomEvent {
public:
    static std::shared_ptr<NoHairLeftEvent> Create() {
        auto e = MakePayload<NoHairLeftEvent>([](void* at) { ::new (at) NoHairLeftEvent(); });
        return e;
    }

private:
    NoHairLeftEvent() = default;
};

// Carries two counts and a direction. Create(2, 5, true) is traced as StackCount=2
// TotalStackCount=5 MoveDown=true.
class MovePlayerVerticalEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Int("StackCount", StackCount);
        f.Int("TotalStackCount", TotalStackCount);
        f.Bool("MoveDown", MoveDown);
    }
    // Both counts are ints, so swapping them still compiles; the order is the stack count, then
    // the total.
    static std::shared_ptr<MovePlayerVerticalEvent> Create(int stackCount, int totalStackCount, bool moveDown) {
        auto e = MakePayload<MovePlayerVerticalEvent>([](void* at) { ::new (at) MovePlayerVerticalEvent(); });
        e->StackCount = stackCount;
        e->TotalStackCount = totalStackCount;
        e->MoveDown = moveDown;
        return e;
    }

    int StackCount = 0;
    int TotalStackCount = 0;
    bool MoveDown = false;

private:
    MovePlayerVerticalEvent() = default;
};

// Carries the base and emission colours together, so a listener can apply both from one event.
// Each is traced as four numbers, red, green, blue and alpha: an opaque red reads
// (1.000,0.000,0.000,1.000).
class HairColorChangedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Color("BaseColor", BaseColor);
        f.Color("EmissionColor", EmissionColor);
    }
    static std::shared_ptr<HairColorChangedEvent> Create(engine::Color baseColor, engine::Color emissionColor) {
        auto e = MakePayload<HairColorChangedEvent>([](void* at) { ::new (at) HairColorChangedEvent(); });
        e->BaseColor = std::move(baseColor);
        e->EmissionColor = std::move(emissionColor);
        return e;
    }

    engine::Color BaseColor;
    engine::Color EmissionColor;

private:
    HairColorChangedEvent() = default;
};

// Carries the hair stack count and the score as they stood when the event was created; later
// changes to the player do not reach these copies.
class ReachedLevelEndEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Int("HairStackCount", HairStackCount);
        f.Int("LevelScore", LevelScore);
    }
    static std::shared_ptr<ReachedLevelEndEvent> Create(int hairStackCount, int levelScore) {
        auto e = MakePayload<ReachedLevelEndEvent>([](void* at) { ::new (at) ReachedLevelEndEvent(); });
        e->HairStackCount = hairStackCount;
        e->LevelScore = levelScore;
        return e;
    }

    int HairStackCount = 0;
    int LevelScore = 0;

private:
    ReachedLevelEndEvent() = default;
};

// A signal without a payload, so listeners learn only that it was raised and must get the camera
// elsewhere.
class LevelEndCameraReadyEvent : public CustomEvent {
public:
    static std::shared_ptr<LevelEndCameraReadyEvent> Create() {
        auto e = MakePayload<LevelEndCameraReadyEvent>([](void* at) { ::new (at) LevelEndCameraReadyEvent(); });
        return e;
    }

private:
    LevelEndCameraReadyEvent() = default;
};

// Carries a target height and a duration for the move. Neither is checked here, so a listener that
// divides by the duration has to handle zero itself.
class MoveLevelEndBraidEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Float("TargetHeight", TargetHeight);
        f.Float("MoveDuration", MoveDuration);
    }
    // Height comes first, then duration; both are floats, so the compiler does not catch a swap.
    static std::shared_ptr<MoveLevelEndBraidEvent> Create(float targetHeight, float moveDuration) {
        auto e = MakePayload<MoveLevelEndBraidEvent>([](void* at) { ::new (at) MoveLevelEndBraidEvent(); });
        e->TargetHeight = targetHeight;
        e->MoveDuration = moveDuration;
        return e;
    }

    float TargetHeight = 0;
    float MoveDuration = 0;

private:
    MoveLevelEndBraidEvent() = default;
};

}  // namespace Pellora::GamePlay::Events
