// Enters in the game's type list the value classes whose source files define their record with the
// engine's RTTI_DEFINE_TYPE instead of GAME_CLASS_TYPE. Entering a record twice is harmless, so a line
// here can go once its class's own file uses GAME_CLASS_TYPE.

#include "framework/CoolDown.h"
#include "framework/GameRegistration.h"

namespace
{
const bool sbCoolDownListed = GameRegistration::AddType(CoolDown::scType);
} // namespace
