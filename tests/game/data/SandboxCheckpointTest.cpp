// The sandbox level's checkpoint, collectibles and power orb: take a collectible and the orb, touch the
// checkpoint in the puzzle room, restart as the debug hook does, and find them kept.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "frontend/DataManagerCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "support/GameLevelTest.h"
#include "world/Entity.h"

namespace
{
// Each test begins inside the sandbox level itself, so the fixture never runs through the intro
// scene.
class SandboxCheckpointTest : public GameLevelTest
{
protected:
    // The game opens on its intro; go straight to the level.
    void SetUp() override { StartLevel("nexus.scene", 34); }
};
} // namespace

TEST_F(SandboxCheckpointTest, TheRoomCheckpointKeepsTheCollectibleAndTheOrbAcrossARestart)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<Entity> checkpoint = engine->FindByName("room_checkpoint");
    ASSERT_TRUE(protagonist && checkpoint && engine->FindByName("collectible_fountain") &&
                engine->FindByName("strong_orb"));
    // Sets the protagonist down on the thing's world x and z at a fixed height, and zeroes its
    // velocity so no earlier motion carries it off before the three frames let the touch register.
    auto place = [&](const std::shared_ptr<Entity>& thing)
    {
        const glm::vec3 at = thing->getWorldTransform().getTranlation();
        protagonist->getTransform().getTranlation() = glm::vec3(at.x, 0.6f, at.z);
        protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(3);
    };
    place(engine->FindByName("collectible_fountain"));
    place(engine->FindByName("strong_orb"));
    std::shared_ptr<CheckpointCmp> taker =
        checkpoint->getChild("checkpoint_collider")->getComponent<CheckpointCmp>();
    // Advances the checkpoint's timer by six seconds so the cool-down it starts the scene with has
    // run out; a touch during that cool-down would leave the stack empty.
    taker->Update(6.0f); // the start-of-scene cool-down
    place(checkpoint);
    const DataManagerCmp::CheckpointStack& stack =
        engine->FindByName("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints();
    ASSERT_EQ(stack.size(), 1u);

    // Only a weak reference to the old protagonist is kept, and every strong one is dropped, so
    // its expiry shows the restart has replaced it.
    std::weak_ptr<Entity> old = protagonist;
    protagonist.reset();
    checkpoint.reset();
    taker.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("Dirozurad_feet"); }, 120));
    engine->RunFrames(2);
    protagonist = engine->FindByName("Dirozurad_feet");
    std::shared_ptr<Entity> body = protagonist->getChild("body");
    // The collectible taken before the checkpoint stays gone while the untouched one remains, so
    // the restart restored what the checkpoint saved rather than the level's start.
    EXPECT_FALSE(engine->FindByName("collectible_fountain"));
    EXPECT_TRUE(engine->FindByName("collectible_yard"));
    EXPECT_FALSE(engine->FindByName("strong_orb"));
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 1);
    EXPECT_EQ(body->getComponent<PowerContainerCmp>()->slots[PowerContainerCmp::STRONG].state, 2);
    // The new protagonist stands within 0.3 of x -8, z -9.
    EXPECT_NEAR(protagonist->getTransform().getTranlation().x, -8.0f, 0.3f);
    EXPECT_NEAR(protagonist->getTransform().getTranlation().z, -9.0f, 0.3f);

    engine->Stop();
    ExpectNoWarning();
}
