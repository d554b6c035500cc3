/*
 * Creates, tracks and releases OpenGL textures, and keeps a static record of the name bound on
 * each texture unit. Load decodes a file with stb_image and Create uploads it with mipmaps,
 * trilinear filtering and anisotropic filtering where allowed. Create and Adopt add the texture's
 * byte size to the graphics system's video-memory statistics; Release and the move constructor
 * take it back off. Bind, BindName, NoteBound, ForgetName and UnbindAll all read or write
 * sBoundTextures, so a bind is skipped when the unit already holds that name. Every delete passes
 * through ForgetName, so a recycled name is not mistaken for one already bound.
 */
#include "gfx/Texture.h"

#include <cstring>
#include <iostream>
#include <memory>

#include <SDL_video.h>
#include <stb_image.h>

#include "core/Console.h"
#include "gfx/Graphics.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Texture, "class Gfx::Texture", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Texture, "class Gfx::Texture");

namespace Gfx
{

// Zero-initialised, so every unit starts out holding no texture.
std::array<GLuint, Texture::scUnitCount> Texture::sBoundTextures{};

namespace
{
struct ImageDeleter
{
    // Lets unique_ptr hand the decoded pixels back to stb_image's allocator on every return path
    // of Load.
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

void CountTextureBytes(std::int64_t bytes)
{
    // Zero changes are skipped, and without a graphics system no statistics are kept.
    if (bytes != 0 && ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().getVideoMemoryUsage().Add(Texture::scMemoryKind, bytes);
}

// The anisotropic-filtering extension is present on every driver the game targets, but a driver
// without it would raise an error on each texture; it is asked for first.
bool HasAnisotropicFiltering()
{
    return SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") == SDL_TRUE ||
           SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic") == SDL_TRUE;
}

// Mesa's software rasteriser computes non-finite texture derivatives on some pixels beside triangle
// edges, and its anisotropic sampler then loops for minutes on them: the frame freezes. There (and
// where it costs a software renderer most) textures keep plain trilinear filtering.
bool isSoftwareRasteriser()
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer && std::strstr(reinterpret_cast<const char*>(renderer), "llvmpipe") != nullptr;
}

// The anisotropy new textures get: the driver's largest, 1 where it has none or is the software
// rasteriser.
GLfloat TextureAnisotropy()
{
    // The extension check comes first because querying GL_MAX_TEXTURE_MAX_ANISOTROPY without the
    // extension raises a GL error.
    if (!HasAnisotropicFiltering())
        return 1.0f;
    if (isSoftwareRasteriser())
    {
        // This is a function-local static, so the notice is written once per run rather than for
        // each texture.
        static bool told = false;
        if (!told)
            detail::LogLine("Gfx::Texture: anisotropic filtering is off on the llvmpipe rasteriser.");
        told = true;
        return 1.0f;
    }
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    return anisotropy;
}
} // namespace

Texture::Texture(const std::string& path)
{
    Load(path);
}

Texture::Texture(Texture&& other) noexcept
    : mHandle(other.mHandle), mKind(other.mKind), mWidth(other.mWidth), mHeight(other.mHeight),
      mChannels(other.mChannels), mBoundUnit(other.mBoundUnit)
{
    // The source's bytes leave the statistics with it: this texture is counted by whoever made it.
    CountTextureBytes(-static_cast<std::int64_t>(other.mBytes));
    // Zeroing the source's handle makes its destructor's Release do nothing, so the GL texture is
    // deleted once, by this object.
    other.mBytes = 0;
    other.mHandle = 0;
    other.mWidth = 0;
    other.mHeight = 0;
    other.mChannels = 0;
}

Texture::~Texture()
{
    Texture::Release();
}

void Texture::Load(const std::string& path)
{
    // Releasing first means reloading into the same object neither leaks the old texture nor
    // leaves its bytes counted.
    Release();
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<unsigned char, ImageDeleter> pixels(
        stbi_load(path.c_str(), &width, &height, &channels, 4));
    if (!pixels)
    {
        std::cout << "ERROR Texture::Load: "
                  << "stbi_load with parameter (\"" << path << "\") :"
                  << "could not load the texture" << std::endl;
        return;
    }
    Create(pixels.get(), width, height, channels);
    if (mHandle == 0)
    {
        std::cout << "ERROR Texture::Load: "
                  << "(\"" << path << "\") :"
                  << "OpenGL could not create a texture" << std::endl;
        return;
    }
    // A path without a known suffix keeps any kind set earlier through setKind.
    const int kind = KindOfPath(path);
    if (kind != 0)
        mKind = kind;
}

void Texture::Create(const unsigned char* pixels, int width, int height, int channels)
{
    glGenTextures(1, &mHandle);
    if (mHandle == 0)
    {
        detail::LogWarning("Gfx::Texture::Load", "OpenGL could not generate a texture.");
        return; // nothing to upload into: a texture on name 0 would change the default texture
    }
    mWidth = width;
    mHeight = height;
    mChannels = channels;
    mFormat = GL_RGBA;
    // Binding on unit 0 through the cache keeps sBoundTextures correct, and the parameter and
    // upload calls below act on whatever is bound.
    Bind(0);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (const GLfloat anisotropy = TextureAnisotropy(); anisotropy > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The min filter samples mip levels, so the texture needs the generated chain to be complete.
    glGenerateMipmap(GL_TEXTURE_2D);

    mBytes = ComputeByteSize();
    CountTextureBytes(mBytes);
}

void Texture::Release()
{
    if (mHandle != 0)
    {
        // With no current context the GL delete is skipped, but the cache entry and byte count are
        // still cleared, leaving the object empty.
        if (HasCurrentGLContext())
            glDeleteTextures(1, &mHandle);
        ForgetName(mHandle);
        CountTextureBytes(-static_cast<std::int64_t>(mBytes));
        mBytes = 0;
    }
    mHandle = 0;
    mWidth = 0;
    mHeight = 0;
    mChannels = 0;
}

unsigned Texture::ComputeByteSize() const
{
    unsigned sum = 0;
    int w = mWidth;
    int h = mHeight;
    // Example: 256 x 256 sums 256², 128² and so on down to 4², giving 87376 texels and 349504
    // bytes; the 2 x 2 and 1 x 1 levels are not counted.
    while (w > 2 || h > 2)
    {
        sum += static_cast<unsigned>(w) * static_cast<unsigned>(h);
        w /= 2;
        h /= 2;
    }
    return 4 * sum;
}

void Texture::Adopt(GLuint handle, int width, int height, unsigned bytes)
{
    // Any texture already held is released and uncounted before the new handle is taken over.
    Release();
    mHandle = handle;
    mWidth = width;
    mHeight = height;
    mChannels = 4;
    mFormat = GL_RGBA;
    mBytes = bytes;
    CountTextureBytes(mBytes);
}

void Texture::BindName(int unit, GLenum target, GLuint name)
{
    // Units out of range are ignored, and a name the unit already holds costs no GL call, whatever
    // the target.
    if (unit < 0 || unit >= scUnitCount || sBoundTextures[unit] == name)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, name);
    sBoundTextures[unit] = name;
}

void Texture::NoteBound(GLuint name)
{
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Only the active unit is updated, so the bind must be recorded before the caller switches
    // units.
    const int unit = active - GL_TEXTURE0;
    if (unit >= 0 && unit < scUnitCount)
        sBoundTextures[unit] = name;
}

void Texture::ForgetName(GLuint name)
{
    // Every unit holding the name is cleared, since one texture may sit on several units.
    for (GLuint& bound : sBoundTextures)
        if (bound == name)
            bound = 0;
}

void Texture::UnbindAll()
{
    for (int unit = 0; unit < scUnitCount; ++unit)
    {
        for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY})
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(target, 0);
        }
        sBoundTextures[unit] = 0;
    }
    sBoundTextures.fill(0);
}

GLuint Texture::getBoundTexture(int unit)
{
    return unit >= 0 && unit < scUnitCount ? sBoundTextures[unit] : 0;
}

int Texture::KindOfPath(const std::string& path)
{
    // Example: "wall_n.png" has size 10, so the two characters from index 4 are "_n", giving 2;
    // the test assumes a four-character extension including the dot.
    if (path.size() < 6)
        return 0;
    const std::string suffix = path.substr(path.size() - 6, 2);
    if (suffix == "_n")
        return 2;
    if (suffix == "_s")
        return 3;
    if (suffix == "_e")
        return 5;
    if (suffix == "_h")
        return 4;
    if (suffix == "_d")
        return 1;
    return 0;
}

} // namespace Gfx
