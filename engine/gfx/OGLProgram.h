#pragma once

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// OGLProgram: the content of a shader program resource (".prog"). Linking is not in place yet: the importer
// gives no content.
class OGLProgram : public IBase
{
public:
    RTTI_DECLARE_TYPE;
};

} // namespace Gfx
