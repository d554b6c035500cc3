#include "gfx/lighting/ProgressiveBlur.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/FullScreenPass.h"

namespace Gfx
{

namespace
{
// The compute programs' local size, and the most work groups a dispatch that shares out one pass's texels
// uses: a software rasteriser runs each group on one of its threads and pays for every group it starts,
// so a few groups that loop over many texels each beat one group for each block of texels.
constexpr int scGroupSize = 256;
constexpr int scSpreadGroups = 8;

// Work groups for a dispatch over `texels`: one a group's size of texels, at most scSpreadGroups.
GLuint SpreadGroups(int texels)
{
    return GLuint(std::clamp((texels + scGroupSize - 1) / scGroupSize, 1, scSpreadGroups));
}

// Binds, clears and sizes the viewport of a pass target.
void Target(FrameBuffer& buffer)
{
    buffer.Bind();
    buffer.Clear();
    buffer.SetViewport();
}
} // namespace

unsigned ProgressiveBlur::UsableLevels(unsigned levels, unsigned pairs)
{
    // Level 0 is the half-size image; level k > 0 is pair k.
    const unsigned wanted = std::clamp(levels, 1u, FrameBuffers::scLevelPairCount);
    return std::min(wanted, pairs + 1);
}

void ProgressiveBlur::Initialize()
{
    mBlurProgram = ResourceWrapper<OGLProgram>("blur_gaussian.prog", true);
    mAddProgram = ResourceWrapper<OGLProgram>("add_blur_levels.prog", true);
    mLevelsProgram = ResourceWrapper<OGLProgram>("progressive_blur_levels.prog", true);
    mSumProgram = ResourceWrapper<OGLProgram>("progressive_blur_sum.prog", true);
    mAddSumProgram = ResourceWrapper<OGLProgram>("add_blur_sum.prog", true);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mMvMatrix = FullScreenQuadMatrix();
    mStages.setOwner(this, mpGraphics);
    mStages.AddNamedStage(&ProgressiveBlur::BlurLevels, "Progressive Blur", false, false, false,
                          Graphics::CULL_BACK);
}

FrameBuffer& ProgressiveBlur::Render(FrameBuffer& fb)
{
    return mStages.RenderStage("Progressive Blur", fb);
}

FrameBuffer& ProgressiveBlur::BlurLevels(FrameBuffer& in)
{
    OGLProgram* blur = mBlurProgram.get();
    OGLProgram* add = mAddProgram.get();
    const Mesh* quad = mQuad.get();
    if (!mpGraphics || !blur || !add || !quad)
        return in;
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    const unsigned used = UsableLevels(levels, buffers.getLevelPairCount());

    blur->Use();
    BindColourTexture(in, 0, source_attachment);
    blur->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    blur->setUniformFloat("offset", offset);

    Target(buffers.mHalfBufferA);
    SelectBlurDirection(0);
    DrawFullScreenQuad(quad, mpGraphics);
    Target(buffers.mHalfBufferB);
    BindColourTexture(buffers.mHalfBufferA, 0);
    SelectBlurDirection(1);
    DrawFullScreenQuad(quad, mpGraphics);
    BindColourTexture(buffers.mHalfBufferB, 0);

    // Each level blurs the previous one once in each direction at the next smaller size.
    const bool atOnce = used > 1 && DrawLevelsAtOnce(buffers, used);
    for (unsigned i = 0; !atOnce && i + 2 < 2 * used; ++i)
    {
        FrameBuffer& target = buffers.mLevelBuffers[i / 2][i % 2];
        Target(target);
        SelectBlurDirection(i % 2);
        DrawFullScreenQuad(quad, mpGraphics);
        BindColourTexture(target, 0);
    }

    // The composite sums units 0 to used - 1: B and the pairs drawn above. No other pair is bound, so
    // nothing left by another effect or an earlier frame is read. The passes above left the last level
    // on unit 0, which would count it twice and drop the half-size level.
    BindColourTexture(buffers.mHalfBufferB, 0);
    for (unsigned k = 1; k < used; ++k)
        BindColourTexture(buffers.mLevelBuffers[k - 1][1], int(k));
    OGLProgram* composite = atOnce && used > 2 ? SumLevels(buffers, used) : nullptr;
    if (composite)
    {
        // Level 0 and the sum of the smaller levels, in pair 1's first buffer.
        composite->Use();
        glUniform1i(10, 0);
        glUniform1i(11, 1);
        BindColourTexture(buffers.mLevelBuffers[0][0], 1);
    }
    else
    {
        composite = add;
        composite->Use();
        for (unsigned k = 0; k < used; ++k)
            glUniform1i(GLint(10 + k), GLint(k));
    }
    composite->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    composite->setUniformInt("levels", GLint(used));

    in.Bind();
    in.SetViewport();
    DrawFullScreenQuad(quad, mpGraphics);
    return in;
}

bool ProgressiveBlur::DrawLevelsAtOnce(FrameBuffers& buffers, unsigned used)
{
    OGLProgram* program = mbLevelsAtOnce ? mLevelsProgram.get() : nullptr;
    if (!program || program->getHandle() == 0)
        return false;
    program->Use();
    program->setUniformInt("levels", GLint(used));
    program->setUniformFloat("offset", offset);
    for (unsigned i = 0; i + 2 < 2 * used; ++i)
    {
        FrameBuffer& pair = buffers.mLevelBuffers[i / 2][i % 2];
        const Texture* image = pair.getColorTexture(0);
        const GLuint name = image ? image->getHandle() : 0;
        // Each level starts cleared, as a pass into it would; without binding it as a target, the clear
        // costs no pass of its own.
        if (name != 0 && glClearTexImage != nullptr)
            glClearTexImage(name, 0, GL_RGBA, GL_FLOAT, glm::value_ptr(pair.getClearColor()));
        glBindImageTexture(GLuint(i), name, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA16F);
    }
    // The passes of a large level each by a dispatch of their own, shared out over several work groups;
    // one work group then draws the small levels that remain, a barrier between its passes.
    const unsigned passes = 2 * (used - 1);
    unsigned pass = 0;
    for (; pass < passes; ++pass)
    {
        const glm::ivec2 size = buffers.mLevelBuffers[pass / 2][pass % 2].getSize();
        const int texels = size.x * size.y;
        if (texels < mSpreadTexels)
            break;
        program->setUniformInt("first_pass", GLint(pass));
        program->setUniformInt("spread", 1);
        glDispatchCompute(GLuint(std::clamp((texels + scGroupSize - 1) / scGroupSize, 1, scSpreadGroups)), 1,
                          1);
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    }
    if (pass < passes)
    {
        program->setUniformInt("first_pass", GLint(pass));
        program->setUniformInt("spread", 0);
        glDispatchCompute(1, 1, 1);
    }
    // The composite reads the pairs through samplers.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    return true;
}

OGLProgram* ProgressiveBlur::SumLevels(FrameBuffers& buffers, unsigned used)
{
    OGLProgram* sum = mSumProgram.get();
    OGLProgram* composite = mAddSumProgram.get();
    const Texture* target = buffers.mLevelBuffers[0][0].getColorTexture(0);
    if (!sum || sum->getHandle() == 0 || !composite || composite->getHandle() == 0 || !target)
        return nullptr;
    sum->Use();
    for (unsigned k = 1; k < used; ++k)
        glUniform1i(GLint(10 + k), GLint(k));
    sum->setUniformInt("levels", GLint(used));
    // Pair 1's first buffer held the first level's pass along x, which nothing reads any more.
    glBindImageTexture(0, target->getHandle(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    const glm::ivec2 size = buffers.mLevelBuffers[0][0].getSize();
    glDispatchCompute(SpreadGroups(size.x * size.y), 1, 1);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    return composite;
}

} // namespace Gfx
