#include "gfx/lighting/GaussianBlur.h"

#include <glm/gtc/type_ptr.hpp>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/FullScreenPass.h"

namespace Gfx
{

void GaussianBlur::Initialize()
{
    mProgram = ResourceWrapper<OGLProgram>("blur_gaussian.prog", true);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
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
    if (!mpGraphics || !program || !quad)
        return in;
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();

    program->Use();
    BindColourTexture(in, 0);
    program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    program->setUniformFloat("offset", offset);

    const unsigned passes = 2 * iterations;
    for (unsigned i = 0; i < passes; ++i)
    {
        FrameBuffer& target =
            i + 1 == passes ? in : (i % 2 == 0 ? buffers.mHalfBufferA : buffers.mHalfBufferB);
        if (i > 0)
            BindColourTexture(i % 2 == 0 ? buffers.mHalfBufferB : buffers.mHalfBufferA, 0);
        target.Bind();
        target.SetViewport();
        SelectBlurDirection(i % 2);
        DrawFullScreenQuad(quad, mpGraphics);
    }
    return in;
}

} // namespace Gfx
