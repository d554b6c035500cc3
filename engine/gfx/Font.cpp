#include "gfx/Font.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Font, "class Gfx::Font", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Font, "class Gfx::Font");
