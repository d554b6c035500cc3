#pragma once

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// Texture: the content of a texture resource: its OpenGL texture name and size. Owns the OpenGL texture
// (deleted with the object). Main thread only.
class Texture : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    unsigned getHandle() const { return mHandle; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }

private:
    unsigned mHandle = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Gfx
