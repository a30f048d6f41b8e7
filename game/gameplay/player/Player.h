#pragma once
#include "engine/core/Component.h"

/// Marks the player object: the one the player controller moves.
class Player : public engine::Component {
    ENGINE_OBJECT(Player, engine::Component, "Player")
};
