/*
 * Carries pointers to game state objects in pooled event payloads, each built by its own static
 * Create and handed out in a shared_ptr. Create has MakePayload take a block and run the private
 * constructor in it, then sets the field before the caller gets the payload. The state pointers
 * are plain and non-owning, so holding a payload does not keep its state alive. The states are
 * only forward declared, which is enough for storing and returning pointers.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::GameStates {
class GameState;
class GameInitialState;
class GameReadyState;
class GamePlayingState;
class GamePausedState;
class GameWonState;
class GameFailedState;
}  // namespace Pellora::Systems::GameStates

namespace Pellora::Systems::GameStates::Events {

class GameInitialEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    // Takes a null state as it is; GameInitialState() then returns null.
    static std::shared_ptr<GameInitialEvent> Create(GameStates::GameInitialState* gameInitialState) {
        // The lambda is written inside a member function, which gives it access to the private
        // constructor that std::allocate_shared could not call by itself.
        auto e = MakePayload<GameInitialEvent>([](void* at) { ::new (at) GameInitialEvent(); });
        e->gameInitialState_ = gameInitialState;
        return e;
    }
    // Inside this class the method's name hides the state type of the same name, so the type has
    // to be written with the GameStates:: prefix.
    GameStates::GameInitialState* GameInitialState() const { return gameInitialState_; }

private:
    // A block reused from the pool holds old bytes until the constructor runs; this initializer
    // makes the pointer null again before Create assigns it.
    GameStates::GameInitialState* gameInitialState_ = nullptr;
    GameInitialEvent() = default;
};

class GameReadyEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GameReadyEvent> Create(GameStates::GameReadyState* gameReadyState) {
        auto e = MakePayload<GameReadyEvent>([](void* at) { ::new (at) GameReadyEvent(); });
        e->gameReadyState_ = gameReadyState;
        return e;
    }
    GameStates::GameReadyState* GameReadyState() const { return gameReadyState_; }

private:
    GameStates::GameReadyState* gameReadyState_ = nullptr;
    GameReadyEvent() = default;
};

class GamePlayingEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GamePlayingEvent> Create(GameStates::GamePlayingState* gamePlayingState) {
        auto e = MakePayload<GamePlayingEvent>([](void* at) { ::new (at) GamePlayingEvent(); });
        e->gamePlayingState_ = gamePlayingState;
        return e;
    }
    GameStates::GamePlayingState* GamePlayingState() const { return gamePlayingState_; }

private:
    GameStates::GamePlayingState* gamePlayingState_ = nullptr;
    GamePlayingEvent() = default;
};

// Holds no state, so unlike its neighbours it has neither an accessor nor a DescribeFields
// override.
class GamePlayingEndEvent : public CustomEvent {
public:
    static std::shared_ptr<GamePlayingEndEvent> Create() {
        auto e = MakePayload<GamePlayingEndEvent>([](void* at) { ::new (at) GamePlayingEndEvent(); });
        return e;
    }

private:
    GamePlayingEndEvent() = default;
};

class GamePausedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GamePausedEvent> Create(GameStates::GamePausedState* gameState) {
        auto e = MakePayload<GamePausedEvent>([](void* at) { ::new (at) GamePausedEvent(); });
        e->gameState_ = gameState;
        return e;
    }
    // Named after the general state, but the return type is the concrete GamePausedState; the won
    // and failed events follow the same pattern.
    GameStates::GamePausedState* GameState() const { return gameState_; }

private:
    GameStates::GamePausedState* gameState_ = nullptr;
    GamePausedEvent() = default;
};

class GameWonEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GameWonEvent> Create(GameStates::GameWonState* gameState) {
        auto e = MakePayload<GameWonEvent>([](void* at) { ::new (at) GameWonEvent(); });
        e->gameState_ = gameState;
        return e;
    }
    GameStates::GameWonState* GameState() const { return gameState_; }

private:
    GameStates::GameWonState* gameState_ = nullptr;
    GameWonEvent() = default;
};

class GameFailedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GameFailedEvent> Create(GameStates::GameFailedState* gameState) {
        auto e = MakePayload<GameFailedEvent>([](void* at) { ::new (at) GameFailedEvent(); });
        e->gameState_ = gameState;
        return e;
    }
    GameStates::GameFailedState* GameState() const { return gameState_; }

private:
    GameStates::GameFailedState* gameState_ = nullptr;
    GameFailedEvent() = default;
};

}  // namespace Pellora::Systems::GameStates::Events
