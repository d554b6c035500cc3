/*
 * Builds and runs a layer's frame. Initialize creates the named renderers with their programs,
 * sets up lighting, bloom, blur, occlusion query and colour correction, and registers the render
 * stages in order. Render hands the G-buffer to the stage list, and each stage returns the buffer
 * the next one receives. The stages find renderers by name and draw into the Graphics singleton's
 * shared frame buffers. Cameras are held weakly and looked up again by name when they expire.
 * Initialize needs the layer to be owned by a shared_ptr already and must run before Render.
 */
#include "gfx/Layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "gfx/Camera.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/DeferredRenderer.h"
#include "gfx/IRenderer.h"
#include "gfx/InstancedRenderer.h"
#include "gfx/LavaRenderer.h"
#include "gfx/LiquidRenderer.h"
#include "gfx/ParticleRenderer.h"
#include "gfx/StageTimes.h"
#include "gfx/StaticRenderer.h"
#include "gfx/TextRenderer.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(Gfx::Layer, "class Gfx::Layer", IBase);

namespace Gfx
{

namespace
{
// Copies one buffer of the whole of `from` onto the whole of `to`; the frame-buffer binding record no
// longer knows what is bound afterwards.
void Blit(FrameBuffer& from, FrameBuffer& to, GLbitfield mask)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.getHandle());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.getHandle());
    const glm::ivec2 source = from.getSize();
    const glm::ivec2 target = to.getSize();
    // The whole of one buffer is copied onto the whole of the other with nearest filtering, so
    // differing sizes stretch the source. OpenGL requires GL_NEAREST for depth blits.
    glBlitFramebuffer(0, 0, source.x, source.y, 0, 0, target.x, target.y, mask, GL_NEAREST);
    FrameBuffer::InvalidateBinding();
}

// Binds, clears and sizes the viewport of a stage's target.
void BindAndClear(FrameBuffer& buffer)
{
    buffer.Bind();
    buffer.Clear();
    buffer.SetViewport();
}
} // namespace

Layer::Layer() = default;

Layer::~Layer() = default;

void Layer::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["name"], mName);
    TypeSerializer::Load(value["camera_name"], mCameraName);
    const Json::Value& visible = value["visible"];
    if (!visible.isNull())
        mbVisible = visible.asBool();
    // The bloom's bright pass starts at this luminance; a value that is not a finite number of 0 or more
    // would light the whole image or none of it, so it is refused and the threshold kept.
    const Json::Value& threshold = value["bloom_threshold"];
    if (threshold.isNull())
        return;
    // For example, 1.5 is taken, while -0.2, a string or a non-finite number falls through to the
    // warning.
    if (threshold.isNumeric() && std::isfinite(threshold.asFloat()) && threshold.asFloat() >= 0.0f)
    {
        mBloom.threshold = threshold.asFloat();
        return;
    }
    std::string text = threshold.toStyledString();
    // toStyledString ends its text with a newline, which is trimmed here so the warning stays on
    // one line.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    detail::LogWarning("Gfx::Layer::Load", "\"bloom_threshold\" of the layer '", mName, "' holds ", text,
                       ", which is not a finite number of 0 or more; the bloom keeps its threshold ",
                       mBloom.threshold, ".");
}

void Layer::AddRenderer(const std::shared_ptr<IRenderer>& renderer)
{
    if (!renderer)
        return;
    // The renderer gets a weak reference to the layer; shared_from_this needs the layer to be
    // owned by a shared_ptr already.
    renderer->setLayer(shared_from_this());
    mRenderers.push_back(renderer);
}

std::shared_ptr<IRenderer> Layer::getRenderer(const std::string& name) const
{
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        if (renderer->getName() == name)
            return renderer;
    // This lookup warns when it finds nothing. FindRenderer below is the silent version the stages
    // use, which simply skip a missing renderer.
    detail::LogWarning("Gfx::Layer::getRenderer", "Renderer '", name, "' not found.");
    return nullptr;
}

std::shared_ptr<IRenderer> Layer::getRenderer(unsigned index) const
{
    if (index < mRenderers.size())
        return mRenderers[index];
    detail::LogWarning("Gfx::Layer::getRenderer", "In renderer: '", mName, "' Index ", index,
                       " is out of boundaries.");
    return nullptr;
}

unsigned Layer::getRenderableCount() const
{
    unsigned count = 0;
    // Sums the count of every renderer; renderers that keep the base getRenderableCount add 0.
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        count += renderer->getRenderableCount();
    return count;
}

