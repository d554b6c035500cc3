#pragma once

#include "gfx/RenderStages.h"
#include "gfx/lighting/ProgressiveBlur.h"

namespace Gfx
{

class FrameBuffer;
class Graphics;

// Bloom: the first part of a layer's post chain, its ordered stages "Extract brightness" and "Merge
// bloom". The layer set-up initialises it and the layer's post chain runs its list; the graphics system
// and the "BLOOM" action write `enabled` (off when made; the scene's layers switch it on, the
// configuration's "bloom_enabled" rules layer "World"). The bright pass and its merge are not drawn yet:
// both stages hand their input on unchanged, so the chain runs with the same frame buffers and states.
// Main thread only.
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
    ProgressiveBlur mBlur;
    Graphics* mpGraphics = nullptr;
};

} // namespace Gfx
