/*
 * Registers the abstract menu-entry type, derived from GameLogicCmp, with the RTTI.
 */
#include "frontend/MenuButtonInterfaceCmp.h"

#include "framework/GameRegistration.h"

GAME_CLASS_TYPE(MenuButtonInterfaceCmp, GameLogicCmp);