std::shared_ptr<IRenderer> Layer::FindRenderer(const char* name) const
{
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        if (renderer->getName() == name)
            return renderer;
    return nullptr;
}

void Layer::RenderRenderer(const char* name)
{
    if (const std::shared_ptr<IRenderer> renderer = FindRenderer(name))
        renderer->Render();
}

void Layer::Initialize()
{
    // The renderers, in the order the stages look them up by name.
    const auto add = [this](const std::shared_ptr<IRenderer>& renderer, const char* program, bool lit)
    {
        AddRenderer(renderer);
        // A missing program is only logged, and the renderer is still added.
        renderer->setProgram(program);
        renderer->setLit(lit);
    };
    add(Memory::MakeShared<DeferredRenderer>("DeferredRenderer"), "deferred.prog", true);
    add(Memory::MakeShared<InstancedRenderer>("InstancedRenderer"), "deferred_instanced.prog", true);
    add(Memory::MakeShared<StaticRenderer>("StaticRenderer"), "deferred_instanced.prog", true);
    // Lava and liquids are not lit: the shadow passes draw the lit renderers (other than the static one),
    // and neither surface casts a shadow.
    add(Memory::MakeShared<LavaRenderer>("LavaRenderer"), "lava_shader.prog", false);
    add(Memory::MakeShared<TextRenderer>("TextRenderer"), "text_shader.prog", false);
    add(Memory::MakeShared<InstancedRenderer>("UnlitRenderer"), "unlit.prog", false);
    add(Memory::MakeShared<InstancedRenderer>("SpriteRenderer"), "sprite.prog", false);
    add(Memory::MakeShared<LiquidRenderer>("LiquidRenderer"), "water_shader.prog", false);
    // The two non-volumetric particle renderers share one program and differ only in the lit flag.
    add(Memory::MakeShared<ParticleRenderer>("ParticleRenderer"), "particles_deferred_instanced.prog", true);
    add(Memory::MakeShared<ParticleRenderer>("ParticleUnlitRenderer"), "particles_deferred_instanced.prog",
        false);
    add(Memory::MakeShared<ParticleRenderer>("VolumetricParticleRenderer"), "volumetric_unlit_particles.prog",
        false);

    // Captured once: a Graphics created after Initialize is not seen, and Render then does
    // nothing.
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mLightingSystem.Initialize(shared_from_this());
    mLightingSystem.setLightingMode(0);
    mBloom.Initialize();
    mBlur.Initialize();
    mOcclusionQuery.Initialize(shared_from_this());
    mColorCorrection.Initialize();

    // Stages run in the order they are registered, and each receives the buffer the previous one
    // returned. Only a layer named "World" gets the skybox stage. The text stage is the only one
    // registered with different flags and no culling.
    mStages.setOwner(this, mpGraphics);
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderGBuffer, "GBuffer rendering");
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderLights, "Light rendering");
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderLiquids, "Liquid rendering");
    if (mName == "World")
        mStages.AddStage(true, false, false, Graphics::CULL_FRONT, &Layer::RenderSkyBox, "SkyBox rendering");
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderUnlitObjects,
                     "Unlit objects rendering");
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderVolumetricParticles,
                     "Volumetric particles rendering");
    mStages.AddStage(false, false, true, Graphics::CULL_NONE, &Layer::RenderText, "Text rendering");
    mStages.AddStage(true, false, false, Graphics::CULL_BACK, &Layer::RenderPostProcessing,
                     "Post processing");
}

void Layer::Render()
{
    if (!mpGraphics)
        return;
    const ScopedStageTime time(&mpGraphics->getStageTimes(), mName.c_str());
    // The G-buffer is the input of the first stage, and the timing covers the whole layer under
    // its name.
    mStages.Render(mpGraphics->getFrameBuffers().mGBuffer);
}

FrameBuffer& Layer::RenderGBuffer(FrameBuffer&)
{
    FrameBuffer& gbuffer = mpGraphics->getFrameBuffers().mGBuffer;
    BindAndClear(gbuffer);
    // The frustum is refreshed before the renderers run, because they prepare their groups against
    // the camera. A camera that is not a perspective camera is left alone.
    if (const std::shared_ptr<Camera3D> camera = std::dynamic_pointer_cast<Camera3D>(FindCamera()))
        camera->UpdateFrustum();
    RenderRenderer("StaticRenderer");
    RenderRenderer("InstancedRenderer");
    RenderRenderer("LavaRenderer");
    RenderRenderer("DeferredRenderer");
    RenderRenderer("ParticleRenderer");
    return gbuffer;
}

