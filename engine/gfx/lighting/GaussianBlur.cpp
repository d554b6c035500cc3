/*
 * Blurs a buffer in place in one of two ways. The plain way runs alternating one-direction passes
 * through the shared half buffers. The composed way, when it can be used, draws one wide pass per
 * direction with a kernel computed on the CPU. ComposedKernel convolves the shader's nine-tap pass
 * with itself `iterations` times, trims the light tails and folds both sides into one half.
 * BlurComposed caches that kernel for the current iterations and offset, and it reports failure
 * when the kernel is empty or the buffers do not fit. Blur, the registered stage, tries the
 * composed way first and otherwise runs 2 × iterations passes.
 */
#include "gfx/lighting/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/FullScreenPass.h"

namespace Gfx
{

namespace
{
// The taps of blur_gaussian.frag: the texel itself, then 1 to 4 times the offset on each side.
constexpr float scTapWeights[5] = {0.227027f, 0.1945946f, 0.1216216f, 0.054054f, 0.016216f};
// The composed kernel drops tails that together weigh less than this.
constexpr double scTrimmedWeight = 1.0 / 1024.0;
// Uniform locations of blur_gaussian_composed.frag.
constexpr GLint scRadiusLocation = 20;
constexpr GLint scWeightsLocation = 21;
} // namespace

std::vector<float> GaussianBlur::ComposedKernel(unsigned iterations, float offset)
{
    // Taps beyond the widest kernel (or an offset that is no number) are never composed.
    if (iterations == 0 || !(std::abs(offset) * 4.0f <= float(scMaxRadius)))
        return {};
    // One pass: each tap falls between two texels, which the linear filter weighs by its distance.
    std::map<int, double> pass;
    // Example: a tap at -1.5 gives half its weight to -2 and half to -1, and a tap at 3.0 gives
    // all of it to 3 plus a zero entry at 4.
    const auto addTap = [&pass](double at, double weight)
    {
        const double below = std::floor(at);
        pass[int(below)] += weight * (1.0 - (at - below));
        pass[int(below) + 1] += weight * (at - below);
    };
    addTap(0.0, scTapWeights[0]);
    for (int i = 1; i < 5; ++i)
    {
        addTap(double(offset) * i, scTapWeights[i]);
        addTap(-double(offset) * i, scTapWeights[i]);
    }
    // The kernel is symmetric; the radius kept is the one whose outer texels weigh more than the trimmed
    // share. It only grows with the iterations, so a kernel already too wide ends the work.
    double trimmed = 0.0;
    int radius = 0;
    const auto trim = [&trimmed, &radius](const std::map<int, double>& kernel)
    {
        const auto weightAt = [&kernel](int at)
        {
            const auto found = kernel.find(at);
            return found == kernel.end() ? 0.0 : found->second;
        };
        // The starting radius is the farthest key, even when that key carries no weight. For one
        // pass at offset 1.5 it is 7. It is trimmed to 6, because ±7 hold nothing and ±6 hold
        // about 0.032 together, which is above 1/1024.
        radius = std::max(-kernel.begin()->first, kernel.rbegin()->first);
        trimmed = 0.0;
        while (radius > 0 && trimmed + weightAt(radius) + weightAt(-radius) < scTrimmedWeight)
        {
            trimmed += weightAt(radius) + weightAt(-radius);
            --radius;
        }
        return radius <= int(scMaxRadius);
    };
    std::map<int, double> kernel = pass;
    if (!trim(kernel))
        return {};
    // Each further iteration convolves the kernel with the single pass, just as stacked passes do
    // on the GPU.
    for (unsigned n = 1; n < iterations; ++n)
    {
        std::map<int, double> next;
        for (const auto& [at, weight] : kernel)
            for (const auto& [tap, tapWeight] : pass)
                next[at + tap] += weight * tapWeight;
        kernel.swap(next);
        if (!trim(kernel))
            return {};
    }
    std::vector<float> half(std::size_t(radius) + 1);
    const double kept = 1.0 - trimmed;
    for (const auto& [at, weight] : kernel)
        if (std::abs(at) <= radius)
            half[std::size_t(std::abs(at))] += float((at == 0 ? 1.0 : 0.5) * weight / kept);
    return half;
}

void GaussianBlur::Initialize()
{
    mProgram = ResourceWrapper<OGLProgram>("blur_gaussian.prog", true);
    mComposedProgram = ResourceWrapper<OGLProgram>("blur_gaussian_composed.prog", true);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
    // Without the graphics singleton, Blur returns its input unblurred.
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mMvMatrix = FullScreenQuadMatrix();
    mStages.setOwner(this, mpGraphics);
    mStages.AddNamedStage(&GaussianBlur::Blur, "Blur", false, false, false, Graphics::CULL_BACK);
}

FrameBuffer& GaussianBlur::Render(FrameBuffer& fb)
{
    return mStages.RenderStage("Blur", fb);
}

FrameBuffer& GaussianBlur::Blur(FrameBuffer& in)
{
    OGLProgram* program = mProgram.get();
    const Mesh* quad = mQuad.get();
    // A missing program, quad or graphics singleton leaves in untouched.
    if (!mpGraphics || !program || !quad)
        return in;
    if (BlurComposed(in))
        return in;
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();

    program->Use();
    BindColourTexture(in, 0);
    program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    program->setUniformFloat("offset", offset);

    // Example: 2 iterations run in → A (x), A → B (y), B → A (x), A → in (y). A single iteration
    // runs in → A and A → in.
    const unsigned passes = 2 * iterations;
    for (unsigned i = 0; i < passes; ++i)
    {
        FrameBuffer& target =
            i + 1 == passes ? in : (i % 2 == 0 ? buffers.mHalfBufferA : buffers.mHalfBufferB);
        // Each later pass reads the previous pass's target. Pass 0 reads in, which was bound
        // above.
        if (i > 0)
            BindColourTexture(i % 2 == 0 ? buffers.mHalfBufferB : buffers.mHalfBufferA, 0);
        target.Bind();
        target.SetViewport();
        SelectBlurDirection(i % 2);
        DrawFullScreenQuad(quad, mpGraphics);
    }
    return in;
}

bool GaussianBlur::BlurComposed(FrameBuffer& in)
{
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    OGLProgram* program = mbComposed ? mComposedProgram.get() : nullptr;
    // A is the intermediate of the composed way, so it cannot also be the input. A single
    // iteration, or an input whose size differs from A, falls back to the plain passes.
    if (!program || program->getHandle() == 0 || iterations < 2 ||
        in.getSize() != buffers.mHalfBufferA.getSize() || &in == &buffers.mHalfBufferA)
        return false;
    // The kernel is rebuilt only when iterations or offset differ from the values it was last
    // built for.
    if (mKernelIterations != iterations || mKernelOffset != offset)
    {
        mKernel = ComposedKernel(iterations, offset);
        mKernelIterations = iterations;
        mKernelOffset = offset;
    }
    if (mKernel.empty())
        return false;

    program->Use();
    program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    // The radius is the number of weights beyond the centre: 7 weights reach 6 texels to each
    // side.
    glUniform1i(scRadiusLocation, GLint(mKernel.size() - 1));
    glUniform1fv(scWeightsLocation, GLsizei(mKernel.size()), mKernel.data());
    BindColourTexture(in, 0);
    buffers.mHalfBufferA.Bind();
    buffers.mHalfBufferA.SetViewport();
    SelectBlurDirection(0);
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    BindColourTexture(buffers.mHalfBufferA, 0);
    in.Bind();
    in.SetViewport();
    SelectBlurDirection(1);
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    return true;
}

} // namespace Gfx
