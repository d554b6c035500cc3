#pragma once

#include <glm/mat4x4.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/RenderStages.h"
#include "gfx/lighting/ProgressiveBlur.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

class FrameBuffer;
class Graphics;

// Bloom: the first part of a layer's post chain, its ordered stages "Extract brightness" and "Merge
// bloom". "Extract brightness" clears the half-size bloom buffer and, while enabled, draws into it the
// parts of the image brighter than `threshold` plus the G-buffer's emissive colour (attachment 4), then
// blurs them with its own progressive blur; it hands its input on. "Merge bloom" adds the bloom buffer
// times `strength` to its input in the post buffer, which it returns, bloom or not. The layer set-up
// initialises it and the layer's post chain runs its list; the graphics system and the "BLOOM" action
// write `enabled` (off when made; the scene's layers switch it on, the configuration's "bloom_enabled"
// rules layer "World"). Main thread only.
class Bloom
{
public:
    // Initialises its progressive blur and registers the two stages.
    void Initialize();

    RenderStages& getStages() { return mStages; }
    ProgressiveBlur& getBlur() { return mBlur; }

    bool enabled = false;
    float threshold = 0.6f;
    float strength = 5.0f;

private:
    FrameBuffer& ExtractBrightness(FrameBuffer& in);
    FrameBuffer& MergeBloom(FrameBuffer& in);

    RenderStages mStages;
    ResourceWrapper<OGLProgram> mExtractProgram;
    ResourceWrapper<OGLProgram> mMergeProgram;
    ResourceWrapper<Mesh> mQuad;
    ProgressiveBlur mBlur;
    Graphics* mpGraphics = nullptr;
    FrameBuffer* mpBloomBuffer = nullptr;
    glm::mat4 mMvMatrix{1.0f};
};

} // namespace Gfx
