#pragma once
// Fixture base of the render tests: a virtual desktop (XvfbServer) of scScreenWidth x scScreenHeight for
// each test suite, on which the window of a 640 x 360 configuration fills the desktop. SetUp seeds the C
// generator as a fresh process does (particle emitters draw from it), skips the test when the Xvfb program
// is missing and starts the engine modules; the derived SetUp then writes the user's
// configuration (EngineHarness::UseLevelRunSettings), fills mFolder (MakeDataFolder: a fixture scene and
// the game's shaders, plus what the test writes) and starts mEngine on it. TearDown stops the engine, then
// removes the folder: a derived TearDown destroys its frame readers first. Helpers name the graphics
// system, a layer, the "World" layer, the "camera" camera (SceneCamera) and the window pixel a world point
// lands on.
//
//     void SetUp() override
//     {
//         RenderSceneTest::SetUp();
//         if (IsSkipped())
//             return;
//         EngineHarness::UseLevelRunSettings();
//         MakeDataFolder("sky", "gfx_scenes/sky");
//         mEngine = std::make_unique<EngineHarness>(mFolder->path());
//     }

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/lighting/LightingSystem.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/TempDataFolder.h"

class XvfbServer;

class RenderSceneTest : public ::testing::Test
{
protected:
    static constexpr int scScreenWidth = 640;
    static constexpr int scScreenHeight = 360;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // mFolder: a fresh temporary folder named for `tag` holding the fixture scene tests/data/<scene>
    // (copied with `options`) and the game's shaders in "shaders".
    void MakeDataFolder(const std::string& tag, const std::string& scene,
                        std::filesystem::copy_options options = std::filesystem::copy_options::none);

    static Gfx::Graphics& Graphics() { return ISingleton<Gfx::Graphics>::getInstance(); }
    static std::shared_ptr<Gfx::Layer> Layer(const std::string& name) { return Graphics().getLayer(name); }
    static std::shared_ptr<Gfx::Layer> World() { return Layer("World"); }
    static Gfx::LightingSystem& Lighting() { return World()->getLightingSystem(); }
    static std::shared_ptr<Camera3D> SceneCamera();
    // The window pixel a world point lands on through SceneCamera().
    static glm::ivec2 ScreenOf(const glm::vec3& world);
    // Runs `count` frames with World's colour correction off, `reader` reading the pixels the world points
    // land on; every frame must end without an OpenGL error. Returns the pixels of the last frame.
    std::vector<Pixel> RunFramesAt(PointReader& reader, unsigned count, const std::vector<glm::vec3>& at);

    // Starts mEngine on mFolder and drops the pointer motion the new window's creation reports (the
    // virtual screen's pointer rests in its middle): no player moved a mouse, so menus must not see it.
    void StartEngineWithoutPointerMotion();
    // A key pressed in one frame and released in the next.
    void PressKey(SDL_Keycode key);

    std::unique_ptr<TempDataFolder> mFolder;
    std::unique_ptr<EngineHarness> mEngine;

private:
    static XvfbServer* spScreen;
};
