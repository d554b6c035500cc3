#pragma once

#include <vector>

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

    // Whether iterations may be drawn as one pass in each direction (on by default; tests compare both).
    void setComposed(bool composed) { mbComposed = composed; }

    // The kernel of `iterations` passes in one direction at `offset` as weights at 0, 1, 2 ... texels
    // (the same on both sides), trimmed and summing to 1; empty when it reaches beyond scMaxRadius texels
    // or iterations is 0.
    static std::vector<float> ComposedKernel(unsigned iterations, float offset);
    static constexpr unsigned scMaxRadius = 31;

    unsigned iterations = 2;
    float offset = 1.5f;

private:
    FrameBuffer& Blur(FrameBuffer& in);
    // Draws the composed passes into A and back into in; false when this blur cannot be composed.
    bool BlurComposed(FrameBuffer& in);

    RenderStages mStages;
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<OGLProgram> mComposedProgram;
    ResourceWrapper<Mesh> mQuad;
    Graphics* mpGraphics = nullptr;
    glm::mat4 mMvMatrix{1.0f};
    bool mbComposed = true;
    // The kernel for the iterations and offset it was made for.
    std::vector<float> mKernel;
    unsigned mKernelIterations = 0;
    float mKernelOffset = 0.0f;
};

} // namespace Gfx