FrameBuffer& Layer::RenderLights(FrameBuffer& in)
{
    // Only these three renderers prepare shadow casters; lava, liquids and particles are not
    // asked.
    for (const char* name : {"StaticRenderer", "InstancedRenderer", "DeferredRenderer"})
        if (const std::shared_ptr<IRenderer> renderer = FindRenderer(name))
            renderer->PrepareShadowCasters();
    FrameBuffer& scene = mpGraphics->getFrameBuffers().mSceneBuffer;
    BindAndClear(scene);
    // The lighting receives the G-buffer that the previous stage returned, and its result becomes
    // the input of the next stage.
    return mLightingSystem.Render(in);
}

FrameBuffer& Layer::RenderLiquids(FrameBuffer&)
{
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    // The scene's depth serves every later stage; the colour copy only the liquids, which sample it.
    Blit(buffers.mGBuffer, buffers.mSceneBuffer, GL_DEPTH_BUFFER_BIT);
    const std::shared_ptr<IRenderer> liquids = FindRenderer("LiquidRenderer");
    // With no liquid renderer, or no liquids, the colour copy and the draw are skipped, but the
    // depth blit above has already run.
    if (!liquids || liquids->getRenderableCount() == 0)
        return buffers.mSceneBuffer;
    Blit(buffers.mSceneBuffer, buffers.mSceneCopyBuffer, GL_COLOR_BUFFER_BIT);
    // Rebound because Blit leaves the binding record unknown.
    buffers.mSceneBuffer.Bind();
    liquids->Render();
    return buffers.mSceneBuffer;
}

FrameBuffer& Layer::RenderSkyBox(FrameBuffer& in)
{
    if (!mpGraphics->isSkyboxEnabled())
        return in;
    const std::shared_ptr<Camera3D> camera = std::dynamic_pointer_cast<Camera3D>(FindCamera());
    OGLProgram* program = mpGraphics->getSkyBoxProgram().get();
    const Mesh* cube = mpGraphics->getSkyBoxMesh().get();
    ResourceWrapper<Texture> skyHandle = mpGraphics->getSkyBoxTexture();
    Texture* sky = skyHandle.get();
    if (!camera || !program || !cube || !sky)
        return in;

    // The cube is scaled by 1.16 times the far plane; for example, a far plane of 100 gives a
    // scale of 116.
    const float size = 2.0f * 0.58f * camera->getFarPlane();
    const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(size));
    glm::mat4 view = camera->getViewMtx();
    view[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f); // the sky moves with the eye
    const glm::mat4 transform = camera->getProjMtx() * view * model;

    program->Use();
    program->setUniformMat4("viewspace_mtx", glm::value_ptr(transform));
    // The sky is painted for the eye: its program undoes the default colour correction, so the sky
    // shows its own colours, while fades and the brightness setting still change it like the rest.
    ColorCorrection look;
    // Only the enable flag is copied; every other setting keeps ColorCorrection's defaults.
    look.enable = mColorCorrection.enable;
    look.UploadUniforms(*program);
    sky->Bind(0, GL_TEXTURE_CUBE_MAP);
    in.Bind();
    glBindVertexArray(cube->mVAO);
    glDrawElements(GL_TRIANGLES, GLsizei(cube->mIndexCount), GL_UNSIGNED_INT, nullptr);
    // This is a raw GL draw, so it is counted by hand.
    mpGraphics->CountDrawCall();
    // Unbinds the cube map from unit 0 after drawing.
    Texture::BindName(0, GL_TEXTURE_CUBE_MAP, 0);
    return in;
}

FrameBuffer& Layer::RenderUnlitObjects(FrameBuffer&)
{
    FrameBuffer& scene = mpGraphics->getFrameBuffers().mSceneBuffer;
    scene.Bind();
    RenderRenderer("UnlitRenderer");
    RenderRenderer("ParticleUnlitRenderer");
    // Blending is turned on and depth testing off only after the unlit and particle renderers have
    // drawn, so only sprites draw blended without a depth test. These states are not restored
    // here.
    mpGraphics->EnableBlending(true, Graphics::ALPHA);
    mpGraphics->EnableDepthTesting(false);
    RenderRenderer("SpriteRenderer");
    return scene;
}

