#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "gfx/Texture.h"
#include "platform/GLFunctions.h"

namespace Gfx
{

// FrameBuffer: one OpenGL frame-buffer object with its attachments: colour textures (RGBA16F, attachment
// i is GL_COLOR_ATTACHMENT0 + i), one depth texture (a 2D array or a cube-map array, for shadow maps) and
// one depth-stencil render buffer. Owned by the graphics system's frame-buffer set (FrameBuffers), which
// creates it, adds attachments and destroys it when the window size or a quality setting changes; render
// stages pass references to it along. Binding and viewport go through two engine-wide caches, so a
// repeated Bind or SetViewport calls nothing. The bytes of every attachment are counted in the graphics
// system's video-memory usage (kind 0 colour and depth-stencil, 2 depth arrays, 3 colour cube arrays) and
// taken off again by Destroy. Attachments may only be added between Create and Destroy. Completeness and
// GL errors are not queried. Main thread only, with the GL context current.
class FrameBuffer
{
public:
    FrameBuffer() = default;
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    // Releases the textures (their GL names); the frame-buffer and render-buffer objects go with Destroy.
    virtual ~FrameBuffer() = default;

    // Stores the size and generates the frame-buffer object.
    virtual void Create(int width, int height);
    // Binds through the cache (glBindFramebuffer only when another frame buffer is bound).
    virtual void Bind();
    virtual const glm::ivec2& getSize() const { return mSize; }

    // glViewport(0, 0, size) when the viewport cache holds another size.
    void SetViewport();
    // glClearColor(clear colour), then glClear of colour, depth and stencil.
    void Clear();

    // An RGBA16F colour texture of the frame buffer's size, linear, clamped; optionally with mipmaps.
    void AddColorAttachment(bool generateMipmaps);
    // A colour cube-map array of `layers` cube maps (reflection maps).
    void CreateColorArrayAttachment(unsigned layers);
    // The depth attachment as a 2D-array texture of `layers` layers.
    void CreateDepthArrayAttachment(unsigned layers);
    // The depth attachment as a cube-map array of `cubes` cube maps.
    void CreateDepthCubeArrayAttachment(unsigned cubes);
    // A GL_DEPTH24_STENCIL8 render buffer as depth-stencil attachment.
    void CreateDepthStencilBuffer();
    // Deletes the textures, the render buffer and the frame-buffer object (binding frame buffer 0) and
    // takes the counted bytes off the statistics. Create makes it usable again.
    void Destroy();

    GLuint getHandle() const { return mHandle; }
    GLuint getRenderBuffer() const { return mRenderBuffer; }
    std::uint32_t getCountedBytes() const { return mCountedBytes; }
    int getMemoryKind() const { return mMemoryKind; }
    std::vector<Texture>& getColorAttachments() { return mColorAttachments; }
    const std::vector<Texture>& getColorAttachments() const { return mColorAttachments; }
    // The colour texture at the index; null when there is none.
    Texture* getColorTexture(std::size_t index = 0);
    Texture& getDepthTexture() { return mDepthTexture; }
    const glm::vec4& getClearColor() const { return mClearColor; }
    void setClearColor(const glm::vec4& colour) { mClearColor = colour; }

    // The engine-wide caches. Code that binds a frame buffer directly sets the bound record (or forgets
    // it with InvalidateBinding, which makes the next Bind call OpenGL whatever it binds).
    static GLuint getBoundFrameBuffer() { return sBoundFrameBuffer; }
    static void setBoundFrameBuffer(GLuint name) { sBoundFrameBuffer = name; }
    static void InvalidateBinding() { sBoundFrameBuffer = scUnknownBinding; }
    static const glm::ivec2& getViewportCache() { return sViewport; }
    static void InvalidateViewport() { sViewport = glm::ivec2(-1); }

    // Bytes per texel of an internal format: RGBA16F 8; DEPTH_COMPONENT, RGB and DEPTH24_STENCIL8 4; else 1.
    static unsigned BytesPerTexel(GLenum internalFormat);

    // The object whose drawing the buffer keeps, for users that keep their maps from frame to frame (the
    // shadow systems): a newly created buffer has none.
    const void* getContentOwner() const { return mpContentOwner; }
    void setContentOwner(const void* owner) { mpContentOwner = owner; }

protected:
    static constexpr GLuint scUnknownBinding = 0xFFFFFFFFu;
    static void BindName(GLuint name);

private:
    // Counts width x height x bytes per texel x layers under the kind and records the kind.
    void AccountMemory(int kind, int width, int height, GLenum internalFormat, unsigned layers);
    // glDrawBuffers over every colour attachment.
    void UpdateDrawBuffers();
    // Makes a depth texture (2D array or cube-map array) of `depth` layers and attaches it.
    void CreateDepthTexture(GLenum target, unsigned depth);

    static GLuint sBoundFrameBuffer;
    static glm::ivec2 sViewport;

    GLuint mHandle = 0;
    const void* mpContentOwner = nullptr;
    GLuint mRenderBuffer = 0;
    std::uint32_t mCountedBytes = 0;
    int mMemoryKind = 0;
    glm::ivec2 mSize{0};
    std::vector<Texture> mColorAttachments;
    Texture mDepthTexture;
    glm::vec4 mClearColor{0.0f};
};

// DefaultFrameBuffer: the window's frame buffer 0. Its size is the window's current size; Create does
// nothing and it has no attachments of its own.
class DefaultFrameBuffer : public FrameBuffer
{
public:
    void Create(int, int) override {}
    void Bind() override { BindName(0); }
    const glm::ivec2& getSize() const override;
};

} // namespace Gfx
