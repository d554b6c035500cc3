/*
 * Implements the render fixture. One XvfbServer lives per suite in a static pointer, from
 * SetUpTestSuite to TearDownTestSuite. Each test has its own engine and data folder, released in
 * that order. ScreenOf projects world points through the scene camera into window pixels, and
 * RunFramesAt hands those pixels to a PointReader before running frames.
 */
#include "RenderSceneTest.h"

#include <cstdlib>

#include <SDL_events.h>
#include <glm/glm.hpp>

#include "support/ScriptedInput.h"
#include "support/XvfbServer.h"

XvfbServer* RenderSceneTest::spScreen = nullptr;

void RenderSceneTest::SetUpTestSuite()
{
    spScreen = new XvfbServer(scScreenWidth, scScreenHeight);
}

void RenderSceneTest::TearDownTestSuite()
{
    delete spScreen;
    spScreen = nullptr;
}

void RenderSceneTest::SetUp()
{
    // spScreen is dereferenced here, so SetUpTestSuite must have run. After GTEST_SKIP the rest of
    // SetUp does not run, and no modules are started.
    if (!spScreen->isRunning())
        GTEST_SKIP() << "needs the Xvfb program";
    EngineHarness::StartModules();
    // Particle emitters draw from the C generator: start it as a fresh process does, so that the draws of
    // the tests run before in the same process do not change what is rendered.
    std::srand(1);
}

void RenderSceneTest::TearDown()
{
    // The engine goes before the folder because it runs on the files inside that folder.
    mEngine.reset();
    mFolder.reset();
}

void RenderSceneTest::MakeDataFolder(const std::string& tag, const std::string& scene,
                                     std::filesystem::copy_options options)
{
    mFolder = std::make_unique<TempDataFolder>(tag);
    // The scene's contents go to the folder's root; the shaders are always copied with the default
    // options.
    mFolder->Copy(TempDataFolder::TestData(scene), "", options);
    mFolder->Copy(TempDataFolder::GameData("shaders"), "shaders");
}

std::shared_ptr<Camera3D> RenderSceneTest::SceneCamera()
{
    return std::dynamic_pointer_cast<Camera3D>(Graphics().getCamera("camera"));
}

glm::ivec2 RenderSceneTest::ScreenOf(const glm::vec3& world)
{
    // Takes the world point to clip space; dividing by w below gives normalized device coordinates
    // from -1 to 1.
    const glm::vec4 clip = SceneCamera()->getProjMtx() * SceneCamera()->getViewMtx() * glm::vec4(world, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 onto 0..width and 0..height, with y counted from the bottom: NDC (0, 0) lands on
    // (320, 180). Points outside the view give coordinates outside the window, and nothing clamps
    // them.
    return {int((ndc.x * 0.5f + 0.5f) * scScreenWidth), int((ndc.y * 0.5f + 0.5f) * scScreenHeight)};
}

std::vector<Pixel> RenderSceneTest::RunFramesAt(PointReader& reader, unsigned count,
                                                const std::vector<glm::vec3>& at)
{
    reader.points.clear();
    for (const glm::vec3& point : at)
        reader.points.push_back(ScreenOf(point));
    reader.errors.clear();
    // getEnable returns a reference, so colour correction stays off after this call returns.
    World()->getColorCorrection().getEnable() = false;
    // A short run fails the test, but the pixels read so far are still returned.
    EXPECT_EQ(mEngine->RunFrames(count), count);
    EXPECT_TRUE(reader.NoGlErrors());
    return reader.pixels;
}

void RenderSceneTest::StartEngineWithoutPointerMotion()
{
    mEngine = std::make_unique<EngineHarness>(mFolder->path());
    SDL_PumpEvents();
    // Pumping first makes the motion events from window creation land in the queue, so the flush
    // can remove them.
    SDL_FlushEvent(SDL_MOUSEMOTION);
}

void RenderSceneTest::PressKey(SDL_Keycode key)
{
    ScriptedInput::KeyDown(key);
    // Each edge gets its own frame, so the engine sees the press and the release in separate
    // updates.
    mEngine->RunFrames(1);
    ScriptedInput::KeyUp(key);
    mEngine->RunFrames(1);
}
