/*
 * Adds bloom as two post-process stages. The first renders the bright parts of the incoming image
 * into the graphics system's bloom buffer and blurs them there; the second combines the image with
 * the bloom buffer into the post buffer. Initialize must run first: it loads the programs and
 * quad, caches the graphics-system and bloom-buffer pointers and registers both stages in that
 * order.
 */
#include "gfx/lighting/Bloom.h"

#include <glm/gtc/type_ptr.hpp>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/FullScreenPass.h"

namespace Gfx
{

void Bloom::Initialize()
{
    mBlur.Initialize();
    mExtractProgram = ResourceWrapper<OGLProgram>("extract_brightness.prog", true);
    mMergeProgram = ResourceWrapper<OGLProgram>("merge_bloom.prog", true);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
    mMvMatrix = FullScreenQuadMatrix();
    // Without a graphics system both pointers stay null, and each stage passes its input through.
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mpBloomBuffer = mpGraphics ? &mpGraphics->getFrameBuffers().mBloomBuffer : nullptr;
    mStages.setOwner(this, mpGraphics);
    mStages.AddStage(false, false, false, Graphics::CULL_BACK, &Bloom::ExtractBrightness,
                     "Extract brightness");
    mStages.AddStage(false, false, false, Graphics::CULL_BACK, &Bloom::MergeBloom, "Merge bloom");
}

FrameBuffer& Bloom::ExtractBrightness(FrameBuffer& in)
{
    // Without bloom nothing reads the bloom buffer: the merge below passes the image on untouched.
    if (!mpBloomBuffer || !enabled)
        return in;
    // The buffer is cleared to black before the program check, so a missing extract program leaves
    // it empty rather than holding an older frame.
    FrameBuffer& bloom = *mpBloomBuffer;
    bloom.setClearColor(glm::vec4(0.0f));
    bloom.Bind();
    bloom.Clear();
    bloom.SetViewport();
    OGLProgram* program = mExtractProgram.get();
    if (!program)
        return in;

    program->Use();
    program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    program->setUniformFloat("threshold", threshold);
    BindColourTexture(in, 0);
    BindColourTexture(mpGraphics->getFrameBuffers().mGBuffer, 1, 4);
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    // The blur works on the bloom buffer after extraction; the stage still returns its untouched
    // input for the merge.
    mBlur.Render(bloom);
    return in;
}

FrameBuffer& Bloom::MergeBloom(FrameBuffer& in)
{
    OGLProgram* program = mMergeProgram.get();
    // With bloom off the merge would add nothing (the bright pass is empty): the image goes on as it is.
    if (!mpGraphics || !mpBloomBuffer || !program || !enabled)
        return in;
    program->Use();
    program->setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
    program->setUniformFloat("strength", strength);
    FrameBuffer& post = mpGraphics->getFrameBuffers().mPostBuffer;
    post.Bind();
    post.Clear();
    post.SetViewport();
    BindColourTexture(in, 0);
    BindColourTexture(*mpBloomBuffer, 1);
    BindColourTexture(*mpBloomBuffer, 2);
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    // Later stages continue from the post buffer instead of the input.
    return post;
}

} // namespace Gfx
