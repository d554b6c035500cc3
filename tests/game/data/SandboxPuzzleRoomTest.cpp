// The sandbox level's puzzle room, played as a person would: step on the button in front of the door, walk
// through once it opens, and the trigger inside drops the trap door.

#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "app/Application.h"
#include "cameras/CameraEvents.h"
#include "core/Messaging.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

TEST(SandboxPuzzleRoomTest, TheButtonOpensTheDoorAndTheProtagonistWalksIntoTheRoom)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    EngineHarness engine(std::string(LARKSPUR_SOURCE_DIR) + "/data", 17);
    // The game opens on its intro; go straight to the level.
    engine.DuringNextFrame([&] { engine.app().setScene("sandbox.scene"); });
    engine.RunFrames(2);
    std::shared_ptr<Entity> protagonist = engine.FindByName("Dirozurad_feet");
    std::shared_ptr<Entity> button = engine.FindByName("door_button");
    std::shared_ptr<Entity> door = engine.FindByName("room_door");
    std::shared_ptr<Entity> trap = engine.FindByName("room_trap_door");
    ASSERT_TRUE(protagonist && button && door && trap);
    std::weak_ptr<Entity> slot;
    Messaging::trigger_event(CameraPlayerEvent(slot, engine.FindByName("camera")));

    protagonist->getTransform().getTranlation() = glm::vec3(-6.0f, 0.5f, 1.0f);
    protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine.RunFrames(10);
    ScriptedInput::KeyDown(SDLK_w);
    EXPECT_TRUE(
        engine.RunUntil([&] { return button->getComponent<ReactiveButtonCmp>()->isActivated(); }, 180));
    EXPECT_TRUE(engine.RunUntil([&] { return door->getComponent<DoorCmp>()->isOpened(); }, 60));
    EXPECT_TRUE(door->getComponent<AnimationCmp>()->isCurrentAnimName("Open"));
    EXPECT_TRUE(engine.RunUntil([&] { return protagonist->getTransform().getTranlation().z < -7.0f; }, 240))
        << "walked through the doorway";
    ScriptedInput::KeyUp(SDLK_w);
    engine.RunFrames(1);
    EXPECT_NEAR(protagonist->getTransform().getTranlation().x, -6.0f, 0.3f);
    EXPECT_FALSE(trap->getComponent<CollisionCmp>()->isActive())
        << "the room's trigger dropped the trap door";

    engine.Stop();
    const std::string log = engine.LogSinceStart();
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}
