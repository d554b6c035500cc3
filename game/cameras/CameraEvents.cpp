/*
 * Gives the two event types their RTTI names, with Messaging::Event as base.
 */
#include "cameras/CameraEvents.h"

RTTI_DEFINE_TYPE(CameraPlayerEvent, "class CameraPlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CameraSnapsEvent, "class CameraSnapsEvent", Messaging::Event);
