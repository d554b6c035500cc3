/*
 * The graphics system singleton. At start-up it loads the user settings and, when a resource
 * manager exists, registers the file importers. It fits the window size and render scales within
 * what the displays and OpenGL can serve, then builds the primitive meshes, the sky box and the
 * frame buffers. Each RenderScene hands the settings to the layer named "World", renders every
 * visible layer whose camera is found, swaps, and resets the GL state. Cached flags for depth,
 * wireframe, culling and blending let repeated requests skip GL calls, and ClearStateFlags keeps
 * them matching GL between frames. Without a current context every GPU step is skipped while the
 * bookkeeping still runs.
 */
#include "gfx/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <SDL.h>
#include <SDL_video.h>
#include <glm/common.hpp>
#include <json/value.h>
#include <stb_image.h>

#include "core/Console.h"
#include "core/Messaging.h"
#include "gfx/Camera.h"
#include "gfx/GraphicsEvents.h"
#include "platform/GLFunctions.h"
#include "gfx/Importers.h"
#include "gfx/Layer.h"
#include "gfx/LiquidRenderer.h"
#include "gfx/Material.h"
#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/Texture.h"
#include "gfx/MeshBuilder.h"
#include "gfx/ModelData.h"
#include "gfx/OpenGLDeserializer.h"
#include "platform/FRC.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

RTTI_DEFINE_SINGLETON_TYPE(Gfx::Graphics, "class ISingleton<class Gfx::Graphics>");
RTTI_DEFINE_TYPE(Gfx::Graphics, "class Gfx::Graphics", ISingleton<Gfx::Graphics>);

namespace Gfx
{

namespace
{
// GPU resources are made only while the window's context exists (tests run the graphics system without
// one).
bool HasGLContext()
{
    return ISingleton<Window>::hasInstance() && ISingleton<Window>::getInstance().getContext() != nullptr &&
           HasCurrentGLContext();
}

// A render scale may make the frame buffers up to twice the largest display mode (rendering at twice the
// screen's size, as the graphics menu's largest scale does at the largest resolution), and never beyond
// OpenGL's limits.
constexpr long long cMostDisplaysScaled = 2;

// The largest width and the largest height among the modes of every display; unbounded when SDL lists
// none.
glm::ivec2 LargestDisplayMode()
{
    // Width and height are maximised separately, so the result may pair the widest mode's width
    // with another mode's height.
    glm::ivec2 largest(0);
    const int displays = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetNumVideoDisplays() : 0;
    for (int display = 0; display < displays; ++display)
    {
        const int modes = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < modes; ++i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(display, i, &mode) == 0)
                largest = glm::max(largest, glm::ivec2(mode.w, mode.h));
        }
    }
    // No usable mode (video not initialised, or no display) leaves the display unbounded, so only
    // the GL limit applies.
    if (largest.x <= 0 || largest.y <= 0)
        return glm::ivec2(std::numeric_limits<int>::max());
    return largest;
}

// The viewport and texture limits of the context, which every frame buffer must respect; unbounded
// without a context.
glm::ivec2 GLSizeLimit()
{
    glm::ivec2 limit(std::numeric_limits<int>::max());
    if (!HasGLContext())
        return limit;
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    // Each query is used only when it returned a positive value; the result is the smaller of the
    // viewport and texture limits on each axis.
    if (viewport[0] > 0 && viewport[1] > 0)
        limit = glm::min(limit, glm::ivec2(viewport[0], viewport[1]));
    if (texture > 0)
        limit = glm::min(limit, glm::ivec2(texture));
    return limit;
}

// The configured window size when it is within `limit`; otherwise one warning, and the default size is
// used instead (brought within the same bound).
glm::ivec2 ServableResolution(const glm::ivec2& wanted, const glm::ivec2& limit)
{
    if (wanted.x <= limit.x && wanted.y <= limit.y)
        return wanted;
    // The default 1280 x 720, shrunk per axis to the limit; for a 1024 x 768 limit the window
    // opens at 1024 x 720.
    const glm::ivec2 fallback = glm::min(GraphicConfiguration().resolution, limit);
    detail::LogWarning("Gfx::Graphics::Initialize", "\"resolution\" [", wanted.x, ", ", wanted.y,
                       "] is larger than the display and OpenGL can serve (", limit.x, " x ", limit.y,
                       "); the window opens at ", fallback.x, " x ", fallback.y, ".");
    return fallback;
}

