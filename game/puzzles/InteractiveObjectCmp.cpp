/*
 * Registers InteractiveObjectCmp under GameLogicCmp, with no creator.
 */
#include "puzzles/InteractiveObjectCmp.h"

#include "framework/GameRegistration.h"

GAME_CLASS_TYPE(InteractiveObjectCmp, GameLogicCmp);
