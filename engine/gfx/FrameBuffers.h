#pragma once

#include <array>

#include "gfx/FrameBuffer.h"

namespace Gfx
{

// FrameBuffers: the one set of frame buffers that every layer, the lighting and every post effect share,
// held by the graphics system and rebuilt by it (Graphics::ResizeFrameBuffers on start-up, a window
// resize, a change of light quality or renderization scale; the shadow buffers on a change of shadow
// resolution and by the static shadow bake). Sizes follow the scaled render size W x H: G-buffer (five
// colour attachments and depth-stencil), light buffer (W x H times the lighting scale of layer "World",
// the second attachment with mipmaps), half buffers A and B, sixteen pairs of level buffers (pair k is
// W/(8k) x H/(8k), made only while 8k is below W and H), scene buffer (two attachments and depth-stencil),
// post, scene-copy and half-size bloom buffers, and seven depth-only shadow buffers. The window frame
// buffer stands for frame buffer 0. Main thread only, with the GL context current.
class FrameBuffers
{
public:
    static constexpr unsigned scLevelPairCount = 16;
    static constexpr unsigned scDynamicPointCubes = 15;
    static constexpr unsigned scCascadeLayers = 3;

    // Rebuilds every buffer except the shadow and reflection buffers for a render size of width x height
    // and a light buffer of lightWidth x lightHeight (both already scaled and bounded by the graphics
    // system), then binds the window frame buffer.
    void Resize(unsigned width, unsigned height, unsigned lightWidth, unsigned lightHeight);
    // Rebuilds the cascade (2r x 2r, 3 layers) and the dynamic point (r x r, 15 cube maps), spot and
    // directional (r x r, 1 layer) shadow buffers.
    void ResizeDynamicShadows(unsigned resolution);
    // Rebuilds the static shadow buffers whose light count is not 0, at the given resolutions.
    void ResizeStaticShadows(unsigned points, unsigned spots, unsigned directionals, unsigned pointResolution,
                             unsigned spotResolution, unsigned directionalResolution);

    // Destroys every frame buffer of the set (the graphics system's shutdown, while the context exists).
    void DestroyAll();

    // How many level pairs a render size has: the pairs k = 1.. with 8k below both sides, at most 16.
    static unsigned CountLevelPairs(unsigned width, unsigned height);
    // The level pairs made for the current render size (the pairs beyond keep an older size).
    unsigned getLevelPairCount() const { return CountLevelPairs(mWidth, mHeight); }

    unsigned getWidth() const { return mWidth; }
    unsigned getHeight() const { return mHeight; }

    FrameBuffer mDynamicPointShadows;
    FrameBuffer mDynamicDirectionalShadows;
    FrameBuffer mDynamicSpotShadows;
    FrameBuffer mStaticPointShadows;
    FrameBuffer mStaticDirectionalShadows;
    FrameBuffer mStaticSpotShadows;
    FrameBuffer mCascadeShadows;
    FrameBuffer mReflectionBuffer;
    DefaultFrameBuffer mWindowBuffer;
    FrameBuffer mGBuffer;
    FrameBuffer mLightBuffer;
    FrameBuffer mHalfBufferA;
    FrameBuffer mHalfBufferB;
    // mLevelBuffers[k - 1] is pair k.
    std::array<std::array<FrameBuffer, 2>, scLevelPairCount> mLevelBuffers;
    FrameBuffer mSceneBuffer;
    FrameBuffer mPostBuffer;
    FrameBuffer mSceneCopyBuffer;
    FrameBuffer mBloomBuffer;

private:
    unsigned mWidth = 0;
    unsigned mHeight = 0;
};

} // namespace Gfx
