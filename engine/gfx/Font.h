#pragma once

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// Font: the content of a font resource (".TTF"). Glyph loading is not in place yet: the importer gives no
// content.
class Font : public IBase
{
public:
    RTTI_DECLARE_TYPE;
};

} // namespace Gfx
