#pragma once

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// OGLShader: the content of a shader resource (".vert", ".frag", ".geom"). Compiling is not in place yet: the
// importer gives no content.
class OGLShader : public IBase
{
public:
    RTTI_DECLARE_TYPE;
};

} // namespace Gfx
