#pragma once

#include <glm/mat4x4.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/RenderStages.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

class FrameBuffer;
class FrameBuffers;
class Graphics;

// ProgressiveBlur: blurs a frame buffer at half size and at successively smaller sizes (the level pairs
// of the frame-buffer set) and writes the sum of the levels back into it. Every layer owns one for the
// times it is blurred (the pause menu blurs "World"); the bloom owns one for its bright pass. Initialize
// (layer set-up) registers the named stage "Progressive Blur"; Render runs it. Uses the shared half
// buffers A and B and the level pairs, which it finishes with before returning. Level 0 is the half-size
// image and level k the k-th pair; the composite ("add_blur_levels.prog", samplers from location 10, on
// units 0 to levels - 1) reads only the levels drawn in this run, and `levels` is clamped to 1..16 and to
// the pairs that exist for the current render size, so a small window never reads a pair that was never
// made and no pair is read that another effect or an earlier frame left. The smaller levels are drawn by
// compute ("progressive_blur_levels.prog") where that program links: each pass of a large level by a
// dispatch shared out over several work groups, the small levels that remain by one work group (on a
// rasteriser whose every pass waits for all its threads, the level pairs' tiny passes cost far more than
// their pixels); otherwise, or while levels at once are switched off, by one quad for each direction of
// each level.
// Drawn at once, three levels or more are also added up by a second dispatch ("progressive_blur_sum.prog")
// into the first pair's first buffer, which nothing reads after the first level is drawn, and the
// composite ("add_blur_sum.prog") reads that sum and the half-size image: two reads a pixel at the input's
// size instead of one for each level.
// Main thread only.
class ProgressiveBlur
{
public:
    // Assigns "blur_gaussian.prog", "add_blur_levels.prog" and "Quad" and registers the stage.
    void Initialize();
    // Runs "Progressive Blur" on fb; returns fb, which holds the blurred image.
    FrameBuffer& Render(FrameBuffer& fb);

    // The levels a blur of `levels` uses when `pairs` level pairs exist: at least 1 (the half-size image
    // alone), at most pairs + 1 and 16.
    static unsigned UsableLevels(unsigned levels, unsigned pairs);

    RenderStages& getStages() { return mStages; }

    // Whether the smaller levels may be drawn by compute (on by default; tests compare both).
    void setLevelsAtOnce(bool atOnce) { mbLevelsAtOnce = atOnce; }
    // Drawn by compute, a pass of at least this many texels gets a dispatch of its own, shared out over
    // several work groups (by default only the first level at large sizes: 160 x 90 at 1280 x 720).
    void setSpreadTexels(int texels) { mSpreadTexels = texels; }
    int getSpreadTexels() const { return mSpreadTexels; }

    unsigned levels = 10;
    float offset = 1.0f;
    unsigned source_attachment = 0;

private:
    FrameBuffer& BlurLevels(FrameBuffer& in);
    // Draws levels 1 to used - 1 by compute; false when the program is not there.
    bool DrawLevelsAtOnce(FrameBuffers& buffers, unsigned used);
    // Adds levels 1 to used - 1 (bound on units 1 upward) into pair 1's first buffer by one dispatch and
    // returns the composite that reads it; null when either program is not there.
    OGLProgram* SumLevels(FrameBuffers& buffers, unsigned used);

    RenderStages mStages;
    ResourceWrapper<OGLProgram> mBlurProgram;
    ResourceWrapper<OGLProgram> mAddProgram;
    ResourceWrapper<OGLProgram> mLevelsProgram;
    ResourceWrapper<OGLProgram> mSumProgram;
    ResourceWrapper<OGLProgram> mAddSumProgram;
    ResourceWrapper<Mesh> mQuad;
    Graphics* mpGraphics = nullptr;
    glm::mat4 mMvMatrix{1.0f};
    bool mbLevelsAtOnce = true;
    int mSpreadTexels = 8192;
};

} // namespace Gfx
