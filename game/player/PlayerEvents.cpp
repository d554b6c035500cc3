#include "player/PlayerEvents.h"

RTTI_DEFINE_TYPE(PlayerAboutToDieEvent, "class PlayerAboutToDieEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PlayerDieEvent, "class PlayerDieEvent", Messaging::Event);
