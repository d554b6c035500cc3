#include "gfx/OGLShader.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::OGLShader, "class Gfx::OGLShader", IBase);
RESOURCE_DEFINE_TYPES(Gfx::OGLShader, "class Gfx::OGLShader");
