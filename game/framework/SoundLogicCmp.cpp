/*
 * Registers SoundLogicCmp's runtime type under GameLogicCmp and its factory creator.
 */
#include "framework/SoundLogicCmp.h"

#include "framework/GameRegistration.h"

GAME_CLASS_TYPE(SoundLogicCmp, GameLogicCmp);
GAME_CREATOR(SoundLogicCmp);
