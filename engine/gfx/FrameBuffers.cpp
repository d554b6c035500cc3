/*
 * Builds the shared frame-buffer set from sizes the graphics system passes in. Make creates a
 * buffer with a number of plain colour attachments and a clear colour. It does not destroy first,
 * so each rebuild destroys a buffer before making it again. The shadow helpers rebuild square
 * depth-only buffers. Resize handles the screen-sized buffers, the two shadow methods handle the
 * depth buffers, and DestroyAll tears the whole set down.
 */
#include "gfx/FrameBuffers.h"

namespace Gfx
{

namespace
{
// Clear colours: transparent black for most buffers, and transparent white for the half buffers.
const glm::vec4 scTransparent(0.0f);
const glm::vec4 scWhiteTransparent(1.0f, 1.0f, 1.0f, 0.0f);

void Make(FrameBuffer& buffer, unsigned width, unsigned height, unsigned colours, const glm::vec4& clear)
{
    buffer.Create(int(width), int(height));
    for (unsigned i = 0; i < colours; ++i)
        buffer.AddColorAttachment(false);
    buffer.setClearColor(clear);
}

// Shadow maps are depth only: no colour is drawn or read.
void NoColour(FrameBuffer& buffer)
{
    // glDrawBuffer and glReadBuffer act on the bound frame buffer, so it is bound first; the
    // second Bind finds the cache already set and calls nothing.
    buffer.Bind();
    glDrawBuffer(GL_NONE);
    buffer.Bind();
    glReadBuffer(GL_NONE);
}

void MakeDepthArray(FrameBuffer& buffer, unsigned size, unsigned layers)
{
    // Destroy comes before Create, since Create generates a new name without deleting the old one.
    buffer.Destroy();
    buffer.Create(int(size), int(size));
    buffer.CreateDepthArrayAttachment(layers);
    NoColour(buffer);
}

void MakeDepthCubeArray(FrameBuffer& buffer, unsigned size, unsigned cubes)
{
    buffer.Destroy();
    buffer.Create(int(size), int(size));
    buffer.CreateDepthCubeArrayAttachment(cubes);
    NoColour(buffer);
}
} // namespace

unsigned FrameBuffers::CountLevelPairs(unsigned width, unsigned height)
{
    unsigned pairs = 0;
    // Example: 100 x 60 gives 7 pairs. 8k stays below 60 up to k = 7 (56), and k = 8 (64) ends the
    // loop; pair 7 is then 100/56 x 60/56 = 1 x 1.
    while (pairs < scLevelPairCount && 8 * (pairs + 1) < width && 8 * (pairs + 1) < height)
        ++pairs;
    return pairs;
}

void FrameBuffers::DestroyAll()
{
    for (FrameBuffer* buffer : {&mDynamicPointShadows, &mDynamicDirectionalShadows, &mDynamicSpotShadows,
                                &mStaticPointShadows, &mStaticDirectionalShadows, &mStaticSpotShadows,
                                &mCascadeShadows, &mReflectionBuffer, &mGBuffer, &mLightBuffer, &mHalfBufferA,
                                &mHalfBufferB, &mSceneBuffer, &mPostBuffer, &mSceneCopyBuffer, &mBloomBuffer})
        buffer->Destroy();
    for (auto& pair : mLevelBuffers)
        for (FrameBuffer& buffer : pair)
            buffer.Destroy();
    // The zero size makes getLevelPairCount return 0 afterwards.
    mWidth = mHeight = 0;
}

void FrameBuffers::Resize(unsigned width, unsigned height, unsigned lightWidth, unsigned lightHeight)
{
    // The level buffers are not in this list. Only the pairs used at the new size are destroyed
    // and rebuilt below; the rest keep their older buffers.
    for (FrameBuffer* buffer : {&mGBuffer, &mHalfBufferA, &mHalfBufferB, &mSceneBuffer, &mPostBuffer,
                                &mSceneCopyBuffer, &mLightBuffer, &mBloomBuffer})
        buffer->Destroy();
    mWidth = width;
    mHeight = height;

    Make(mGBuffer, width, height, 5, scTransparent);
    mGBuffer.CreateDepthStencilBuffer();

    // The light buffer has its own size, and only its second attachment gets mipmaps.
    mLightBuffer.Create(int(lightWidth), int(lightHeight));
    mLightBuffer.AddColorAttachment(false);
    mLightBuffer.AddColorAttachment(true);
    mLightBuffer.setClearColor(scTransparent);

    // These are integer halves, so a width of 1919 gives 959.
    Make(mHalfBufferA, width / 2, height / 2, 1, scWhiteTransparent);
    Make(mHalfBufferB, width / 2, height / 2, 1, scWhiteTransparent);

    const unsigned pairs = CountLevelPairs(width, height);
    for (unsigned k = 1; k <= pairs; ++k)
        for (FrameBuffer& buffer : mLevelBuffers[k - 1])
        {
            buffer.Destroy();
            Make(buffer, width / (8 * k), height / (8 * k), 1, scTransparent);
        }

    Make(mSceneBuffer, width, height, 2, scTransparent);
    mSceneBuffer.CreateDepthStencilBuffer();
    Make(mPostBuffer, width, height, 1, scTransparent);
    Make(mSceneCopyBuffer, width, height, 1, scTransparent);
    Make(mBloomBuffer, width / 2, height / 2, 1, scTransparent);

    // The window clears to opaque black. Binding it last leaves frame buffer 0 bound and recorded
    // in the cache after the rebuild.
    mWindowBuffer.setClearColor(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    mWindowBuffer.Bind();
}

void FrameBuffers::ResizeDynamicShadows(unsigned resolution)
{
    // The cascade buffer is twice the resolution per side: 1024 gives 2048 x 2048 with 3 layers.
    MakeDepthArray(mCascadeShadows, 2 * resolution, scCascadeLayers);
    MakeDepthCubeArray(mDynamicPointShadows, resolution, scDynamicPointCubes);
    MakeDepthArray(mDynamicSpotShadows, resolution, 1);
    MakeDepthArray(mDynamicDirectionalShadows, resolution, 1);
    UnbindAllTextures();
}

void FrameBuffers::ResizeStaticShadows(unsigned points, unsigned spots, unsigned directionals,
                                       unsigned pointResolution, unsigned spotResolution,
                                       unsigned directionalResolution)
{
    // A zero count leaves that buffer as it was, whether empty or from an earlier build.
    if (points != 0)
        MakeDepthCubeArray(mStaticPointShadows, pointResolution, points);
    if (spots != 0)
        MakeDepthArray(mStaticSpotShadows, spotResolution, spots);
    if (directionals != 0)
        MakeDepthArray(mStaticDirectionalShadows, directionalResolution, directionals);
    UnbindAllTextures();
}

} // namespace Gfx
