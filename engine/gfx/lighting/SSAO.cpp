/*
 * Produces the ambient-occlusion buffer. Initialize builds a fixed kernel and a 4 x 4 noise
 * texture once and registers RenderSSAO as a named stage, which Render runs on the G-buffer each
 * frame. RenderSSAO sends the kernel, radii, strength and camera matrices, binds the noise and two
 * G-buffer attachments, draws one full-screen quad into half buffer B and may blur it. The noise
 * texture is the one GL object it owns: GenerateKernel replaces it and the destructor deletes it.
 */
#include "gfx/lighting/SSAO.h"

#include <cmath>
#include <random>

#include <glm/gtc/type_ptr.hpp>

#include "gfx/Camera.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Texture.h"
#include "gfx/lighting/FullScreenPass.h"
#include "platform/Window.h"

namespace Gfx
{

namespace
{
// The engine's next 32-bit output scaled into [0, 1] in single precision.
float Unit(std::mt19937& engine)
{
    // Example: an output of 2^31 gives 0.5. Outputs near 2^32 round to exactly 1.0 in float.
    return float(engine()) * 0x1p-32f;
}

// 2u - 1 worked out in double precision and rounded to float.
float SignedUnitDouble(std::mt19937& engine)
{
    // Maps a unit value to [-1, 1]; for example 0.25 gives -0.5.
    return float(2.0 * double(Unit(engine)) - 1.0);
}
} // namespace

SSAO::~SSAO()
{
    // Only a name made by GenerateKernel is deleted, and ForgetName also drops it from the texture
    // bind bookkeeping.
    if (mNoiseTexture != 0)
    {
        glDeleteTextures(1, &mNoiseTexture);
        Texture::ForgetName(mNoiseTexture);
    }
}

void SSAO::Initialize(std::shared_ptr<Camera> camera)
{
    mProgram = ResourceWrapper<OGLProgram>("SSAO.prog", true);
    mQuad = ResourceWrapper<Mesh>("Quad", true);
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mMvMatrix = FullScreenQuadMatrix();
    mCamera = camera;
    // These replace the member defaults of 16 samples, radii 0 to 17 and strength 1.733.
    sample_count = 20;
    min_radius = 0.495f;
    max_radius = 8.66f;
    strength = 4.257f;
    mBlur.Initialize();
    mBlur.iterations = 3;
    mBlur.offset = 1.693f;
    GenerateKernel();
    // The owner is set before the stage is added, because the stage runs a member function of this
    // object.
    mStages.setOwner(this, mpGraphics);
    mStages.AddNamedStage(&SSAO::RenderSSAO, "SSAO Rendering", false, false, false, Graphics::CULL_BACK);
}

FrameBuffer& SSAO::Render(FrameBuffer& gbuffer)
{
    // The stage is found by name, so this must match the name given in Initialize.
    return mStages.RenderStage("SSAO Rendering", gbuffer);
}

void SSAO::MakeKernelAndNoise(std::vector<glm::vec3>& kernel, std::vector<glm::vec3>& noise)
{
    std::mt19937 engine; // default seed: the same kernel and noise on every run
    kernel.clear();
    kernel.reserve(scKernelSize);
    for (unsigned i = 0; i < scKernelSize; ++i)
    {
        // Each sample takes three draws in the order z, y, x, then one more for its length.
        // Reordering them changes every sample and all the noise.
        const float z = Unit(engine);
        const float y = SignedUnitDouble(engine);
        const float x = SignedUnitDouble(engine);
        glm::vec3 sample(x, y, z);
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero vector is left as it is rather than divided by zero.
        if (length > 0.0f)
            sample *= 1.0f / length;
        sample *= Unit(engine);
        // Crowd the samples towards the origin: 0.1 at the first, about 0.97 at the last.
        const float s = float(i) / float(scKernelSize);
        // Example: sample 32 has s = 0.5 and is scaled by 0.75 × 0.1 + 0.25 = 0.325.
        sample *= (1.0f - s * s) * 0.1f + s * s;
        kernel.push_back(sample);
    }
    noise.clear();
    noise.reserve(scNoiseSize);
    for (unsigned i = 0; i < scNoiseSize; ++i)
    {
        const float y = SignedUnitDouble(engine);
        // x goes through float arithmetic and y through double; both land in [-1, 1]. With z at 0,
        // the noise vectors stay in the xy plane.
        const float x = 2.0f * Unit(engine) - 1.0f;
        noise.emplace_back(x, y, 0.0f);
    }
}

void SSAO::GenerateKernel()
{
    MakeKernelAndNoise(mKernel, mNoise);
    // Kernel and noise are made before this test, so they can be read even without GL.
    if (glGenTextures == nullptr)
        return; // no GL context (a layer set up without a window): no texture to make
    if (mNoiseTexture != 0)
    {
        glDeleteTextures(1, &mNoiseTexture);
        Texture::ForgetName(mNoiseTexture);
    }
    glGenTextures(1, &mNoiseTexture);
    // A direct bind on the active unit: the unit cache is told, so it never skips a later bind there.
    glBindTexture(GL_TEXTURE_2D, mNoiseTexture);
    Texture::NoteBound(mNoiseTexture);
    // The 16 vec3 of mNoise fill the 4 x 4 texels row by row, three floats each.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, 4, 4, 0, GL_RGB, GL_FLOAT, mNoise.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With REPEAT, coordinates outside [0, 1] wrap into the same 4 x 4 pattern.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void SSAO::SetUniforms(OGLProgram& program)
{
    const GLint samples = program.getUniformLocation("samples_vec");
    // Location -1 means the program has no active samples_vec, and the kernel is not sent. mKernel
    // is non-empty here, since RenderSSAO checks it first.
    if (samples >= 0)
        glUniform3fv(samples, GLsizei(mKernel.size()), glm::value_ptr(mKernel.front()));
    program.setUniformInt("sample_count", sample_count);
    program.setUniformFloat("min_radius", min_radius);
    program.setUniformFloat("max_radius", max_radius);
    program.setUniformFloat("strength", strength);
    const glm::ivec2 window =
        ISingleton<Window>::hasInstance() ? ISingleton<Window>::getInstance().getWindowSize() : glm::ivec2(0);
    // Each window dimension is halved; with no window, both are 0.
    program.setUniformInt("window_width", window.x / 2);
    program.setUniformInt("window_height", window.y / 2);
    program.setUniformMat4("mv_mtx", glm::value_ptr(mMvMatrix));
}

FrameBuffer& SSAO::RenderSSAO(FrameBuffer& gbuffer)
{
    // Without graphics, the G-buffer itself comes back untouched.
    if (!mpGraphics)
        return gbuffer;
    FrameBuffer& target = mpGraphics->getFrameBuffers().mHalfBufferB;
    target.Bind();
    target.Clear();
    OGLProgram* program = mProgram.get();
    // B is cleared before this test. A disabled pass, a missing program or an empty kernel
    // therefore still returns a cleared buffer.
    if (!enabled || !program || mKernel.empty())
        return target;

    program->Use();
    SetUniforms(*program);
    const std::shared_ptr<Camera> camera = mCamera.lock();
    if (camera)
        program->setUniformMat4("projection_mtx", glm::value_ptr(camera->getProjMtx()));
    // far_plane is set only for a perspective camera. Any other camera leaves the program's
    // previous value in place.
    if (const std::shared_ptr<Camera3D> perspective = std::dynamic_pointer_cast<Camera3D>(camera))
        program->setUniformFloat("far_plane", perspective->getFarPlane());

    // The noise goes on unit 2 through the cached bind path.
    Texture::BindName(2, GL_TEXTURE_2D, mNoiseTexture);
    BindColourTexture(gbuffer, 0, 1);
    BindColourTexture(gbuffer, 1, 2);
    target.SetViewport();
    DrawFullScreenQuad(mQuad.get(), mpGraphics);
    // When blur_result is set, the blur's result is returned in place of B.
    return blur_result ? mBlur.Render(target) : target;
}

} // namespace Gfx
