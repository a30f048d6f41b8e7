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
    static std::shared_ptr<GameInitialEvent> Create(GameStates::GameInitialState* gameInitialState) {
        std::shared_ptr<GameInitialEvent> e(new GameInitialEvent());
        e->gameInitialState_ = gameInitialState;
        return e;
    }
    GameStates::GameInitialState* GameInitialState() const { return gameInitialState_; }

private:
    GameStates::GameInitialState* gameInitialState_ = nullptr;
    GameInitialEvent() = default;
};

class GameReadyEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GameReadyEvent> Create(GameStates::GameReadyState* gameReadyState) {
        std::shared_ptr<GameReadyEvent> e(new GameReadyEvent());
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
        std::shared_ptr<GamePlayingEvent> e(new GamePlayingEvent());
        e->gamePlayingState_ = gamePlayingState;
        return e;
    }
    GameStates::GamePlayingState* GamePlayingState() const { return gamePlayingState_; }

private:
    GameStates::GamePlayingState* gamePlayingState_ = nullptr;
    GamePlayingEvent() = default;
};

class GamePlayingEndEvent : public CustomEvent {
public:
    static std::shared_ptr<GamePlayingEndEvent> Create() {
        std::shared_ptr<GamePlayingEndEvent> e(new GamePlayingEndEvent());
        return e;
    }

private:
    GamePlayingEndEvent() = default;
};

class GamePausedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GamePausedEvent> Create(GameStates::GamePausedState* gameState) {
        std::shared_ptr<GamePausedEvent> e(new GamePausedEvent());
        e->gameState_ = gameState;
        return e;
    }
    GameStates::GamePausedState* GameState() const { return gameState_; }

private:
    GameStates::GamePausedState* gameState_ = nullptr;
    GamePausedEvent() = default;
};

class GameWonEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    static std::shared_ptr<GameWonEvent> Create(GameStates::GameWonState* gameState) {
        std::shared_ptr<GameWonEvent> e(new GameWonEvent());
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
        std::shared_ptr<GameFailedEvent> e(new GameFailedEvent());
        e->gameState_ = gameState;
        return e;
    }
    GameStates::GameFailedState* GameState() const { return gameState_; }

private:
    GameStates::GameFailedState* gameState_ = nullptr;
    GameFailedEvent() = default;
};

}  // namespace Pellora::Systems::GameStates::Events
