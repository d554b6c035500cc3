#include "gfx/OGLProgram.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::OGLProgram, "class Gfx::OGLProgram", IBase);
RESOURCE_DEFINE_TYPES(Gfx::OGLProgram, "class Gfx::OGLProgram");
