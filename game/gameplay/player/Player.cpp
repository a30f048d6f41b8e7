/*
 * Registers Player, a component with no state of its own.
 */
#include "game/gameplay/player/Player.h"

ENGINE_REGISTER(Player)