// Whether a side of `pixels` (a float product, truncated when the buffer is made) is at most `limit`.
// False for a product that is not a number.
bool Within(float pixels, int limit)
{
    // The size is truncated when the buffer is made, so any value below limit + 1 fits: with a
    // limit of 1920, 1920.9 gives a 1920 buffer and passes, while 1921 fails. A NaN compares false
    // and fails.
    return static_cast<double>(pixels) < static_cast<double>(limit) + 1.0;
}

// Whether such a side can be made: at least one pixel and at most `limit`.
bool Servable(float pixels, int limit)
{
    return pixels >= 1.0f && Within(pixels, limit);
}

// A side of `pixels` made within 0 to `limit`: the float may lie far beyond what an unsigned holds, where
// the conversion would be undefined.
unsigned Bounded(float pixels, int limit)
{
    // The negated test also catches NaN, which is neither below nor above zero; both NaN and
    // negative values give 0.
    if (!(pixels >= 0.0f))
        return 0;
    // Checked in double so the comparison holds even for floats far beyond an int; 5000.0 against
    // a limit of 3840 gives 3840.
    if (static_cast<double>(pixels) >= static_cast<double>(limit))
        return static_cast<unsigned>(limit);
    return static_cast<unsigned>(pixels);
}

struct ImageDeleter
{
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};
} // namespace

VideoMemoryUsage::VideoMemoryUsage()
{
    // Creates zero entries for these kinds so they exist in the map before anything is added to
    // them.
    for (int kind : {5, 0, 2, 3, 1})
        mBytes[kind] = 0;
}

void VideoMemoryUsage::Add(int kind, std::int64_t bytes)
{
    // A negative kind is counted under kind 0, and get maps negative kinds the same way, so the
    // two stay consistent.
    if (kind < 0)
        kind = 0;
    std::int64_t& count = mBytes[kind];
    count += bytes;
    // Removing more than was added floors the count at zero instead of going negative.
    if (count < 0)
        count = 0;
}

std::int64_t VideoMemoryUsage::get(int kind) const
{
    auto found = mBytes.find(kind < 0 ? 0 : kind);
    // A kind never added reads as zero rather than inserting an entry.
    return found == mBytes.end() ? 0 : found->second;
}

Graphics::Graphics() = default;

Graphics::~Graphics() = default;

void Graphics::Initialize()
{
    ISingleton<OpenGLDeserializer>::InitializeInstance();
    // The settings must be loaded before the limits and the window setup below, which read and
    // correct them.
    mConfig = LoadGfxConfig();

    get_event_handler().register_global_handler(this, &Graphics::OnApplicationKeyDownEvent);
    get_event_handler().register_global_handler(this, &Graphics::OnWindowResizedEvent);

    if (ISingleton<ResourceManager>::hasInstance())
    {
        ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
        resources.AddImporter(".prog", Memory::MakeShared<OGLProgramImporter>());
        const std::shared_ptr<OGLShaderImporter> shaders = Memory::MakeShared<OGLShaderImporter>();
        for (const char* extension : {".vert", ".frag", ".geom", ".comp"})
            resources.AddImporter(extension, shaders);
        const std::shared_ptr<TextureImporter> textures = Memory::MakeShared<TextureImporter>();
        for (const char* extension : {".png", ".PNG", ".tga", ".TGA", ".jpg", ".JPG"})
            resources.AddImporter(extension, textures);
        resources.AddImporter(".model", Memory::MakeShared<ModelImporter>());
        resources.AddImporter(".TTF", Memory::MakeShared<FontImporter>());
    }

    // Both limits are stored because getRenderSizeLimit, ResizeFrameBuffers and
    // ResizeDynamicShadowBuffers reuse them after start-up.
    mDisplayLimit = LargestDisplayMode();
    mGLLimit = GLSizeLimit();
    if (ISingleton<Window>::hasInstance())
    {
        Window& window = ISingleton<Window>::getInstance();
        // The corrected resolution is written back into the live settings, so a later save stores
        // the size actually opened.
        mConfig.resolution = ServableResolution(mConfig.resolution, glm::min(mDisplayLimit, mGLLimit));
        window.setWindowMode(static_cast<Window::WindowMode>(mConfig.window_mode));
        window.setWindowSize(mConfig.resolution);
    }
    // Runs after the window size is set, since it measures the scales against the window's current
    // size.
    CheckRenderScales();
    if (ISingleton<FRC>::hasInstance())
        ISingleton<FRC>::getInstance().EnableVSync(mConfig.v_sync);

    if (HasGLContext() && ISingleton<ResourceManager>::hasInstance())
    {
        // The texture-unit, current-program, frame-buffer and viewport records start true for this
        // context.
        Texture::UnbindAll();
        OGLProgram::UseProgram(0);
        FrameBuffer::setBoundFrameBuffer(0);
        FrameBuffer::InvalidateViewport();
        // The primitives come first because the sky box mesh below wraps the "Cube" resource they
        // register.
        LoadPrimitives();
        ResizeFrameBuffersToWindow();
        const std::string sky = ResourceManager::getDataFolder() + "/textures/sky/";
        mSkyBoxTexture = CreateSkyBox(sky + "sky_left.tga", sky + "sky_right.tga", sky + "sky_top.tga",
                                      sky + "sky_bottom.tga", sky + "sky_front.tga", sky + "sky_back.tga");
        mSkyBoxMesh = ResourceWrapper<Mesh>("Cube", true);
    }
    else
        ResizeFrameBuffersToWindow();
}

