// The developer's cameras (arc-ball, free-fly) and the camera around the player.

#include <cmath>

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <glm/geometric.hpp>

#include "CutsceneLevel.h"
#include "cameras/CamArroundPlayerCmp.h"
#include "cameras/CameraArcBallControllerCmp.h"
#include "cameras/FPSCameraControlCmp.h"
#include "gfx/Camera3D.h"
#include "platform/InputEvents.h"
#include "support/ConsoleCapture.h"

// Fixture over the cutscene level whose helpers send camera-type events and the 7 key and drop
// pending SDL mouse motions; the tests read controller state right after a helper returns.
class DebugCamerasTest : public CutsceneLevel
{
protected:
    void Switch(CameraType::CameraType type) { Messaging::trigger_event(CameraEvent(type)); }
    static void PressSeven() { Messaging::trigger_event(KeyDownEvent(SDLK_7, KeyType::Keyboard)); }
    static void DropRealPointerMotions()
    {
        // Pumping first moves pending input from the windowing system into SDL's queue, so the
        // flush that follows also removes motions that arrived since the last frame.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
    }
};

TEST_F(DebugCamerasTest, KeySevenTogglesTheOrbitAroundTheAimPoint)
{
    std::shared_ptr<CamArroundPlayerCmp> orbit = camera->getComponent<CamArroundPlayerCmp>();
    ASSERT_TRUE(orbit);
    EXPECT_FALSE(orbit->isActive()) << "starts as its document says";
    // Hold the other controllers still so that only the orbit turns the camera.
    Switch(CameraType::ArcBallCamera);
    PressSeven();
    EXPECT_TRUE(orbit->isActive());
    Switch(CameraType::BackCamera);
    Switch(CameraType::ArcBallCamera);
    EXPECT_TRUE(orbit->isActive()) << "the hand-over leaves it alone";

    // The pivot is the point distance units along the camera's view direction (its -Z axis), taken
    // before the orbit starts turning.
    const float distance = orbit->getDistance();
    const glm::vec3 start = CameraPos();
    const glm::vec3 pivot = start - camera->getTransform().getZAxis() * distance;
    const unsigned frames = 60;
    engine->RunFrames(frames);
    const glm::vec3 end = CameraPos();
    const float seconds = frames * DT;
    // atan2 of the x and z offsets gives the bearing about the pivot; 57.29578 converts radians to
    // degrees.
    const float before = std::atan2(start.x - pivot.x, start.z - pivot.z) * 57.29578f;
    const float after = std::atan2(end.x - pivot.x, end.z - pivot.z) * 57.29578f;
    // 60 frames of 17 ms make 1.02 s, so the bearing should fall by 45.9 degrees, within half a
    // degree, while radius and height stay put.
    EXPECT_NEAR(after - before, -45.0f * seconds, 0.5f);
    EXPECT_NEAR(glm::length(end - pivot), distance, 1e-3f);
    EXPECT_NEAR(end.y, start.y, 1e-4f);

    // A second press switches the orbit off, and with the arc-ball selected but given no input the
    // camera then stays where the orbit left it.
    PressSeven();
    EXPECT_FALSE(orbit->isActive());
    engine->RunFrames(5);
    EXPECT_LT(glm::length(CameraPos() - end), 1e-5f);
}

TEST_F(DebugCamerasTest, OrbitWithoutFeetSkipsItsUpdateWithOneWarning)
{
    std::shared_ptr<CamArroundPlayerCmp> orbit = camera->getComponent<CamArroundPlayerCmp>();
    Switch(CameraType::ArcBallCamera);
    // Neither character keeps the Feet tag, so the orbit has no feet to circle.
    for (const char* name : {"Dirozurad_feet", "Minion_feet"})
        Find(name)->getTags().RemoveTag("Feet");
    PressSeven();
    const glm::vec3 start = CameraPos();
    ConsoleCapture capture;
    engine->RunFrames(10);
    const std::string log = capture.Take();
    // Ten frames yield exactly one warning: the skipped update is reported once, not on every
    // frame.
    EXPECT_EQ(CountOf(log, "WARNING CamArroundPlayerCmp::Update"), 1) << log;
    EXPECT_LT(glm::length(CameraPos() - start), 1e-5f);
}

