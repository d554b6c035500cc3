// The sandbox level's puzzle room, played as a person would with the level's own player camera: face the
// door, swing the camera behind, step on the button in front of the door, walk through once it opens, and
// the trigger inside drops the trap door.

#include <fstream>
#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "core/Utils.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

namespace
{
class SandboxPuzzleRoomTest : public GameLevelTest
{
protected:
    // The game opens on its intro; go straight to the level.
    void SetUp() override { StartLevel("nexus.scene", 17); }
};
} // namespace

TEST_F(SandboxPuzzleRoomTest, TheButtonOpensTheDoorAndTheProtagonistWalksIntoTheRoom)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<Entity> button = engine->FindByName("door_button");
    std::shared_ptr<Entity> door = engine->FindByName("room_door");
    std::shared_ptr<Entity> trap = engine->FindByName("room_trap_door");
    std::shared_ptr<Entity> camera = engine->FindByName("camera");
    ASSERT_TRUE(protagonist && button && door && trap && camera);
    // The level's camera follows the protagonist: "ADVANCE" walks away from it.
    const std::shared_ptr<PlayerCameraControlCmp> playerCamera =
        camera->getComponent<PlayerCameraControlCmp>();
    ASSERT_TRUE(playerCamera && playerCamera->isActive());
    ASSERT_EQ(playerCamera->getTarget(), protagonist);

    // Stand on the path to the button facing the door (the character walks along its Z axis), and swing
    // the camera behind with "center_camera" once it has caught up.
    protagonist->getTransform().getTranlation() = glm::vec3(-6.0f, 0.5f, 1.0f);
    protagonist->getTransform().setOrientation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine->RunFrames(10);
    ScriptedInput::KeyDown(SDLK_c);
    engine->RunFrames(1);
    ScriptedInput::KeyUp(SDLK_c);
    ASSERT_TRUE(engine->RunUntil([&] { return !playerCamera->isCentering(); }, 60));
    const glm::vec3 view = -camera->getTransform().getZAxis();
    ASSERT_LT(view.z / glm::length(glm::vec2(view.x, view.z)), -0.99f) << "the camera looks at the door";

    ScriptedInput::KeyDown(SDLK_w);
    EXPECT_TRUE(
        engine->RunUntil([&] { return button->getComponent<ReactiveButtonCmp>()->isActivated(); }, 180));
    EXPECT_TRUE(engine->RunUntil([&] { return door->getComponent<DoorCmp>()->isOpened(); }, 60));
    EXPECT_TRUE(door->getComponent<AnimationCmp>()->isCurrentAnimName("Open"));
    EXPECT_TRUE(engine->RunUntil([&] { return protagonist->getTransform().getTranlation().z < -7.0f; }, 240))
        << "walked through the doorway";
    ScriptedInput::KeyUp(SDLK_w);
    engine->RunFrames(1);
    EXPECT_NEAR(protagonist->getTransform().getTranlation().x, -6.0f, 0.3f);
    EXPECT_FALSE(trap->getComponent<CollisionCmp>()->isActive())
        << "the room's trigger dropped the trap door";

    engine->Stop();
    ExpectNoWarning();
}

TEST_F(SandboxPuzzleRoomTest, TheBlockPushedOntoTheButtonOpensTheDoor)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<Entity> block = engine->FindByName("push_block");
    std::shared_ptr<Entity> button = engine->FindByName("door_button");
    std::shared_ptr<Entity> door = engine->FindByName("room_door");
    std::shared_ptr<Entity> camera = engine->FindByName("camera");
    ASSERT_TRUE(protagonist && block && button && door && camera);
    const std::shared_ptr<PlayerCameraControlCmp> playerCamera =
        camera->getComponent<PlayerCameraControlCmp>();
    ASSERT_TRUE(playerCamera);

    // The block a short push from the button (so that the test stays short), the character behind it facing
    // the door, the camera behind.
    block->getTransform().getTranlation() = glm::vec3(-6.0f, 0.5f, 0.3f);
    protagonist->getTransform().getTranlation() = glm::vec3(-6.0f, 0.5f, 1.8f);
    protagonist->getTransform().setOrientation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine->RunFrames(10);
    ScriptedInput::KeyDown(SDLK_c);
    engine->RunFrames(1);
    ScriptedInput::KeyUp(SDLK_c);
    ASSERT_TRUE(engine->RunUntil([&] { return !playerCamera->isCentering(); }, 60));

    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT); // pushing
    ScriptedInput::KeyDown(SDLK_w);
    EXPECT_TRUE(
        engine->RunUntil([&] { return button->getComponent<ReactiveButtonCmp>()->isActivated(); }, 600))
        << "the block stopped at z " << block->getTransform().getTranlation().z;
    EXPECT_LT(block->getTransform().getTranlation().z, -0.9f) << "the block, not the character, is on it";
    ScriptedInput::KeyUp(SDLK_w);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    EXPECT_TRUE(engine->RunUntil([&] { return door->getComponent<DoorCmp>()->isOpened(); }, 60));

    engine->Stop();
    ExpectNoWarning();
}
