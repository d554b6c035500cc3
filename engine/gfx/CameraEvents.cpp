/*
 * Defines the runtime type entries of the five camera events, each derived from Messaging::Event,
 * along with their out-of-line destructors.
 */
#include "gfx/CameraEvents.h"

RTTI_DEFINE_TYPE(CameraEvent, "class CameraEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CameraPlayerEvent, "class CameraPlayerEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CameraStoreEvent, "class CameraStoreEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CameraSnapsEvent, "class CameraSnapsEvent", Messaging::Event);
RTTI_DEFINE_TYPE(CutSceneEvent, "class CutSceneEvent", Messaging::Event);

CameraEvent::~CameraEvent() = default;
CameraPlayerEvent::~CameraPlayerEvent() = default;
CameraStoreEvent::~CameraStoreEvent() = default;
CameraSnapsEvent::~CameraSnapsEvent() = default;
CutSceneEvent::~CutSceneEvent() = default;