glm::ivec2 Graphics::getRenderSizeLimit() const
{
    // Computed in long long because twice an unbounded display (INT_MAX) would overflow an int.
    // The minimum never exceeds the GL limit, which is an int, so it converts back without loss.
    // For example, a 2560 x 1440 display with a 16384 GL limit gives 5120 x 2880.
    return glm::ivec2(std::min(cMostDisplaysScaled * mDisplayLimit.x, static_cast<long long>(mGLLimit.x)),
                      std::min(cMostDisplaysScaled * mDisplayLimit.y, static_cast<long long>(mGLLimit.y)));
}

void Graphics::CheckRenderScales()
{
    const glm::ivec2 window = ISingleton<Window>::hasInstance()
                                  ? ISingleton<Window>::getInstance().getWindowSize()
                                  : mConfig.resolution;
    // A window without a positive size leaves both scales unchecked.
    if (window.x <= 0 || window.y <= 0)
        return;
    const glm::ivec2 limit = getRenderSizeLimit();
    const GraphicConfiguration defaults;
    // Warns that the setting makes `what` of width x height pixels, and uses its default.
    const auto refuse =
        [&limit](const char* key, float& setting, float fallback, const char* what, float width, float height)
    {
        detail::LogWarning("Gfx::Graphics::Initialize", "\"", key, "\" ", setting, " makes ", what, " ",
                           width, " x ", height, ", outside what the display and OpenGL can serve (1 x 1 to ",
                           limit.x, " x ", limit.y, "); the default ", fallback, " is used.");
        setting = fallback;
    };

    float width = static_cast<float>(window.x) * mConfig.renderization_scale;
    float height = static_cast<float>(window.y) * mConfig.renderization_scale;
    if (!Servable(width, limit.x) || !Servable(height, limit.y))
    {
        refuse("renderization_scale", mConfig.renderization_scale, defaults.renderization_scale,
               "the frame buffers", width, height);
        // Recomputed at the default scale so the light buffer check below measures the buffer that
        // will actually be made.
        width = static_cast<float>(window.x) * mConfig.renderization_scale;
        height = static_cast<float>(window.y) * mConfig.renderization_scale;
    }
    // The light buffer is the scaled size times the light quality.
    const float lightWidth = static_cast<float>(Bounded(width, limit.x)) * mConfig.light_quality;
    const float lightHeight = static_cast<float>(Bounded(height, limit.y)) * mConfig.light_quality;
    // A light quality making either side below one pixel or beyond the limit falls back to its
    // default, 0.75.
    if (!Servable(lightWidth, limit.x) || !Servable(lightHeight, limit.y))
        refuse("light_quality", mConfig.light_quality, defaults.light_quality, "the light buffer", lightWidth,
               lightHeight);
}

void Graphics::LoadPrimitives()
{
    struct Primitive
    {
        const char* name;
        MeshBuilder (*build)();
    };
    // Several names share the cube builder; each name becomes its own mesh and its own model
    // resource.
    const Primitive primitives[] = {
        {"Box", &MeshBuilder::BuildCube},
        {"Suelo", &MeshBuilder::BuildCube},
        {"wall", &MeshBuilder::BuildCube},
        {"Cube", &MeshBuilder::BuildCube},
        {"Quad", &MeshBuilder::BuildQuad},
        {"Sphere", [] { return MeshBuilder::BuildSphere(16, 8); }},
        {"LowPolySphere", [] { return MeshBuilder::BuildSphere(4, 2); }},
        {"Cone", &MeshBuilder::BuildCone},
        {"Cylinder", &MeshBuilder::BuildCylinder},
    };
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    for (const Primitive& primitive : primitives)
    {
        // Each mesh is registered first, and the model of the same name refers to it through the
        // returned handle. The model's range is taken from the mesh's bounding radius.
        std::shared_ptr<Mesh> mesh = primitive.build().CreateMesh();
        ResourceWrapper<Mesh> handle = resources.AddResource<Mesh>(primitive.name, mesh);
        std::shared_ptr<ModelData> model = Memory::MakeShared<ModelData>();
        model->mMeshes.push_back(handle);
        model->mSquaredRange = mesh->mSquaredRadius;
        model->mRange = std::sqrt(mesh->mSquaredRadius);
        model->mName = primitive.name;
        resources.AddResource<ModelData>(primitive.name, model);
    }
}

