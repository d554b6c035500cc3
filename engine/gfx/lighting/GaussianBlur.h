#pragma once

#include <glm/mat4x4.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/RenderStages.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

class FrameBuffer;
class Graphics;

// GaussianBlur: blurs a frame buffer in place with a separable filter ("blur_gaussian.prog", fragment
// subroutine 0 along x, 1 along y) over the shared half buffers A and B: each iteration is one pass in
// each direction, the passes alternate between A and B, and the last one writes back into the input.
// With 0 iterations nothing is drawn. The input may itself be half buffer B (ambient occlusion). The
// owner (the ambient occlusion) calls Initialize once, writes `iterations` and `offset` between frames
// and calls Render inside the frame. No buffer is cleared: every pass overwrites its whole target. Main
// thread only.
class GaussianBlur
{
public:
    // Assigns "blur_gaussian.prog" and "Quad" and registers the named stage "Blur".
    void Initialize();
    // Runs "Blur" on fb; returns fb, which holds the blurred image.
    FrameBuffer& Render(FrameBuffer& fb);

    RenderStages& getStages() { return mStages; }

    unsigned iterations = 2;
    float offset = 1.5f;

private:
    FrameBuffer& Blur(FrameBuffer& in);

    RenderStages mStages;
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<Mesh> mQuad;
    Graphics* mpGraphics = nullptr;
    glm::mat4 mMvMatrix{1.0f};
};

} // namespace Gfx
