// The graphics services the engine relies on: layers and their cameras, the graphics system's layer
// list and importers, camera matrices and picking rays, renderables, particle systems and meshes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/PropertySystem.h"
#include "gfx/Camera2D.h"
#include "gfx/Camera3D.h"
#include "gfx/Font.h"
#include "platform/GLFunctions.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/Mesh.h"
#include "gfx/ModelData.h"
#include "gfx/OGLProgram.h"
#include "gfx/OGLShader.h"
#include "gfx/OpenGLDeserializer.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/Texture.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"
#include "physics/SimulationRegionEvents.h"
#include "platform/Window.h"

#include "support/ConsoleCapture.h"
#include "support/JsonText.h"
#include "support/WindowlessGraphicsTest.h"

namespace
{

// Memory, event bus, resource manager and the graphics system, without a window.
class GraphicsTest : public WindowlessGraphicsTest
{
};

// Loads a layer from each JSON document and checks its name, camera name and visibility; missing
// keys and null values both leave an empty name, an empty camera name and a visible layer.
TEST_F(GraphicsTest, LayerLoadsItsObjectAndKeepsMissingKeys)
{
    // Each case pairs a document with the name, camera name and visibility the layer should report
    // after loading it.
    struct Case
    {
        const char* document;
        const char* name;
        const char* camera;
        bool visible;
    } cases[] = {
        {R"({"name": "World", "camera_name": "MainCamera", "visible": false})", "World", "MainCamera", false},
        {R"({"name": "Menu"})", "Menu", "", true},
        {R"({"name": null, "camera_name": null, "visible": null})", "", "", true},
        {"{}", "", "", true},
    };
    // A fresh layer per case, so nothing loaded by an earlier document can leak into the next
    // one's results.
    for (const Case& c : cases)
    {
        Gfx::Layer layer;
        layer.Load(ParseJson(c.document));
        EXPECT_EQ(layer.getName(), c.name) << c.document;
        EXPECT_EQ(layer.getCameraName(), c.camera) << c.document;
        EXPECT_EQ(layer.isVisible(), c.visible) << c.document;
        // Save returns a null value in every case here, whatever the layer loaded.
        EXPECT_TRUE(layer.Save().isNull());
    }
    Gfx::Layer layer;
    // A name given as a number rather than a string makes Load throw instead of falling back to an
    // empty name.
    EXPECT_THROW(layer.Load(ParseJson(R"({"name": 3})")), std::exception);
}

// The layer looks its camera up by name on each getCamera call; with no such camera it logs two
// warnings, one from setCamera and one from getCamera, and returns null.
TEST_F(GraphicsTest, LayerFindsItsCameraByNameAndWarnsWithoutOne)
{
    std::shared_ptr<Gfx::Layer> layer = Memory::MakeShared<Gfx::Layer>();
    layer->Load(ParseJson(R"({"name": "World", "camera_name": "MainCamera"})"));

    // Capture starts just before the lookup, so the two warning lines can be compared exactly and
    // in order.
    ConsoleCapture missing;
    EXPECT_EQ(layer->getCamera(), nullptr);
    EXPECT_EQ(missing.Take(), "WARNING Gfx::Layer::setCamera: Tried to set a null camera.\n"
                              "WARNING Gfx::Layer::getCamera: In layer 'World' getting null camera.\n");

    // The camera's entity is made later: the next getCamera finds it.
    std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
    // The camera is attached to an entity named MainCamera, and both the layer and the graphics
    // system then find it under that name.
    MakeEntity("MainCamera")->AddComponent(camera);
    EXPECT_EQ(layer->getCamera(), camera);
    EXPECT_EQ(Graphics().getCamera("MainCamera"), camera);

    // Unregistering drops the table's reference; the layer's weak one goes with the last owner.
    camera->Unregister();
    EXPECT_EQ(Graphics().getCamera("MainCamera"), nullptr);
    // Clearing the fixture's entities and the local pointer removes the remaining owners, so the
    // layer's reference expires and the lookup finds nothing.
    mEntities.clear();
    camera.reset();
    ConsoleCapture gone;
    EXPECT_EQ(layer->getCamera(), nullptr);
    // Only the presence of the warning is checked here, not the whole log.
    EXPECT_NE(gone.Take().find("In layer 'World' getting null camera."), std::string::npos);
}

TEST_F(GraphicsTest, LayerListKeepsOrderAndLooksUpByExactName)
{
    std::shared_ptr<Gfx::Layer> world = Memory::MakeShared<Gfx::Layer>();
    world->Load(ParseJson(R"({"name": "World"})"));
    Graphics().AddLayer(world);
    // A null layer is not kept: the count below is 3, covering world, menu and twin.
    Graphics().AddLayer(nullptr);
    std::shared_ptr<Gfx::Layer> menu = Graphics().CreateLayer("Menu");
    // A second layer with an existing name is still added, so the list can hold duplicates.
    std::shared_ptr<Gfx::Layer> twin = Graphics().CreateLayer("World");

    // ASSERT rather than EXPECT, because the checks after it depend on all three layers being
    // present.
    ASSERT_EQ(Graphics().getLayers().size(), 3u);
    EXPECT_TRUE(world->isInitialized());
    EXPECT_TRUE(world->isBloomEnabled());           // AddLayer switches bloom on
    EXPECT_FALSE(menu->isBloomEnabled());           // CreateLayer leaves it off
    EXPECT_EQ(Graphics().getLayer("World"), world); // the first of two with the name
    EXPECT_TRUE(Graphics().CheckLayerExistance("Menu"));
    // The name match is case sensitive: "menu" does not find "Menu".
    EXPECT_FALSE(Graphics().CheckLayerExistance("menu"));

    ConsoleCapture capture;
    EXPECT_EQ(Graphics().getLayer("HUD"), nullptr);
    EXPECT_EQ(capture.Take(), "WARNING Gfx::Graphics::getLayer: Layer 'HUD' not found.\n");

    // Without a window RenderScene only walks the layers.
    Graphics().RenderScene();
    // With no window, nothing is drawn and the draw call counter stays at zero.
    EXPECT_EQ(Graphics().getDrawCallCount(), 0u);
}

TEST_F(GraphicsTest, InitializeRegistersImportersAndTheTextureReader)
{
    // Graphics initialization has already created the OpenGL deserializer singleton.
    EXPECT_TRUE(ISingleton<Gfx::OpenGLDeserializer>::hasInstance());
    // A data folder with one file per registered extension: each becomes a resource of its type.
    const std::string folder = mHome.path() + "/data";
    std::filesystem::create_directories(folder);
    // Twelve files: one program, three shaders (vert, frag, geom), six textures (png, tga and jpg,
    // each in both letter cases), one model and one font with an upper-case extension.
    for (const char* file : {"a.prog", "b.vert", "c.frag", "d.geom", "e.png", "f.PNG", "g.tga", "h.TGA",
                             "i.jpg", "j.JPG", "k.model", "l.TTF"})
        std::ofstream(folder + "/" + file) << "x";
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    // The scan creates one resource per file, choosing the type from the extension each importer
    // registered.
    resources.ScanAndCreateResources(folder.c_str());
    struct Case
    {
        const RTTI& type;
        std::size_t count;
    } cases[] = {{Gfx::OGLProgram::scType, 1},
                 {Gfx::OGLShader::scType, 3},
                 {Gfx::Texture::scType, 6},
                 {Gfx::ModelData::scType, 1},
                 {Gfx::Font::scType, 1}};
    for (const Case& c : cases)
    {
        ResourceManager::ResourceCollection* collection = resources.getResourceCollection(c.type);
        // Guards the dereference on the next line; the type name labels any failure.
        ASSERT_NE(collection, nullptr) << c.type.name();
        EXPECT_EQ(collection->size(), c.count) << c.type.name();
    }

    // Shutting graphics down removes the deserializer as well; graphics is then initialized again
    // so the fixture keeps a live instance.
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    EXPECT_FALSE(ISingleton<Gfx::OpenGLDeserializer>::hasInstance());
    ISingleton<Gfx::Graphics>::InitializeInstance();
}

TEST_F(GraphicsTest, Camera3DPicksThroughTheMouseAndAnUnplacedCamera2DGivesTheZeroRay)
{
    std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
    // An 800 x 600 viewport (aspect 4:3), a 90 degree field of view, and near and far planes at 1
    // and 50.
    camera->Load(ParseJson(R"({"Camera": {"viewport": {"w": 800, "h": 600}}, "fov": 90, "near_plane": 1,
                           "far_plane": 50})"));
    // The eye sits at (1, 2, 3); the target at (1, 2, -7) lies 10 units straight down -Z.
    std::shared_ptr<Entity> eye = MakeEntity("Eye", glm::vec3(1.0f, 2.0f, 3.0f));
    eye->AddComponent(camera);
    camera->setTargetPos(glm::vec3(1.0f, 2.0f, -7.0f)); // looking down -Z

    // Through the centre: from the near plane straight ahead.
    Ray centre = camera->getRay(glm::vec2(0.0f));
    // Mouse (0, 0) is the viewport centre, and the ray starts on the near plane one unit ahead: z
    // = 3 - 1 = 2.
    EXPECT_NEAR(glm::length(centre.getOrigin() - glm::vec3(1.0f, 2.0f, 2.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(centre.getDirection() - glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-4f);
    // At the right edge of a 90 degree view of aspect 4:3 the ray leaves at x = 4/3 per unit of depth.
    Ray edge = camera->getRay(glm::vec2(400.0f, 0.0f));
    // Mouse x = 400 is half the 800 width. Half of 90 degrees gives tan 45 = 1 vertically per unit
    // of depth, and 4/3 horizontally at this aspect.
    EXPECT_NEAR(edge.getDirection().x / -edge.getDirection().z, 4.0f / 3.0f, 1e-4f);
    // The direction comes back normalized.
    EXPECT_NEAR(glm::length(edge.getDirection()), 1.0f, 1e-5f);
    // The projection is the perspective of the viewport's aspect.
    const glm::mat4 expected = glm::perspective(glm::radians(90.0f), 800.0f / 600.0f, 1.0f, 50.0f);
    // The matrices are compared element by element with a tolerance, since they are computed in
    // float.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(camera->getProjMtx()[c][r], expected[c][r], 1e-5f);

    // Orthographic: from the mouse point on the camera plane along -Z.
    camera->setOrtho(true);
    Ray flat = camera->getRay(glm::vec2(100.0f, -50.0f));
    // The mouse offset is added to the camera position: (1 + 100, 2 - 50, 3) = (101, -48, 3).
    EXPECT_NEAR(glm::length(flat.getOrigin() - glm::vec3(101.0f, -48.0f, 3.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(flat.getDirection(), glm::vec3(0.0f, 0.0f, -1.0f));

    // A Camera2D that is not on any entity returns a ray whose origin and direction are both zero.
    Camera2D flatCamera;
    Ray zero = flatCamera.getRay(glm::vec2(12.0f, 34.0f));
    EXPECT_EQ(zero.getOrigin(), glm::vec3(0.0f));
    EXPECT_EQ(zero.getDirection(), glm::vec3(0.0f));
}

TEST_F(GraphicsTest, Camera3DStartsLookingAlongItsRotatedZAxis)
{
    std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
    std::shared_ptr<Entity> eye = MakeEntity("Eye", glm::vec3(1.0f, 0.0f, 0.0f));
    // The entity stands at (1, 0, 0) and is turned 90 degrees about +Y, which carries +Z onto +X.
    eye->getTransform().getOrientation() = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    eye->AddComponent(camera);
    // The starting target is two units along the rotated Z axis: (1, 0, 0) + 2 * (1, 0, 0) = (3,
    // 0, 0).
    EXPECT_NEAR(glm::length(camera->getTargetPos() - glm::vec3(3.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(GraphicsTest, RenderableDefaultsAndVisibility)
{
    RenderableCmp renderable;
    // An empty object yields the defaults checked below, including a white colour and an identity
    // dummy matrix.
    renderable.Load(ParseJson("{}"));
    EXPECT_EQ(renderable.getLayerName(), "World");
    EXPECT_EQ(renderable.getRendererName(), "InstancedRenderer");
    EXPECT_TRUE(renderable.isVisible());
    EXPECT_TRUE(renderable.isShadowCaster());
    EXPECT_EQ(renderable.getColor(), glm::vec3(1.0f));
    EXPECT_EQ(renderable.getEmissIntensity(), 1.0f);
    EXPECT_EQ(RenderableCmp::mDummyMatrix, glm::mat4(1.0f));

    // A second Load changes only the keys it names; the one-element colour [0.5] fills all three
    // channels.
    renderable.Load(ParseJson(R"({"layer_name": "Menu", "color": [0.5], "visible": false})"));
    EXPECT_EQ(renderable.getLayerName(), "Menu");
    EXPECT_EQ(renderable.getColor(), glm::vec3(0.5f));
    EXPECT_FALSE(renderable.isShadowCaster()); // invisible, though it casts shadows
    renderable.setVisible(true);
    EXPECT_TRUE(renderable.isVisible());
    // The shadow flag itself was kept through the invisible spell: it reads true again as soon as
    // the renderable is visible.
    EXPECT_TRUE(renderable.isShadowCaster());
}

TEST_F(GraphicsTest, ParticleSystemDropsItsParticlesWhenItsRegionSleeps)
{
    std::shared_ptr<ParticleSystemCmp> particles = Memory::MakeShared<ParticleSystemCmp>();
    std::shared_ptr<Entity> torch = MakeEntity("torch");
    torch->AddComponent(particles);
    // At 100 per second a one-second update could emit 100 particles, but to_emit caps it at 5,
    // and the emitter is not infinite.
    particles->Load(ParseJson(R"({"Emitter": {"to_emit": 5, "emit_rate": 100, "infinite": false}})"));
    particles->getEmitter()->Reset();
    Particles::ParticleEmitter::MatrixList matrices;
    Particles::ParticleEmitter::ColorList colours;
    // One update with a one-second step, after which exactly five particles are alive.
    particles->Update(1.0f, glm::vec3(0.0f, 0.0f, 10.0f), glm::mat4(1.0f), matrices, colours);
    ASSERT_EQ(particles->getEmitter()->getAliveCount(), 5u);

    // The region deactivation event goes to the entity, which passes it to the particle component.
    torch->HandleEvent(SimRegionDeactivationEvent());
    EXPECT_TRUE(particles->getEmitter()->getParticles().empty());
    // A capacity of zero shows that the particle storage is released, not merely emptied.
    EXPECT_EQ(particles->getEmitter()->getParticles().capacity(), 0u);
    EXPECT_EQ(particles->getEmitter()->getAliveCount(), 0u);

    // Blend modes by exact name; anything else keeps the mode with a warning.
    particles->Load(ParseJson(R"({"blend_mode": "SCREEN"})"));
    // Blend mode names match exactly, so upper-case "SCREEN" is recognised.
    EXPECT_EQ(particles->getBlendMode(), Gfx::Graphics::SCREEN);
    ConsoleCapture capture;
    particles->Load(ParseJson(R"({"blend_mode": "additive"})"));
    // Lower-case "additive" is not recognised, so Load warns once and the blend mode stays SCREEN.
    EXPECT_EQ(capture.Take(), "WARNING ParticleSystemCmp::Load: Unknown blend mode.\n");
    EXPECT_EQ(particles->getBlendMode(), Gfx::Graphics::SCREEN);
}

TEST_F(GraphicsTest, WithAWindowItAppliesTheModeClearsAndPresents)
{
    // Skipped when neither an X11 nor a Wayland display is set in the environment.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    // The settings file is written before the window exists; window mode 0 opens WINDOWED at 1280
    // x 720.
    TempHome::WriteFile(Gfx::getGfxConfigPath(), R"({"window_mode": 0, "resolution": [1280, 720]})");
    ConsoleCapture opening;
    ISingleton<Window>::InitializeInstance();
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    // The window is initialized first, and graphics is restarted so that its Initialize sees the
    // window.
    ISingleton<Gfx::Graphics>::InitializeInstance(); // now with a window to configure
    // The startup log is taken and thrown away; this test checks state, not messages.
    opening.Take();
    EXPECT_EQ(ISingleton<Window>::getInstance().getWindowMode(), Window::WINDOWED);
    EXPECT_EQ(ISingleton<Window>::getInstance().getWindowSize(), glm::ivec2(1280, 720));

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A bound custom framebuffer and a red, half-transparent clear colour, so the checks below can
    // show that RenderScene changed both.
    glClearColor(1.0f, 0.0f, 0.0f, 0.5f);
    Graphics().CreateLayer("World");
    Graphics().RenderScene();

    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // After rendering, framebuffer 0 is bound again.
    EXPECT_EQ(bound, 0); // the window's own frame buffer
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // The clear colour is now opaque black.
    EXPECT_EQ(glm::vec4(clear[0], clear[1], clear[2], clear[3]), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteFramebuffers(1, &framebuffer);

    // Graphics shuts down before the window, then starts again without one to restore the
    // fixture's state.
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    ISingleton<Window>::ShutdownInstance();
    ISingleton<Gfx::Graphics>::InitializeInstance();
}

TEST_F(GraphicsTest, ASettingsResolutionBeyondTheDisplayOrOpenGLKeepsTheDefault)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    const struct
    {
        const char* resolution;
        glm::ivec2 opened;
        const char* warning; // null: taken as it is
    } cases[] = {
        {"[2147483647, 2147483647]", glm::ivec2(1280, 720), "\"resolution\" [2147483647, 2147483647]"},
        {"[100000, 100000]", glm::ivec2(1280, 720), "\"resolution\" [100000, 100000]"},
        {"[640, 100000]", glm::ivec2(1280, 720), "\"resolution\" [640, 100000]"},
        {"[640, 360]", glm::ivec2(640, 360), nullptr},
    };
    for (const auto& c : cases)
    {
        // Each failure is labelled with the resolution of the case being tested.
        SCOPED_TRACE(c.resolution);
        TempHome::WriteFile(Gfx::getGfxConfigPath(),
                            std::string(R"({"window_mode": 0, "resolution": )") + c.resolution + "}");
        ConsoleCapture opening;
        ISingleton<Window>::InitializeInstance();
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        const std::string log = opening.Take();
        EXPECT_EQ(ISingleton<Window>::getInstance().getWindowSize(), c.opened);
        // The live settings hold the resolution actually opened, not the rejected one from the
        // file.
        EXPECT_EQ(Graphics().getGfxConfig().resolution, c.opened) << "the live settings hold what was opened";
        if (c.warning)
        {
            EXPECT_EQ(CountOf(log, "WARNING Gfx::Graphics::Initialize: " + std::string(c.warning)), 1) << log;
            // The key appears exactly once in the log, so the warning is its only mention.
            EXPECT_EQ(CountOf(log, "\"resolution\""), 1) << log;
        }
        else
            EXPECT_EQ(CountOf(log, "resolution"), 0) << log;
        Graphics().CreateLayer("World");
        Graphics().RenderScene();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame is drawn";

        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<Window>::ShutdownInstance();
        // Each case tears the window down and restores windowless graphics, so the next case opens
        // a fresh window from its own settings.
        ISingleton<Gfx::Graphics>::InitializeInstance();
    }
}

TEST_F(GraphicsTest, ASettingsScaleWhoseBuffersCannotBeServedKeepsTheDefault)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    // A 640 x 360 window; the frame buffers may reach twice the largest display mode (xvfb-run's screen).
    const struct
    {
        const char* settings;
        // When a value is rejected, the defaults are a scale of 1 and a light quality of 0.75.
        float scale, light;  // what the live settings hold
        const char* warning; // null: taken as it is
    } cases[] = {
        {R"("renderization_scale": 0.0001)", 1.0f, 0.75f,
         "\"renderization_scale\" 0.0001 makes the frame buffers 0.064 x 0.036, outside"},
        {R"("light_quality": 1000)", 1.0f, 0.75f,
         "\"light_quality\" 1000 makes the light buffer 640000 x 360000"},
        {R"("light_quality": 0.001)", 1.0f, 0.75f,
         "\"light_quality\" 0.001 makes the light buffer 0.64 x 0.36"},
        {R"("renderization_scale": 2.5, "light_quality": 0.5)", 2.5f, 0.5f, nullptr}, // beyond the menu's 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        TempHome::WriteFile(Gfx::getGfxConfigPath(),
                            std::string(R"({"window_mode": 0, "resolution": [640, 360], )") + c.settings +
                                "}");
        // The window first: the settings are checked against its size when the graphics start.
        ISingleton<Window>::InitializeInstance();
        // Capture starts after the window opens, so the log holds only output from graphics
        // startup.
        ConsoleCapture opening;
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        const std::string log = opening.Take();
        EXPECT_EQ(Graphics().getGfxConfig().renderization_scale, c.scale);
        EXPECT_EQ(Graphics().getGfxConfig().light_quality, c.light);
        // Exactly one Initialize warning when a value is rejected and none otherwise; a rejection
        // produces no further warnings.
        EXPECT_EQ(CountOf(log, "WARNING Gfx::Graphics::Initialize"), c.warning ? 1 : 0) << log;
        if (c.warning)
        {
            EXPECT_EQ(CountOf(log, "WARNING Gfx::Graphics::Initialize: " + std::string(c.warning)), 1) << log;
        }

        Graphics().CreateLayer("World");
        Graphics().RenderScene();
        // The G-buffer size is the window size times the scale, truncated to integers: 2.5 gives
        // 1600 x 900, and 1 gives 640 x 360.
        const glm::ivec2 scaled(glm::vec2(640.0f, 360.0f) * c.scale);
        Gfx::FrameBuffers& set = Graphics().getFrameBuffers();
        EXPECT_EQ(set.mGBuffer.getSize(), scaled);
        // The light buffer is the scaled size times the light quality: 1600 x 0.5 = 800 and 900 x
        // 0.5 = 450, or 640 x 0.75 = 480 and 360 x 0.75 = 270.
        EXPECT_EQ(set.mLightBuffer.getSize(), glm::ivec2(glm::vec2(scaled) * c.light));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame is drawn";

        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<Window>::ShutdownInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
    }
}

TEST_F(GraphicsTest, MeshCountsItsBytesAndNeverDropsTheTotalBelowZero)
{
    Gfx::VideoMemoryUsage& memory = Graphics().getVideoMemoryUsage();
    {
        // Building the mesh adds its 1000 bytes to the mesh memory kind, assuming that kind starts
        // the test at zero.
        Gfx::Mesh mesh(0, 0, 0, 1000);
        EXPECT_EQ(memory.get(Gfx::Mesh::scMemoryKind), 1000);
        memory.Add(Gfx::Mesh::scMemoryKind, -600); // counted off elsewhere meanwhile
    }
    // When the mesh is destroyed it subtracts its 1000 from the 400 left; the total stops at 0
    // instead of reaching -600.
    EXPECT_EQ(memory.get(Gfx::Mesh::scMemoryKind), 0);
    memory.Add(-3, 7); // a negative kind counts as kind 0
    // The 7 added under kind -3 is read back from kind 0.
    EXPECT_EQ(memory.get(0), 7);
}

} // namespace