ResourceWrapper<Texture> Graphics::CreateSkyBox(const std::string& left, const std::string& right,
                                                const std::string& top, const std::string& bottom,
                                                const std::string& front, const std::string& back)
{
    std::shared_ptr<Texture> texture = Memory::MakeShared<Texture>();
    // The order left, right, top, bottom, front, back maps onto the cube faces +X, -X, +Y, -Y, +Z,
    // -Z through GL_TEXTURE_CUBE_MAP_POSITIVE_X + i below.
    const std::string* paths[6] = {&left, &right, &top, &bottom, &front, &back};
    struct Face
    {
        // The decoded pixels are released by stbi_image_free when the faces array goes out of
        // scope, on every path out of this function.
        std::unique_ptr<unsigned char, ImageDeleter> pixels;
        int width = 0;
        int height = 0;
    } faces[6];
    int width = 0;
    int height = 0;
    std::string undecoded;
    for (int i = 0; i < 6; ++i)
    {
        int channels = 0;
        // Always decoded as four-channel RGBA, whatever the file holds, to match the GL_RGBA
        // upload; the reported channel count is not used.
        faces[i].pixels.reset(stbi_load(paths[i]->c_str(), &faces[i].width, &faces[i].height, &channels, 4));
        if (!faces[i].pixels)
        {
            undecoded += (undecoded.empty() ? "\"" : ", \"") + *paths[i] + "\"";
            continue;
        }
        width = faces[i].width;
        height = faces[i].height;
    }
    if (!undecoded.empty())
        detail::LogWarning("Gfx::Graphics::CreateSkyBox", "Could not decode the sky box faces ", undecoded,
                           "; they stay without image.");
    // With no face decoded, every face is allocated at 1 x 1 with no data, so the cube map is
    // still complete.
    if (width == 0 || height == 0)
        width = height = 1; // no face decoded: a complete cube map without image

    GLuint name = 0;
    glGenTextures(1, &name);
    Texture::BindName(0, GL_TEXTURE_CUBE_MAP, name);
    for (int i = 0; i < 6; ++i)
    {
        // Every face takes the size of the last decoded one; a face of another size would be read past
        // its pixels, so it is left without image like one that could not be decoded.
        const unsigned char* pixels = faces[i].pixels.get();
        if (pixels != nullptr && (faces[i].width != width || faces[i].height != height))
        {
            detail::LogWarning("Gfx::Graphics::CreateSkyBox", "The sky box face \"", *paths[i], "\" is ",
                               faces[i].width, " x ", faces[i].height, ", not ", width, " x ", height,
                               "; it stays without image.");
            pixels = nullptr;
        }
        // A null pointer allocates the face with undefined contents, so the cube map stays
        // complete even when a face is missing.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, width, height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    texture->Adopt(name, width, height, 0);
    return ISingleton<ResourceManager>::getInstance().AddResource<Texture>("Skybox", texture);
}

void Graphics::Shutdown()
{
    // The frame buffers are GPU objects and are destroyed only while a context is current.
    if (HasGLContext())
        mFrameBuffers.DestroyAll();
    if (ISingleton<OpenGLDeserializer>::hasInstance())
        ISingleton<OpenGLDeserializer>::ShutdownInstance();
    if (ISingleton<ResourceManager>::hasInstance())
    {
        ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
        // Shaders, programs and textures are unloaded explicitly here, after the frame buffers.
        resources.UnloadResources(OGLShader::scType);
        resources.UnloadResources(OGLProgram::scType);
        resources.UnloadResources(Texture::scType);
    }
}

void Graphics::RenderScene()
{
    const bool canDraw = HasGLContext();
    if (canDraw)
    {
        // The frame starts from a known binding, whatever was bound outside the cache.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        FrameBuffer::setBoundFrameBuffer(0);
        mFrameBuffers.mWindowBuffer.Clear();
    }
    // The frame counter, the statistics reset and the settings handover run even without a
    // context, so they still work when there is nothing to draw.
    ++mFrameNumber;
    ClearOptimizationStats();
    UpdateGraphicsConfig();
    if (!canDraw)
        return;

    Messaging::trigger_event(PreRenderEvent());
    // A layer's stages may add layers: walk by index over the list as it grows.
    for (std::size_t i = 0; i < mLayers.size(); ++i)
    {
        // A copy of the pointer, so the layer stays alive while it renders even if the list grows
        // and reallocates.
        const std::shared_ptr<Layer> layer = mLayers[i];
        if (layer->isVisible() && CheckLayerCamera(*layer))
            layer->Render();
    }
    if (mbWireframe)
    {
        // Wireframe drawing is switched back to filled before the frame is presented.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        mbWireframe = false;
    }

    // The finished frame is read from the window's frame buffer (the last layer left it bound; a frame
    // without a drawn layer may have left a rebuilt buffer bound).
    mFrameBuffers.mWindowBuffer.Bind();
    Messaging::trigger_event(PreSwapBuffersEvent());
    if (SDL_Window* window = ISingleton<Window>::getInstance().getWindow())
        SDL_GL_SwapWindow(window);
    if (mStageTimes.isOn())
        mStageTimes.Collect();
    Messaging::trigger_event(PostRenderEvent());
    // GL and the cached flags are reset together, so the next frame's Enable calls start from a
    // known state.
    ClearStateFlags();
}

bool Graphics::CheckLayerCamera(Layer& layer)
{
    // The warning flag is cleared whenever the camera is found, so losing the camera again later
    // warns again.
    if (layer.FindCamera())
    {
        layer.getWarnedNoCamera() = false;
        return true;
    }
    if (!layer.getWarnedNoCamera())
    {
        layer.getWarnedNoCamera() = true;
        detail::LogWarning("Gfx::Graphics::RenderScene", "Layer '", layer.getName(), "' has no camera '",
                           layer.getCameraName(), "'; it is not drawn.");
    }
    return false;
}

// Only the first layer named "World" is baked. Its static shadows are baked even without a camera,
// while the render pass and the reflection probes need one.
void Graphics::OnSceneInitialized()
{
    if (!HasGLContext())
        return;
    for (const std::shared_ptr<Layer>& layer : mLayers)
        if (layer->getName() == "World")
        {
            // The static shadows first: the probes then see the static lights with their shadows.
            const bool hasCamera = layer->FindCamera() != nullptr;
            if (hasCamera)
                layer->Render();
            layer->getLightingSystem().BakeStaticShadows();
            if (hasCamera)
                layer->getLightingSystem().getReflectionSystem().BakeReflectionMaps();
            return;
        }
}

void Graphics::LoadMaterials()
{
    if (!ISingleton<ResourceManager>::hasInstance())
        return;
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    ResourceWrapper<JsonResource> handle = resources.get<JsonResource>("materials");
    const JsonResource* document = handle.get();
    // A missing document loads nothing, including the sky box program set at the end.
    if (document == nullptr)
    {
        detail::LogWarning("Gfx::Graphics::LoadMaterials", "No \"materials\" document.");
        return;
    }
    const Json::Value& data = document->getData();
    if (!data.isObject())
    {
        detail::LogWarning("Gfx::Graphics::LoadMaterials", "The materials document \"",
                           handle.getUnderlyingResource()->getFilename().getFilePath(),
                           "\" is not an object; no materials or models are loaded.");
        return;
    }

    const Json::Value& materials = data["materials"];
    // Both arrays and objects are walked by their values; any other type, or an absent key, loads
    // nothing for that section.
    if (materials.isArray() || materials.isObject())
        for (const Json::Value& element : materials)
        {
            std::shared_ptr<Material> material = Memory::MakeShared<Material>();
            material->Load(element);
            resources.AddResource<Material>(element["name"].asCString(), material);
        }
    const Json::Value& models = data["models"];
    if (models.isArray() || models.isObject())
        for (const Json::Value& element : models)
        {
            std::shared_ptr<ModelData> model = Memory::MakeShared<ModelData>();
            model->Load(element);
            resources.AddResource<ModelData>(element["name"].asCString(), model);
        }
    // Loaded only after a valid materials document has been read.
    mSkyBoxProgram = ResourceWrapper<OGLProgram>("skybox.prog", false);
}

void Graphics::AddLayer(const std::shared_ptr<Layer>& layer)
{
    if (!layer)
        return;
    // AddLayer initialises the layer before it joins the list and switches its bloom on;
    // CreateLayer below adds first, initialises afterwards and leaves bloom as Initialize set it.
    layer->Initialize();
    layer->setBloomEnabled(true);
    mLayers.push_back(layer);
}

std::shared_ptr<Layer> Graphics::CreateLayer(const std::string& name)
{
    std::shared_ptr<Layer> layer = Memory::MakeShared<Layer>();
    mLayers.push_back(layer);
    layer->setName(name);
    layer->Initialize();
    return layer;
}

// The first layer with the name is returned; a missing name is logged, unlike in
// CheckLayerExistance.
std::shared_ptr<Layer> Graphics::getLayer(const std::string& name) const
{
    for (const std::shared_ptr<Layer>& layer : mLayers)
        if (layer->getName() == name)
            return layer;
    detail::LogWarning("Gfx::Graphics::getLayer", "Layer '", name, "' not found.");
    return nullptr;
}

bool Graphics::CheckLayerExistance(const std::string& name) const
{
    for (const std::shared_ptr<Layer>& layer : mLayers)
        if (layer->getName() == name)
            return true;
    return false;
}

std::shared_ptr<Camera> Graphics::getCamera(const std::string& name) const
{
    auto found = mCameras.find(name);
    return found == mCameras.end() ? nullptr : found->second;
}

void Graphics::RegisterCamera(const std::string& name, const std::shared_ptr<Camera>& camera)
{
    // A second registration under the same name replaces the first.
    mCameras[name] = camera;
}

void Graphics::UnregisterCamera(const std::string& name, const std::shared_ptr<Camera>& camera)
{
    auto found = mCameras.find(name);
    // The name is removed only when it still maps to this camera, so an older camera cannot remove
    // one registered later under the same name.
    if (found != mCameras.end() && found->second == camera)
        mCameras.erase(found);
}

std::shared_ptr<Layer> Graphics::getWorldLayerForHandover()
{
    for (const std::shared_ptr<Layer>& layer : mLayers)
        if (layer->getName() == "World")
            return layer;
    // Warns only the first time: once set, the flag is never cleared here.
    if (!mbWarnedNoWorldLayer)
    {
        mbWarnedNoWorldLayer = true;
        detail::LogWarning("Gfx::Graphics::UpdateGraphicsConfig",
                           "No layer 'World': the configuration is not handed over.");
    }
    return nullptr;
}

void Graphics::UpdateGraphicsConfig()
{
    if (!getWorldLayerForHandover())
        return;
    UpdateShadowConfig();
    UpdateLightConfig();
    UpdateBloomConfig();
    UpdateReflectionConfig();
    UpdateAOConfig();
    // Rebuilds only when the scale differs from the last one applied, so an unchanged
    // configuration costs nothing each frame.
    if (mConfig.renderization_scale != mAppliedRenderizationScale)
    {
        mAppliedRenderizationScale = mConfig.renderization_scale;
        ResizeFrameBuffersToWindow();
    }
}

void Graphics::UpdateShadowConfig()
{
    if (!getWorldLayerForHandover())
        return;
    const ShadowQualitySettings shadows = getShadowQualitySettings(mConfig.shadow_quality);
    getWorldLayerForHandover()->getShadowsEnabled() = shadows.enabled;
    // The dynamic shadow buffers are rebuilt only when the chosen resolution changes.
    if (shadows.resolution != mAppliedShadowResolution)
    {
        ResizeDynamicShadowBuffers(shadows.resolution);
        mAppliedShadowResolution = shadows.resolution;
    }
}

void Graphics::UpdateLightConfig()
{
    const std::shared_ptr<Layer> world = getWorldLayerForHandover();
    if (!world)
        return;
    // The layer's lighting scale is set before any rebuild, because ResizeFrameBuffers reads it
    // from the World layer to size the light buffer.
    world->setLightingScale(mConfig.light_quality);
    if (mConfig.light_quality != mAppliedLightQuality)
    {
        ResizeFrameBuffersToWindow();
    }
    mAppliedLightQuality = mConfig.light_quality;
}

void Graphics::UpdateBloomConfig()
{
    if (const std::shared_ptr<Layer> world = getWorldLayerForHandover())
        world->setBloomEnabled(mConfig.bloom_enabled != mbBloomActionInverts);
}

void Graphics::UpdateReflectionConfig()
{
    const std::shared_ptr<Layer> world = getWorldLayerForHandover();
    if (!world)
        return;
    // The first renderer that is both named "LiquidRenderer" and really a LiquidRenderer receives
    // the settings; a name match that fails the cast keeps the search going.
    for (const std::shared_ptr<IRenderer>& renderer : world->getRenderers())
        if (renderer->getName() == "LiquidRenderer")
            if (const std::shared_ptr<LiquidRenderer> liquid =
                    std::dynamic_pointer_cast<LiquidRenderer>(renderer))
            {
                const ReflectionQualitySettings settings =
                    getReflectionQualitySettings(mConfig.reflections_quality);
                liquid->reflections = settings.enabled;
                liquid->max_steps = settings.max_steps;
                return;
            }
}

void Graphics::UpdateAOConfig()
{
    const std::shared_ptr<Layer> world = getWorldLayerForHandover();
    if (!world)
        return;
    const SSAOQualitySettings settings = getSSAOQualitySettings(mConfig.ssao_quality);
    SSAO& ssao = world->getSSAO();
    ssao.sample_count = settings.sample_count;
    ssao.min_radius = settings.min_radius;
    ssao.max_radius = settings.max_radius;
    ssao.strength = settings.strength;
    ssao.enabled = settings.enabled != mbSSAOActionInverts;
    // Clamped at zero before the conversion, so a negative iteration count cannot wrap to a huge
    // unsigned number.
    ssao.getBlur().iterations = unsigned(std::max(settings.blur_iterations, 0));
    ssao.getBlur().offset = settings.blur_offset;
}

void Graphics::ResizeFrameBuffersToWindow()
{
    const glm::ivec2 size =
        ISingleton<Window>::hasInstance() ? ISingleton<Window>::getInstance().getWindowSize() : glm::ivec2(0);
    ResizeFrameBuffers(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
}

void Graphics::ResizeFrameBuffers(unsigned width, unsigned height)
{
    // Counted before the context check, so rebuild requests are counted even when no GPU work
    // follows.
    ++mFrameBufferRebuilds;
    if (!HasGLContext())
        return;
    const float scale = mConfig.renderization_scale;
    float lightingScale = 1.0f;
    // The light buffer uses the World layer's lighting scale; without a World layer it matches the
    // render size.
    for (const std::shared_ptr<Layer>& layer : mLayers)
        if (layer->getName() == "World")
        {
            lightingScale = layer->getLightingScale();
            break;
        }
    // Start-up keeps the configured scales within the limits at the window's size; a larger window later,
    // or a larger size asked for here, is brought within them.
    const glm::ivec2 limit = getRenderSizeLimit();
    const float scaled[2] = {float(width) * scale, float(height) * scale};
    const unsigned renderWidth = Bounded(scaled[0], limit.x);
    const unsigned renderHeight = Bounded(scaled[1], limit.y);
    const float lit[2] = {float(renderWidth) * lightingScale, float(renderHeight) * lightingScale};
    const unsigned lightWidth = Bounded(lit[0], limit.x);
    const unsigned lightHeight = Bounded(lit[1], limit.y);
    // For example, a 1920 x 1080 window at scale 3 against a 3840 x 2160 limit asks for 5760 x
    // 3240; one warning is logged and the buffers are made at 3840 x 2160.
    if (!Within(scaled[0], limit.x) || !Within(scaled[1], limit.y) || !Within(lit[0], limit.x) ||
        !Within(lit[1], limit.y))
        detail::LogWarning("Gfx::Graphics::ResizeFrameBuffers", "A window of ", width, " x ", height,
                           " at renderization scale ", scale, " and lighting scale ", lightingScale,
                           " asks for frame buffers beyond what the display and OpenGL can serve (", limit.x,
                           " x ", limit.y, "); they are made at ", renderWidth, " x ", renderHeight,
                           " (light buffer ", lightWidth, " x ", lightHeight, ").");
    mFrameBuffers.Resize(renderWidth, renderHeight, lightWidth, lightHeight);
    // The shadow buffers follow the configured quality, not a fixed size, on every rebuild.
    const unsigned shadows = getShadowQualitySettings(mConfig.shadow_quality).resolution;
    ResizeDynamicShadowBuffers(shadows);
    mAppliedShadowResolution = shadows;
    // The shadow rebuild leaves a shadow buffer bound: the window's is bound again, through the cache.
    mFrameBuffers.mWindowBuffer.Bind();
}

void Graphics::ResizeDynamicShadowBuffers(unsigned resolution)
{
    if (!HasGLContext())
        return;
    // The cascade map is twice the resolution a side.
    const unsigned most = static_cast<unsigned>(std::min(mGLLimit.x, mGLLimit.y)) / 2;
    if (resolution > most)
    {
        detail::LogWarning("Gfx::Graphics::ResizeDynamicShadowBuffers", "A shadow resolution of ", resolution,
                           " is beyond OpenGL's limit (", most, " for the cascade map of twice its size); ",
                           most, " is used.");
        resolution = most;
    }
    mFrameBuffers.ResizeDynamicShadows(resolution);
}

void Graphics::ResizeStaticShadowBuffers(unsigned points, unsigned spots, unsigned directionals)
{
    // The three per-type resolutions come from the stored members; only the counts are passed in.
    if (HasGLContext())
        mFrameBuffers.ResizeStaticShadows(points, spots, directionals, mPointStaticShadowResolution,
                                          mSpotStaticShadowResolution, mDirStaticShadowResolution);
}

void Graphics::OnWindowResizedEvent(const WindowResizedEvent& event)
{
    ResizeFrameBuffers(event.getPrevWidth(), event.getPrevHeight());
}

void Graphics::EnableDepthTesting(bool on)
{
    // Skips the GL call when the cached flag already matches; this relies on every change going
    // through this method or ClearStateFlags.
    if (on == mbDepthTest)
        return;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    mbDepthTest = on;
}

void Graphics::EnableWireframeRender(bool on)
{
    if (on == mbWireframe)
        return;
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
    mbWireframe = on;
}

void Graphics::EnableBlending(bool on, BLENDING_MODE mode)
{
    // The blend function is set on every call, even when blending is being switched off; a mode
    // not listed leaves the previous function in place.
    switch (mode)
    {
    case ALPHA:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case ADDITIVE:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case MULTIPLY:
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case SCREEN:
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
    }
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    mbBlending = on;
}

void Graphics::SetCullState(CULL_STATE state)
{
    switch (state)
    {
    case CULL_BACK:
        // Face winding and culled side are set only when switching into this mode; the other
        // mode's flag is cleared in either case.
        if (!mbBackFaceCull)
        {
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
            mbBackFaceCull = true;
        }
        mbFrontFaceCull = false;
        break;
    case CULL_FRONT:
        if (!mbFrontFaceCull)
        {
            glFrontFace(GL_CCW);
            glCullFace(GL_FRONT);
            glEnable(GL_CULL_FACE);
            mbFrontFaceCull = true;
        }
        mbBackFaceCull = false;
        break;
    case CULL_NONE:
        // Culling is disabled in GL only when one of the cached flags says it is on.
        if (mbBackFaceCull || mbFrontFaceCull)
        {
            glDisable(GL_CULL_FACE);
            mbBackFaceCull = false;
            mbFrontFaceCull = false;
        }
        break;
    }
}

void Graphics::ClearStateFlags()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    mbDepthTest = mbWireframe = mbBackFaceCull = mbFrontFaceCull = mbBlending = false;
}

void Graphics::UploadMappingFlags()
{
    // Each enabled map type sets its own bit, while value 1 is never set: normal and diffuse
    // mapping together give 2 | 4 = 6. The value goes to uniform location 10 of the program in
    // use.
    GLuint flags = 0;
    if (mbNormalMapping)
        flags |= 2;
    if (mbDiffuseMapping)
        flags |= 4;
    if (mbSpecularMapping)
        flags |= 8;
    if (mbEmissiveMapping)
        flags |= 16;
    if (mbParallaxMapping)
        flags |= 32;
    glUniform1ui(10, flags);
}

void Graphics::setLightingOn(bool on)
{
    for (const std::shared_ptr<Layer>& layer : mLayers)
        layer->setLightingMode(on ? 0 : 1);
}

void Graphics::setShadowsOn(bool on)
{
    // For the World layer this is replaced at the next frame, when UpdateShadowConfig writes the
    // configured shadow switch again.
    for (const std::shared_ptr<Layer>& layer : mLayers)
        layer->getShadowsEnabled() = on;
}

void Graphics::setSSAOOn(bool on)
{
    for (const std::shared_ptr<Layer>& layer : mLayers)
        layer->getSSAOEnabled() = on;
}

void Graphics::setBloomEffectOn(bool on)
{
    // For the World layer this is replaced at the next frame by UpdateBloomConfig, which writes
    // the configured value with the key's inversion.
    for (const std::shared_ptr<Layer>& layer : mLayers)
        layer->setBloomEnabled(on);
}

void Graphics::OnApplicationKeyDownEvent(const ApplicationKeyDownEvent& event)
{
    // World's switches are rewritten from the configuration every frame: the action's inversion is kept
    // for that handover too, or the keys would do nothing on the one lit layer.
    if (Input::isAction("BLOOM", event.getKey(), event.getKeyType()))
    {
        mbBloomActionInverts = !mbBloomActionInverts;
        for (const std::shared_ptr<Layer>& layer : mLayers)
            layer->setBloomEnabled(!layer->isBloomEnabled());
    }
    if (Input::isAction("SSAO", event.getKey(), event.getKeyType()))
    {
        mbSSAOActionInverts = !mbSSAOActionInverts;
        for (const std::shared_ptr<Layer>& layer : mLayers)
            layer->getSSAOEnabled() = !layer->getSSAOEnabled();
    }
}

} // namespace Gfx
