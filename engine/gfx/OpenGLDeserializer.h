#pragma once

#include "core/ISingleton.h"
#include "core/RTTI.h"

namespace Gfx
{

// OpenGLDeserializer: reads texture parameters (the "TexParameteri" and "TexParameterfv" entries of a
// texture's metadata) into OpenGL values. Created by Gfx::Graphics::Initialize and shut down with it.
// Main thread only.
class OpenGLDeserializer : public ISingleton<OpenGLDeserializer>
{
public:
    RTTI_DECLARE_TYPE;

    ~OpenGLDeserializer() override;
};

} // namespace Gfx
