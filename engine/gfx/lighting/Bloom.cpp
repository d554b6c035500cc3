#include "gfx/lighting/Bloom.h"

#include "gfx/Graphics.h"

namespace Gfx
{

void Bloom::Initialize()
{
    mBlur.Initialize();
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mStages.setOwner(this, mpGraphics);
    mStages.AddStage(false, false, false, Graphics::CULL_BACK, &Bloom::ExtractBrightness,
                     "Extract brightness");
    mStages.AddStage(false, false, false, Graphics::CULL_BACK, &Bloom::MergeBloom, "Merge bloom");
}

FrameBuffer& Bloom::ExtractBrightness(FrameBuffer& in)
{
    return in;
}

FrameBuffer& Bloom::MergeBloom(FrameBuffer& in)
{
    return in;
}

} // namespace Gfx