TEST_F(DebugCamerasTest, ArcBallMovesOnlyWhileTheRightButtonIsHeld)
{
    std::shared_ptr<CameraArcBallControllerCmp> arcBall = camera->getComponent<CameraArcBallControllerCmp>();
    ASSERT_TRUE(arcBall);
    // Selecting the arc-ball does not activate it; activity follows the right button, as the
    // checks below show.
    EXPECT_FALSE(arcBall->isActive());
    Switch(CameraType::ArcBallCamera);
    EXPECT_TRUE(arcBall->isSelected());
    EXPECT_FALSE(player->isActive()) << "the player camera let the player go";
    const glm::vec3 start = CameraPos();
    Hold(SDLK_w);
    engine->RunFrames(10);
    EXPECT_LT(glm::length(CameraPos() - start), 1e-5f) << "not without the right button";

    ScriptedInput::MouseButtonDown(SDL_BUTTON_RIGHT);
    Hold(SDLK_LSHIFT);
    engine->RunFrames(2);
    ASSERT_TRUE(arcBall->isActive());
    const glm::vec3 from = CameraPos();
    const glm::vec3 ahead = -camera->getTransform().getZAxis();
    const unsigned frames = 30;
    engine->RunFrames(frames);
    // 30 frames × 0.017 s = 0.51 s at 40 units a second gives 20.4 units along the view direction,
    // within 0.5.
    EXPECT_NEAR(glm::dot(CameraPos() - from, ahead), 40.0f * frames * DT, 0.5f)
        << "40 units a second with Shift";
    const glm::vec3 target = camera->getComponent<Camera3D>()->getTargetPos();
    // The Camera3D target stays 10 units from the camera while it flies.
    EXPECT_NEAR(glm::length(target - CameraPos()), 10.0f, 1e-3f);

    ScriptedInput::MouseButtonUp(SDL_BUTTON_RIGHT);
    engine->RunFrames(2);
    EXPECT_FALSE(arcBall->isActive());
    const glm::vec3 stopped = CameraPos();
    engine->RunFrames(5);
    // W and Shift are still held, yet once the button is released five frames leave the camera
    // within 1e-5.
    EXPECT_LT(glm::length(CameraPos() - stopped), 1e-5f);
}

TEST_F(DebugCamerasTest, FreeFlyFliesAfterTypeOneAndIsSuspendedWithTheMouseFreedAfterTypeTwo)
{
    std::shared_ptr<FPSCameraControlCmp> fly = camera->getComponent<FPSCameraControlCmp>();
    ASSERT_TRUE(fly);
    // The free-fly controller starts suspended and is resumed by a CameraEvent of type FPSCamera.
    EXPECT_TRUE(fly->isSuspended());
    Switch(CameraType::FPSCamera);
    EXPECT_FALSE(fly->isSuspended());
    EXPECT_FALSE(player->isActive()) << "the player lost its camera";
    const glm::vec3 start = CameraPos();
    const glm::vec3 ahead = -camera->getTransform().getZAxis();
    Hold(SDLK_w);
    // In mouse look the pointer of the X server, which parallel tests share and move, would turn the
    // camera: its real motions are dropped before each frame.
    engine->RunFrames(31, [](unsigned) { DropRealPointerMotions(); });
    EXPECT_TRUE(SDL_GetRelativeMouseMode()) << "mouse look, although the later controllers released it";
    // Ten units a second over 30 frames: 10 × 30 × 0.017 = 5.1 units ahead, within 0.4.
    EXPECT_NEAR(glm::dot(CameraPos() - start, ahead), 10.0f * 30 * DT, 0.4f);
    ReleaseKeys();

    Switch(CameraType::BackCamera);
    // BackCamera suspends the free-fly controller without deactivating it and gives the camera
    // back to the player.
    EXPECT_TRUE(fly->isSuspended());
    EXPECT_TRUE(fly->isActive()) << "never switched off";
    EXPECT_TRUE(player->isActive());
    Switch(CameraType::FPSCamera);
    Switch(CameraType::ArcBallCamera);
    // One frame after the switch to the arc-ball, the controller is still suspended and relative
    // mouse mode is off.
    engine->RunFrames(1);
    EXPECT_TRUE(fly->isSuspended());
    EXPECT_FALSE(SDL_GetRelativeMouseMode()) << "the mouse is freed";
}
