// Blocks in the block test level: pushed by the scripted protagonist onto buttons, heavy blocks, landings,
// the magnet's side of the protocol, checkpoints and broken data.

#include <cmath>

#include "BlockTestLevel.h"
#include "anim/AnimationCmp.h"
#include "framework/CheckpointRecords.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "player/PlayerControlCmp.h"
#include "puzzles/BlockCmp.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"

class BlockTest : public BlockTestLevel
{
};

TEST_F(BlockTest, PushingABlockOntoTheButtonOpensTheDoor)
{
    std::shared_ptr<Entity> block = Find("push_block");
    auto blockCmp = block->getComponent<BlockCmp>();
    auto blockBody = block->getComponent<RigidBodyCmp>();
    auto button = Cmp<ReactiveButtonCmp>("button");
    auto door = Cmp<DoorCmp>("door");
    auto controller = player->getComponent<PlayerControlCmp>();
    ASSERT_TRUE(blockCmp && blockBody && button && door && controller);
    EXPECT_FLOAT_EQ(blockCmp->getRestMass(), 200.0f);
    auto dust = blockCmp->getDragParticles();
    ASSERT_TRUE(dust);

    Place(glm::vec3(0.0f, 0.5f, 4.0f));
    Hold(SDLK_SPACE);
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isInState("PushBlock"); }, 120)) << "never pushes";
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isPushPoseReached(); }, 120)) << "PushEnter never ends";
    bool dragged = false, dusty = false, pushMass = false;
    ASSERT_TRUE(engine->RunUntil(
        [&]
        {
            dragged = dragged || IsPlaying(block, "drag_sound");
            dusty = dusty || dust->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
            pushMass = pushMass || (blockCmp->isBeingPushed() && blockBody->getMass() == 1.0f);
            return button->isActivated();
        },
        600))
        << "block at z " << PositionOf(block).z;
    EXPECT_TRUE(dragged);
    EXPECT_TRUE(dusty);
    EXPECT_TRUE(pushMass);
    EXPECT_LT(PositionOf(block).z, -0.9f) << "the block, not the character, reached the button";
    EXPECT_GT(Position().z, PositionOf(block).z + 0.9f);
    ASSERT_TRUE(engine->RunUntil([&] { return door->isOpened(); }, 30));
}

TEST_F(BlockTest, AHeavyBlockTakesThePushMassOnlyWithTheStrongPowerAndPressesTheHeavyButton)
{
    std::shared_ptr<Entity> block = Find("heavy_block");
    auto blockCmp = block->getComponent<BlockCmp>();
    auto blockBody = block->getComponent<RigidBodyCmp>();
    auto button = Cmp<ReactiveButtonCmp>("heavy_button");
    auto controller = player->getComponent<PlayerControlCmp>();
    ASSERT_TRUE(blockCmp && blockBody && button);
    EXPECT_TRUE(blockCmp->heavy);
    EXPECT_EQ(block->getComponent<BoxColliderCmp>()->getCollGroup(), "Heavy_Block");
    EXPECT_EQ(block->getChild("block_model")->getComponent<RenderableCmp>()->getModelName(), "heavy_block.model");

    // Without the strong power: the pose is reached, but the block keeps its rest mass and stays.
    Place(glm::vec3(12.0f, 0.5f, 4.0f));
    Hold(SDLK_SPACE);
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isPushPoseReached(); }, 240));
    engine->RunFrames(60);
    EXPECT_FALSE(blockCmp->isBeingPushed());
    EXPECT_FLOAT_EQ(blockBody->getMass(), 200.0f);
    EXPECT_NEAR(PositionOf(block).z, 2.0f, 0.2f);
    EXPECT_FALSE(button->isActivated());

    // With the strong power available it moves and presses the heavy button.
    setPower(PowerContainerCmp::STRONG, 2);
    bool pushMass = false;
    ASSERT_TRUE(engine->RunUntil(
        [&]
        {
            pushMass = pushMass || blockBody->getMass() == 1.0f;
            return button->isActivated();
        },
        600))
        << "heavy block at z " << PositionOf(block).z;
    EXPECT_TRUE(pushMass);
    EXPECT_FALSE(button->isHalfPressed());
}

TEST_F(BlockTest, ALightBlockOnlyHalfPressesAHeavyButton)
{
    std::shared_ptr<Entity> block = Find("light_block");
    auto button = Cmp<ReactiveButtonCmp>("heavy_button_2");
    ASSERT_TRUE(button);
    // Dropped onto the button from just above it.
    block->getTransform().getTranlation() = glm::vec3(24.0f, 1.0f, -2.0f);
    bool half = false;
    engine->RunFrames(40, [&](unsigned) { half = half || button->isHalfPressed(); });
    EXPECT_TRUE(half);
    EXPECT_FALSE(button->isActivated());
    EXPECT_EQ(button->getPresserCount(), 0u);
}
