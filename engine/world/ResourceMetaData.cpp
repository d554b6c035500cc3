/*
 * Defines the runtime type records ResourceMetaData needs as content, as a resource and as a
 * persistable import type.
 */
#include "world/ResourceMetaData.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(ResourceMetaData, "class ResourceMetaData", IBase);
RESOURCE_DEFINE_TYPES(ResourceMetaData, "class ResourceMetaData");
RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(ResourceMetaData, "class ResourceMetaData");
