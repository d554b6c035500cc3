#pragma once
// The camera test level (tests/data/cameras) run through the engine harness at 17 ms a frame (1/60 s in
// whole milliseconds): a floor inside four walls, a wall the tests move into the view ("moving_wall"), a
// "Block" box, an "Enemies" box, a "Water_Inside" ghost volume, the protagonist at the origin facing +Z,
// an inactive minion, and the camera entity with its Camera3D, its switch (player camera) and the player
// camera, placed behind the protagonist. Helpers move scenery, read the camera and count events.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "cameras/CameraControlSwitchCmp.h"
#include "cameras/CameraEvents.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/PlayerEvents.h"
#include "gfx/Camera3D.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "platform/InputEvents.h"
#include "player/PlayerControlCmp.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

// Counts the control hand-overs and camera hand-overs sent while it lives.
class CameraEventProbe : public Messaging::Listener
{
public:
    CameraEventProbe()
    {
        get_event_handler().register_global_handler(this, &CameraEventProbe::OnLifeTransfer);
        get_event_handler().register_global_handler(this, &CameraEventProbe::OnCameraPlayer);
    }
    int lifeTransfers = 0;
    std::shared_ptr<Entity> from, to;
    bool flag = false;
    int cameraPlayer = 0;
    int emptyCameraPlayer = 0;
    // When set, answers every CameraPlayerEvent with a camera with this entity (after the characters).
    std::shared_ptr<Entity> answer;

private:
    void OnLifeTransfer(const LifeTransferEvent& e)
    {
        ++lifeTransfers;
        from = e.getFrom();
        to = e.getTo();
        flag = e.getFlag();
    }
    void OnCameraPlayer(const CameraPlayerEvent& e)
    {
        ++cameraPlayer;
        if (e.getCamera().expired())
            ++emptyCameraPlayer;
        else if (answer)
            e.setPlayer(answer);
    }
};

class CameraTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(std::string(LARKSPUR_TEST_DATA_DIR) + "/cameras", STEP_MS, false);
        protagonist = engine->FindByName("Dirozurad_feet");
        minion = engine->FindByName("Minion_feet");
        camera = engine->FindByName("camera");
        ASSERT_TRUE(protagonist && minion && camera);
        player = protagonist->getComponent<PlayerControlCmp>();
        minionPlayer = minion->getComponent<PlayerControlCmp>();
        playerCamera = camera->getComponent<PlayerCameraControlCmp>();
        camera3D = camera->getComponent<Camera3D>();
        ASSERT_TRUE(player && minionPlayer && playerCamera && camera3D);
    }

    // A mouse motion as the application reports it (x right, y up).
    static void MouseMotion(float dx, float dy)
    {
        Messaging::trigger_event(ApplicationMouseMotionEvent(glm::vec2(0.0f), glm::vec2(dx, dy)));
    }

    // Moves an entity (its collider follows at once).
    void MoveTo(const std::string& name, const glm::vec3& position)
    {
        std::shared_ptr<Entity> entity = engine->FindByName(name);
        ASSERT_TRUE(entity) << name;
        entity->getTransform().getTranlation() = position;
        if (std::shared_ptr<CollisionCmp> collider = entity->getComponent<CollisionCmp>())
            collider->UpdateBoundingVolume();
    }

    glm::vec3 CameraPos() const { return camera->getTransform().getTranlation(); }
    glm::vec3 ProtagonistPos() const { return protagonist->getTransform().getTranlation(); }
    static float Horizontal(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    // The camera's bearing around a point, in degrees (atan2 of the x and z offsets).
    float Bearing(const glm::vec3& around) const
    {
        const glm::vec3 d = CameraPos() - around;
        return std::atan2(d.x, d.z) * 57.29578f;
    }
    // The camera's horizontal view direction.
    glm::vec3 ViewDirection() const
    {
        const glm::vec3 z = camera->getTransform().getZAxis();
        return glm::normalize(glm::vec3(-z.x, 0.0f, -z.z));
    }

    std::shared_ptr<Entity> protagonist, minion, camera;
    std::shared_ptr<PlayerControlCmp> player, minionPlayer;
    std::shared_ptr<PlayerCameraControlCmp> playerCamera;
    std::shared_ptr<Camera3D> camera3D;
};

// The signed difference b - a of two bearings, in (-180, 180].
inline float BearingChange(float a, float b)
{
    float d = b - a;
    while (d > 180.0f)
        d -= 360.0f;
    while (d <= -180.0f)
        d += 360.0f;
    return d;
}
