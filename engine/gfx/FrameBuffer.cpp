/*
 * Implements the frame-buffer object. Create generates the GL name. Each attachment method binds
 * the buffer, allocates a texture or render buffer of its size, attaches it and adds its bytes to
 * the video-memory statistics. Destroy deletes everything and subtracts the recorded bytes.
 * Binding and viewport changes pass through two static caches shared by every frame buffer, so the
 * GL call is made only when the cached value differs; code that binds around them must update or
 * invalidate them. Textures are created on texture unit 0 through the texture binding helper, and
 * the default frame buffer takes its size from the window.
 */
#include "gfx/FrameBuffer.h"

#include "gfx/Graphics.h"
#include "platform/Window.h"

namespace Gfx
{

// Starts at 0, matching OpenGL's initial binding of the default frame buffer.
GLuint FrameBuffer::sBoundFrameBuffer = 0;
// A zero size here means the first SetViewport with a non-zero size always calls glViewport;
// InvalidateViewport's -1 forces the next call whatever the size.
glm::ivec2 FrameBuffer::sViewport{0};

namespace
{
// Adds a signed byte count under the kind. It does nothing for zero bytes or when no graphics
// system exists, so frame buffers can be built without one.
void CountBytes(int kind, std::int64_t bytes)
{
    if (bytes != 0 && ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().getVideoMemoryUsage().Add(kind, bytes);
}

// Linear filtering and edge clamping on the texture bound to `target`.
void SetLinearClamped(GLenum target, bool wrapR)
{
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (wrapR)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}
} // namespace

unsigned FrameBuffer::BytesPerTexel(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGBA16F:
        return 8;
    case GL_DEPTH_COMPONENT:
    case GL_RGB:
    case GL_DEPTH24_STENCIL8:
        return 4;
    default:
        return 1;
    }
}

void FrameBuffer::BindName(GLuint name)
{
    // Skipping the call is only correct while every bind either goes through here or updates the
    // cache.
    if (sBoundFrameBuffer == name)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    sBoundFrameBuffer = name;
}

void FrameBuffer::Create(int width, int height)
{
    mSize = glm::ivec2(width, height);
    mpContentOwner = nullptr;
    glGenFramebuffers(1, &mHandle);
}

void FrameBuffer::Bind()
{
    BindName(mHandle);
}

void FrameBuffer::SetViewport()
{
    // getSize is virtual, so for the default frame buffer this compares against the window's
    // current size.
    const glm::ivec2 size = getSize();
    if (sViewport == size)
        return;
    glViewport(0, 0, size.x, size.y);
    sViewport = size;
}

// Clears whatever frame buffer is bound at the time; this method does not bind this one.
void FrameBuffer::Clear()
{
    glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

Texture* FrameBuffer::getColorTexture(std::size_t index)
{
    return index < mColorAttachments.size() ? &mColorAttachments[index] : nullptr;
}

void FrameBuffer::AccountMemory(int kind, int width, int height, GLenum internalFormat, unsigned layers)
{
    // Example: a 1920 x 1080 RGBA16F attachment counts 1920 * 1080 * 8 = 16,588,800 bytes. The
    // product is formed in 64 bits before it is counted.
    const std::int64_t bytes =
        std::int64_t(width) * std::int64_t(height) * BytesPerTexel(internalFormat) * std::int64_t(layers);
    CountBytes(kind, bytes);
    // Destroy later subtracts this running total under mMemoryKind.
    mCountedBytes += static_cast<std::uint32_t>(bytes);
    mMemoryKind = kind;
}

void FrameBuffer::UpdateDrawBuffers()
{
    std::vector<GLenum> buffers;
    // One entry per attachment, in order, so fragment output i writes GL_COLOR_ATTACHMENT0 + i.
    for (std::size_t i = 0; i < mColorAttachments.size(); ++i)
        buffers.push_back(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
    glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

void FrameBuffer::AddColorAttachment(bool generateMipmaps)
{
    // Binding first makes glFramebufferTexture2D below attach to this object rather than whichever
    // one was bound.
    Bind();
    GLuint name = 0;
    glGenTextures(1, &name);
    Texture::BindName(0, GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, mSize.x, mSize.y, 0, GL_RGB, GL_FLOAT, nullptr);
    AccountMemory(0, mSize.x, mSize.y, GL_RGBA16F, 1);
    SetLinearClamped(GL_TEXTURE_2D, false);
    if (generateMipmaps)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The new texture's index is the current count, taken before emplace_back grows the list.
    const GLenum attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + mColorAttachments.size());
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, name, 0);
    mColorAttachments.emplace_back();
    mColorAttachments.back().Adopt(name, mSize.x, mSize.y, 0);
    // Rerun after each addition so the draw-buffer list also covers the new attachment.
    UpdateDrawBuffers();
}

void FrameBuffer::CreateColorArrayAttachment(unsigned layers)
{
    Bind();
    GLuint name = 0;
    glGenTextures(1, &name);
    Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, name);
    // Each cube map takes six layers, so 2 cube maps allocate 12.
    glTexImage3D(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_RGB, mSize.x, mSize.y, GLsizei(6 * layers), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    SetLinearClamped(GL_TEXTURE_CUBE_MAP_ARRAY, true);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP_ARRAY);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLenum attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + mColorAttachments.size());
    glFramebufferTexture(GL_FRAMEBUFFER, attachment, name, 0);
    mColorAttachments.emplace_back();
    mColorAttachments.back().Adopt(name, mSize.x, mSize.y, 0);
    UpdateDrawBuffers();
    Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    // Example: 256 x 256 with 2 cube maps counts 256 * 256 * 4 * 12 = 3,145,728 bytes under kind
    // 3.
    AccountMemory(3, mSize.x, mSize.y, GL_RGB, 6 * layers);
}

