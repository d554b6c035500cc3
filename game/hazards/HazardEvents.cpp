/*
 * Registers ExplosionEvent's runtime type with Messaging::Event as its base.
 */
#include "hazards/HazardEvents.h"

RTTI_DEFINE_TYPE(ExplosionEvent, "class ExplosionEvent", Messaging::Event);
