/*
 * Defines the runtime type records JsonResource needs as content, as a resource and as a
 * persistable import type.
 */
#include "world/JsonResource.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(JsonResource, "class JsonResource", IBase);
RESOURCE_DEFINE_TYPES(JsonResource, "class JsonResource");
RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(JsonResource, "class JsonResource");