void FrameBuffer::CreateDepthTexture(GLenum target, unsigned depth)
{
    Bind();
    GLuint name = 0;
    glGenTextures(1, &name);
    Texture::BindName(0, target, name);
    // Both depth paths use glTexImage3D because the target is always an array; depth is the layer
    // count, or six per cube.
    glTexImage3D(target, 0, GL_DEPTH_COMPONENT, mSize.x, mSize.y, GLsizei(depth), 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // The R wrap is set only for cube-map arrays.
    SetLinearClamped(target, target == GL_TEXTURE_CUBE_MAP_ARRAY);
    // glFramebufferTexture attaches the whole array as a layered attachment, so a draw can choose
    // the layer per primitive.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, name, 0);
    mDepthTexture.Adopt(name, mSize.x, mSize.y, 0);
    AccountMemory(2, mSize.x, mSize.y, GL_DEPTH_COMPONENT, depth);
}

void FrameBuffer::CreateDepthArrayAttachment(unsigned layers)
{
    CreateDepthTexture(GL_TEXTURE_2D_ARRAY, layers);
}

void FrameBuffer::CreateDepthCubeArrayAttachment(unsigned cubes)
{
    CreateDepthTexture(GL_TEXTURE_CUBE_MAP_ARRAY, 6 * cubes);
}

void FrameBuffer::CreateDepthStencilBuffer()
{
    Bind();
    glGenRenderbuffers(1, &mRenderBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mSize.x, mSize.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderBuffer);
    AccountMemory(0, mSize.x, mSize.y, GL_DEPTH24_STENCIL8, 1);
}

void FrameBuffer::Destroy()
{
    mDepthTexture.Release();
    for (Texture& texture : mColorAttachments)
        texture.Release();
    mColorAttachments.clear();
    if (mRenderBuffer != 0)
        glDeleteRenderbuffers(1, &mRenderBuffer);
    mRenderBuffer = 0;
    // OpenGL may hand the deleted name out again: the cache must not take it for bound.
    if (mHandle != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sBoundFrameBuffer = 0;
        glDeleteFramebuffers(1, &mHandle);
    }
    mHandle = 0;
    // Subtracts the bytes of every attachment made since Create. A buffer never built has 0
    // counted, and CountBytes then does nothing.
    CountBytes(mMemoryKind, -static_cast<std::int64_t>(mCountedBytes));
    mCountedBytes = 0;
}

const glm::ivec2& DefaultFrameBuffer::getSize() const
{
    // The static zero vector gives the returned reference something to point to when there is no
    // window.
    static const glm::ivec2 none(0);
    return ISingleton<Window>::hasInstance() ? ISingleton<Window>::getInstance().getWindowSize() : none;
}

} // namespace Gfx
