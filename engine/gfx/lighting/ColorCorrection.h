#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

class FrameBuffer;

// ColorCorrection: the last pass of every layer. Reads the layer's post-processed colour (first colour
// attachment of `in`, unit 0) and writes it exposed, filmic tone-mapped (Hable's curve, A to F and W),
// tinted by `tone` and gamma-corrected into `out` ("color_correction.prog"; for an `in` of `out`'s size
// "color_correction_same_size.prog", which reads texels instead of sampling), replacing what `out` holds
// or alpha-blending over it. Each layer owns one (Layer::getColorCorrection): the layer set-up calls
// Initialize, the layer's post chain calls Render once a frame. The game writes `gamma` from its
// brightness setting and fades `tone` to black and back in scene transitions. With `enable` false the
// pass still draws and only the shader's "enable" is 0 (the colour passes through). Main thread only.
class ColorCorrection
{
public:
    // Assigns the two programs and "Quad" and stores the full-screen quad matrix.
    void Initialize();
    // One full-screen pass from in to out: depth test off, back-face culling, blending as asked; out is
    // bound and its viewport set but never cleared; the polygon mode is left as it is.
    void Render(FrameBuffer& in, FrameBuffer& out, bool blend);
    // Sets "enable", "exposure", "gamma", "tone" and "A" to "W" on the current program: the correction's
    // own pass, and the sky, which undoes the default correction so that it shows its painted colours.
    void UploadUniforms(OGLProgram& program) const;
    // The mean Rec. 709 luminance of a grid of about 25 x 25 pixels of fb (a NaN pixel counts 0), also
    // written as one console line. The grid steps at least one pixel, so small buffers are sampled whole.
    float ComputeAverageBrightness(FrameBuffer& fb);

    bool& getEnable() { return enable; }

    glm::vec3 tone{248.0f / 255.0f, 220.0f / 255.0f, 203.0f / 255.0f};
    bool enable = true;
    float exposure = 5.05f;
    float gamma = 2.005f;
    float A = 0.24f;
    float B = 0.564f;
    float C = 0.0f;
    float D = 0.926f;
    float E = 0.005f;
    float F = 1.0f;
    float W = 11.287f;

private:
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<OGLProgram> mSameSizeProgram;
    ResourceWrapper<Mesh> mQuad;
    glm::mat4 mMvMatrix{1.0f};
};

} // namespace Gfx
