/*
 * Runs the last colour pass of a layer and measures how bright a buffer is. Initialize must run
 * before Render, since it loads the two correction programs and the quad and stores the matrix
 * that Render uploads. Render picks a program, sets the render states, sends the parameters
 * through UploadUniforms, binds the first colour texture of in to unit 0 and draws into out.
 * UploadUniforms is public so that another program can receive the same parameters.
 * ComputeAverageBrightness reads back one pixel per glReadPixels call, and each read waits for the
 * GPU to finish.
 */
#include "gfx/lighting/ColorCorrection.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "gfx/FrameBuffer.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/FullScreenPass.h"

namespace Gfx
{

void ColorCorrection::Initialize()
{
    mProgram = ResourceWrapper<OGLProgram>("color_correction.prog", true);
    mSameSizeProgram = ResourceWrapper<OGLProgram>("color_correction_same_size.prog", false);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
    mMvMatrix = FullScreenQuadMatrix();
}

void ColorCorrection::Render(FrameBuffer& in, FrameBuffer& out, bool blend)
{
    // Without the graphics singleton the render states stay as they were and the draw is not
    // counted, but the pass still draws.
    Graphics* graphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    if (graphics)
    {
        graphics->EnableDepthTesting(false);
        graphics->SetCullState(Graphics::CULL_BACK);
        graphics->EnableBlending(blend, Graphics::ALPHA);
    }

    // An image of the target's size is read texel for texel (the same values as sampled at the centres).
    OGLProgram* program = mProgram.get();
    // The same-size program is used only when it exists and both sizes match exactly. In every
    // other case the sampling program draws.
    if (OGLProgram* sameSize = mSameSizeProgram.get(); sameSize && in.getSize() == out.getSize())
        program = sameSize;
    if (program)
    {
        program->Use();
        program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
        UploadUniforms(*program);
    }
    // If in has no first colour attachment, unit 0 keeps whatever texture was bound to it before.
    if (Texture* colour = in.getColorTexture(0))
        colour->Bind(0);

    out.Bind();
    out.SetViewport();
    // Without any program nothing is drawn, yet out is still bound and its viewport is set.
    if (program)
        DrawFullScreenQuad(mQuad.get(), graphics);
}

void ColorCorrection::UploadUniforms(OGLProgram& program) const
{
    program.setUniformInt("enable", enable ? 1 : 0);
    program.setUniformFloat("exposure", exposure);
    program.setUniformFloat("gamma", gamma);
    program.setUniformVec3("tone", tone.r, tone.g, tone.b);
    program.setUniformFloat("A", A);
    program.setUniformFloat("B", B);
    program.setUniformFloat("C", C);
    program.setUniformFloat("D", D);
    program.setUniformFloat("E", E);
    program.setUniformFloat("F", F);
    program.setUniformFloat("W", W);
}

float ColorCorrection::ComputeAverageBrightness(FrameBuffer& fb)
{
    // fb is bound so that glReadPixels reads from it, and it stays bound afterwards.
    fb.Bind();
    const glm::ivec2 size = fb.getSize();
    const unsigned width = size.x > 0 ? unsigned(size.x) : 0u;
    const unsigned height = size.y > 0 ? unsigned(size.y) : 0u;
    // Below 25 pixels a side the grid would not advance: it steps one pixel then.
    const unsigned stepX = width / 25 > 0 ? width / 25 : 1;
    const unsigned stepY = height / 25 > 0 ? height / 25 : 1;

    float sum = 0.0f;
    for (unsigned x = 0; x < width; x += stepX)
        for (unsigned y = 0; y < height; y += stepY)
        {
            float pixel[4] = {};
            glReadPixels(GLint(x), GLint(y), 1, 1, GL_RGBA, GL_FLOAT, pixel);
            const float luminance = 0.2126f * pixel[0] + 0.7152f * pixel[1] + 0.0722f * pixel[2];
            if (!std::isnan(luminance))
                sum += luminance;
        }
    // The divisor is the whole number of steps along each side, for example 25 × 25 = 625. An
    // empty buffer returns 0 instead of dividing by zero.
    const unsigned samples = (height / stepY) * (width / stepX);
    const float average = samples > 0 ? sum / float(samples) : 0.0f;
    detail::AsynchronousPrint(true) << average;
    return average;
}

} // namespace Gfx
