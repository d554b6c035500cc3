#pragma once

#include <array>
#include <string>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "platform/GLFunctions.h"

namespace Gfx
{

// Texture: the content of a texture resource: one OpenGL texture with its size, the bytes its mip chain
// takes (counted under kind 1 of the graphics system's memory statistics) and its kind, which the file
// name's suffix gives ("_d" 1 diffuse, "_n" 2 normal, "_s" 3 specular, "_h" 4 height, "_e" 5 emissive,
// anything else 0) and which decides the material slot it fills.
//
// Image textures are made by the texture importer (decoded to RGBA, mip-mapped, trilinear, highest
// anisotropy); frame buffers build theirs from a default-constructed texture and hand them over by move.
// Owns its GL texture: release (and the destructor) deletes it once.
//
// Every bind of any texture goes through the engine-wide texture-unit cache (Bind, BindName), which
// remembers the GL name held by each of the 32 units so that a bind of what a unit already holds is
// skipped. Code that binds a texture without it must tell the cache (NoteBound). Releasing a texture
// clears the units that still hold its name, since OpenGL hands released names out again.
// Main thread only, with the GL context current.
class Texture : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    static constexpr int scMemoryKind = 1;
    static constexpr int scUnitCount = 32;

    Texture() = default;
    // Decodes and uploads the image at path (see Load).
    explicit Texture(const std::string& path);
    // Takes over the GL texture, kind, size, channels and bound unit; the byte count stays with neither
    // (the source keeps no GL texture, so nothing is counted twice or lost on release).
    Texture(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    // Releases the held texture, decodes the file to 8-bit RGBA and uploads it. A file that cannot be
    // decoded, or a texture OpenGL cannot make, writes one "ERROR Texture::Load: " line to standard
    // output and leaves GL name 0.
    void Load(const std::string& path);
    // Uploads width x height RGBA pixels as a mip-mapped 2D texture bound on unit 0.
    void Create(const unsigned char* pixels, int width, int height, int channels);
    // Deletes the GL texture (once) and takes its bytes off the statistics.
    virtual void Release();
    // 4 x the texels of every level larger than 2 x 2: the bytes the mip chain is counted with.
    unsigned ComputeByteSize() const;

    // Binds on the unit through the cache (nothing is called when the unit already holds it).
    void Bind(int unit, GLenum target = GL_TEXTURE_2D)
    {
        if (unit < 0 || unit >= scUnitCount || sBoundTextures[unit] == mHandle)
            return;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(target, mHandle);
        sBoundTextures[unit] = mHandle;
        mBoundUnit = unit;
    }
    // The same for a GL texture that no Texture object holds (atlas, frame-buffer and noise textures).
    static void BindName(int unit, GLenum target, GLuint name);
    // Records that `name` was bound on the active unit by a direct glBindTexture.
    static void NoteBound(GLuint name);
    // Forgets every unit that holds `name` (its texture was deleted).
    static void ForgetName(GLuint name);
    // Unbinds 2D, 2D-array and cube-map-array textures from every unit and empties the cache.
    static void UnbindAll();
    // The GL name the cache holds for the unit (0 for a unit out of range).
    static GLuint getBoundTexture(int unit);

    // The kind of a file name by its suffix (0 for a name too short to have one).
    static int KindOfPath(const std::string& path);

    GLuint getHandle() const { return mHandle; }
    unsigned getByteSize() const { return mBytes; }
    GLenum getFormat() const { return mFormat; }
    int getKind() const { return mKind; }
    void setKind(int kind) { mKind = kind; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getChannels() const { return mChannels; }
    int getBoundUnit() const { return mBoundUnit; }

    // Adopts a GL texture made elsewhere (the sky box), counting `bytes` for it.
    void Adopt(GLuint handle, int width, int height, unsigned bytes);

private:
    static std::array<GLuint, scUnitCount> sBoundTextures;

    GLuint mHandle = 0;
    unsigned mBytes = 0;
    GLenum mFormat = 0;
    int mKind = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mChannels = 0;
    int mBoundUnit = 0;
};

// The engine-wide form of Texture::UnbindAll, called when shadow frame buffers are rebuilt.
inline void UnbindAllTextures()
{
    Texture::UnbindAll();
}

} // namespace Gfx
