#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/RenderStages.h"
#include "gfx/lighting/GaussianBlur.h"
#include "platform/GLFunctions.h"
#include "world/ResourceWrapper.h"

class Camera;

namespace Gfx
{

class FrameBuffer;
class Graphics;

// SSAO: screen-space ambient occlusion of a layer's G-buffer (view-space positions in colour attachment 1,
// normals in attachment 2) into half buffer B, which the lighting pass reads on texture unit 5. The
// named stage "SSAO Rendering" clears B to (1, 1, 1, 0) and, while `enabled`, draws "SSAO.prog" into it
// with a 64-sample hemisphere kernel and a 4 x 4 rotation-noise texture, then blurs it in place with its
// Gaussian blur when `blur_result` is set. Kernel and noise come from a default-seeded Mersenne Twister,
// so every run makes the same ones; Initialize (once, from the layer set-up, with the layer's camera)
// makes them. The graphics system writes the settings of layer "World" from "ssao_quality" every frame and
// the "SSAO" action toggles `enabled` on every layer. The program treats a sample count below 1 as no
// occlusion. Needs a live camera while enabled (the layer refreshes an expired one). Main thread only.
class SSAO
{
public:
    static constexpr unsigned scKernelSize = 64;
    static constexpr unsigned scNoiseSize = 16;

    SSAO() = default;
    SSAO(const SSAO&) = delete;
    SSAO& operator=(const SSAO&) = delete;
    // Deletes the noise texture.
    ~SSAO();

    // Assigns "SSAO.prog" and "Quad", stores the camera, sets the working defaults, initialises the blur
    // (3 iterations at offset 1.693), makes kernel and noise and registers "SSAO Rendering".
    void Initialize(std::shared_ptr<Camera> camera);
    // Runs "SSAO Rendering" on the G-buffer; returns half buffer B, which holds the occlusion factor.
    FrameBuffer& Render(FrameBuffer& gbuffer);

    // The 64 kernel samples and 16 noise vectors of a default-seeded MT19937: samples in the hemisphere
    // z >= 0, growing from length 0.1 at sample 0 towards 1; noise in the xy plane. No GL call.
    static void MakeKernelAndNoise(std::vector<glm::vec3>& kernel, std::vector<glm::vec3>& noise);

    void setCamera(std::shared_ptr<Camera> camera) { mCamera = camera; }
    std::shared_ptr<Camera> getCamera() const { return mCamera.lock(); }
    bool hasLiveCamera() const { return !mCamera.expired(); }
    const std::vector<glm::vec3>& getKernel() const { return mKernel; }
    const std::vector<glm::vec3>& getNoise() const { return mNoise; }
    GLuint getNoiseTexture() const { return mNoiseTexture; }
    GaussianBlur& getBlur() { return mBlur; }
    RenderStages& getStages() { return mStages; }

    int sample_count = 16;
    float min_radius = 0.0f;
    float max_radius = 17.0f;
    float strength = 1.733f;
    bool blur_result = true;
    bool enabled = false;

private:
    // Makes kernel and noise and uploads the noise texture.
    void GenerateKernel();
    void SetUniforms(OGLProgram& program);
    FrameBuffer& RenderSSAO(FrameBuffer& gbuffer);

    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<Mesh> mQuad;
    GLuint mNoiseTexture = 0;
    GaussianBlur mBlur;
    std::vector<glm::vec3> mKernel;
    std::vector<glm::vec3> mNoise;
    std::weak_ptr<Camera> mCamera;
    RenderStages mStages;
    Graphics* mpGraphics = nullptr;
    glm::mat4 mMvMatrix{1.0f};
};

} // namespace Gfx