FrameBuffer& Layer::RenderVolumetricParticles(FrameBuffer&)
{
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    FrameBuffer& scene = buffers.mSceneBuffer;
    scene.Bind();
    const std::shared_ptr<IRenderer> volumetric = FindRenderer("VolumetricParticleRenderer");
    OGLProgram* program = volumetric ? volumetric->getProgram() : nullptr;
    if (program == nullptr)
        return scene;
    program->Use();
    // Location 281 is set to unit 31, where the G-buffer's second colour texture is bound, and
    // location 280 to unit 30, which holds the scene buffer's second colour texture.
    glUniform1i(281, 31);
    glUniform1i(280, 30);
    const Texture* geometry = buffers.mGBuffer.getColorTexture(1);
    const Texture* sceneSecond = scene.getColorTexture(1);
    // A missing attachment binds name 0 on its unit.
    Texture::BindName(31, GL_TEXTURE_2D, geometry ? geometry->getHandle() : 0);
    Texture::BindName(30, GL_TEXTURE_2D, sceneSecond ? sceneSecond->getHandle() : 0);
    // The scene buffer's second attachment is sampled on unit 30: it must not be drawn into meanwhile (a
    // feedback loop), so only the first attachment takes colour while the particles draw.
    const GLenum first = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &first);
    volumetric->Render();
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Restores up to two draw buffers, or fewer if the scene buffer has only one attachment.
    glDrawBuffers(static_cast<GLsizei>(std::min<std::size_t>(2, scene.getColorAttachments().size())), both);
    return scene;
}

FrameBuffer& Layer::RenderText(FrameBuffer&)
{
    FrameBuffer& scene = mpGraphics->getFrameBuffers().mSceneBuffer;
    scene.Bind();
    // Blending is set again here rather than relying on the setting left by the unlit stage.
    mpGraphics->EnableBlending(true, Graphics::ALPHA);
    RenderRenderer("TextRenderer");
    return scene;
}

FrameBuffer& Layer::RenderPostProcessing(FrameBuffer& in)
{
    const bool isMenu = mName == "Menu";
    const bool bloom = mBloom.enabled;
    // The menu runs the bloom stages with bloom disabled for this call only; the flag is restored
    // right after.
    if (isMenu)
        mBloom.enabled = false;
    FrameBuffer& post = mBloom.getStages().Render(in);
    mBloom.enabled = bloom;
    if (mbBlurred)
        mBlur.Render(post);
    if (isMenu)
        mColorCorrection.getEnable() = false;
    FrameBuffer& window = mpGraphics->getFrameBuffers().mWindowBuffer;
    const ScopedStageTime time(&mpGraphics->getStageTimes(), "Colour correction");
    mColorCorrection.Render(post, window, isMenu);
    // The window buffer is the final output of the stage list.
    return window;
}

std::shared_ptr<Camera> Layer::FindCamera()
{
    std::shared_ptr<Camera> camera = mCamera.lock();
    // Looks up the camera by name only when the weak one has expired, without the warnings that
    // getCamera and setCamera give.
    if (!camera && ISingleton<Graphics>::hasInstance())
    {
        camera = ISingleton<Graphics>::getInstance().getCamera(mCameraName);
        if (camera)
            setCamera(camera);
    }
    return camera;
}

std::shared_ptr<Camera> Layer::getCamera()
{
    // An expired camera is looked up again by its remembered name, and a warning is logged if that
    // fails.
    if (mCamera.expired())
        setCamera(mCameraName);
    std::shared_ptr<Camera> camera = mCamera.lock();
    if (!camera)
        detail::LogWarning("Gfx::Layer::getCamera", "In layer '", mName, "' getting null camera.");
    return camera;
}

void Layer::setCamera(const std::string& name)
{
    std::shared_ptr<Camera> camera;
    if (ISingleton<Graphics>::hasInstance())
        camera = ISingleton<Graphics>::getInstance().getCamera(name);
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    setCamera(camera);
}

void Layer::setCamera(const std::shared_ptr<Camera>& camera)
{
    if (!camera)
    {
        detail::LogWarning("Gfx::Layer::setCamera", "Tried to set a null camera.");
        return;
    }
    mCamera = camera;
    if (const std::shared_ptr<Entity> owner = camera->getOwner())
        mCameraName = owner->getName().c_str();
}

} // namespace Gfx
