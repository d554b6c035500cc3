/*
 * Registers the base camera controller's type under GameLogicCmp, with its creator.
 */
#include "cameras/CameraControlCmp.h"

#include "framework/GameRegistration.h"

GAME_CLASS_TYPE(CameraControlCmp, GameLogicCmp);
GAME_CREATOR(CameraControlCmp);
