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
#include "player/PowerEvents.h"
#include "puzzles/BlockCmp.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"
#include "app/Scene.h"
#include "world/Space.h"

// Empty fixture; it exists only so these tests get their own suite name over the block level.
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
    // 200 is the block's mass at rest. While it is pushed, the body's mass drops to 1, which the
    // loop below watches for.
    EXPECT_FLOAT_EQ(blockCmp->getRestMass(), 200.0f);
    auto dust = blockCmp->getDragParticles();
    ASSERT_TRUE(dust);

    Place(glm::vec3(0.0f, 0.5f, 4.0f));
    // Holding space and W together makes the character walk forward into the block and start
    // pushing.
    Hold(SDLK_SPACE);
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isInState("PushBlock"); }, 120)) << "never pushes";
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isPushPoseReached(); }, 120))
        << "PushEnter never ends";
    // Sound, dust and the reduced mass may last only a few frames, so each flag latches once seen
    // while waiting up to 600 frames for the button.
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
    // The block must have passed z -0.9 with the character still more than 0.9 behind it, so the
    // block, not the character, is what pressed the button.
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
    EXPECT_EQ(block->getChild("block_model")->getComponent<RenderableCmp>()->getModelName(),
              "heavy_block.model");

    // Without the strong power: the pose is reached, but the block keeps its rest mass and stays.
    Place(glm::vec3(12.0f, 0.5f, 4.0f));
    Hold(SDLK_SPACE);
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isPushPoseReached(); }, 240));
    // After 60 more frames of pushing without the power, the block must still be within 0.2 of its
    // starting z 2.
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
    // The callback runs every frame, so a half press seen on any of the 40 frames counts.
    engine->RunFrames(40, [&](unsigned) { half = half || button->isHalfPressed(); });
    EXPECT_TRUE(half);
    EXPECT_FALSE(button->isActivated());
    // A light block is never counted as a presser, so only the half-press state changes.
    EXPECT_EQ(button->getPresserCount(), 0u);
}

TEST_F(BlockTest, ALandingOnWaterPlaysItsOwnSound)
{
    std::shared_ptr<Entity> block = Find("pool_block");
    // Baseline count, because other blocks in the level may already have spawned landing dust.
    const int dust = Count("falling_block_particles");
    ASSERT_TRUE(engine->RunUntil([&] { return IsPlaying(block, "fall_water"); }, 90));
    EXPECT_FALSE(VoiceOf(block, "fall_sound"));
    EXPECT_EQ(Count("falling_block_particles"), dust + 1);
    // The crush block lands on the floor without dust ("emit_feedback" false).
    std::shared_ptr<Entity> crush = Find("crush_block");
    ASSERT_TRUE(engine->RunUntil([&] { return IsPlaying(crush, "fall_sound"); }, 90));
    // The crush block's landing leaves the count at the pool block's dust + 1.
    EXPECT_EQ(Count("falling_block_particles"), dust + 1);
}

TEST_F(BlockTest, ACheckpointKeepsThePositionAndAPhantomBlockComesBackUp)
{
    std::shared_ptr<Entity> block = Find("push_block");
    std::shared_ptr<Entity> phantom = Find("phantom_block");
    // The Phantom tag is added at run time, so this block is treated as a phantom from here on.
    phantom->getTags().AddTag("Phantom");
    block->getTransform().getTranlation() = glm::vec3(1.0f, 0.5f, 3.0f);
    // Saved at y -2.8, which the load raises to -0.3. The later save at exactly -3 stays where it
    // is.
    phantom->getTransform().getTranlation() = glm::vec3(-48.0f, -2.8f, -10.0f);
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    const Json::Value& record = CheckpointRecords::getEntityData(taken.data, "pushable_block", *block);
    ASSERT_TRUE(record["position"].isArray());
    EXPECT_FLOAT_EQ(record["position"][2].asFloat(), 3.0f);

    block->getTransform().getTranlation() = glm::vec3(5.0f, 0.5f, 5.0f);
    Messaging::trigger_event(CheckpointLoadEvent(taken.data));
    EXPECT_FLOAT_EQ(PositionOf(block).x, 1.0f);
    EXPECT_FLOAT_EQ(PositionOf(block).z, 3.0f);
    EXPECT_NEAR(PositionOf(phantom).y, -0.3f, 1e-5f) << "a phantom block saved below the floor comes back up";

    // Saved at exactly -3 it stays; a malformed entry changes nothing.
    phantom->getTransform().getTranlation().y = -3.0f;
    CheckpointTakenEvent again(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(again);
    // Replaces the saved position with a string. The load must ignore that entry and leave the
    // block at x 1 from the earlier load.
    again.data["pushable_block"][CheckpointRecords::EntityKey(*block)]["position"] = "here";
    Messaging::trigger_event(CheckpointLoadEvent(again.data));
    EXPECT_FLOAT_EQ(PositionOf(phantom).y, -3.0f);
    EXPECT_FLOAT_EQ(PositionOf(block).x, 1.0f);
}

TEST_F(BlockTest, AHeavyBlockIgnoresTheMagnet)
{
    std::shared_ptr<Entity> heavy = Find("heavy_block");
    auto heavyCmp = heavy->getComponent<BlockCmp>();
    // Searches within radius 100 of the heavy block's own position, so it would be the nearest if
    // it were a candidate.
    GetClosestBlockEvent query(100.0f, PositionOf(heavy));
    Messaging::trigger_event(query);
    EXPECT_NE(query.result, heavy) << "never a candidate";
    // The field's centre is 1.2 in front of the block along +Z; the same offset is used for the
    // light block so the two cases differ only in the block.
    ActiveMagneticFieldEvent field(PositionOf(heavy) + glm::vec3(0.0f, 0.0f, 1.2f), 10.0f, 50.0f, 0.0f, body);
    heavy->HandleEvent(field);
    EXPECT_FALSE(heavyCmp->isAttached());
    EXPECT_FALSE(heavyCmp->hasMagnetHold());

    // A light block right beside the field's centre attaches itself to the source.
    std::shared_ptr<Entity> light = Find("light_block");
    auto lightCmp = light->getComponent<BlockCmp>();
    ActiveMagneticFieldEvent near(PositionOf(light) + glm::vec3(0.0f, 0.0f, 1.2f), 10.0f, 50.0f, 0.0f, body);
    light->HandleEvent(near);
    EXPECT_TRUE(lightCmp->isAttached());
    EXPECT_TRUE(lightCmp->isHighlighted());
}

TEST_F(BlockTest, OverridesOfTheWrongTypeAreSkippedWithAWarning)
{
    auto broken = Cmp<BlockCmp>("broken_block");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->heavy);
    EXPECT_FLOAT_EQ(broken->fall_velocity_to_make_sound, -0.5f);
    const std::string log = engine->LogSinceStart();
    // The wrong JSON types fall back to the defaults, false and -0.5, and the log must name each
    // skipped override.
    EXPECT_NE(log.find("the override \"heavy\" of class BlockCmp has the wrong JSON type"),
              std::string::npos);
    EXPECT_NE(log.find("the override \"fall_velocity_to_make_sound\" of class BlockCmp"), std::string::npos);
}

TEST_F(BlockTest, ABlockWithoutItsPiecesNamesEachOneAndKeepsWorking)
{
    std::shared_ptr<Space> space = engine->getScene()->getSpace("world");
    std::shared_ptr<Entity> bare =
        space->InstantiateArchetype("bare_block.arche", glm::vec3(-60.0f, 0.5f, 0.0f));
    ASSERT_TRUE(bare);
    auto bareCmp = bare->getComponent<BlockCmp>();
    ASSERT_TRUE(bareCmp);
    // The archetype gives a string for this number, so the default of 10 is kept.
    EXPECT_FLOAT_EQ(bareCmp->getMassForBeingPushed(), 10.0f) << "a string for a number keeps the default";
    engine->RunFrames(5);
    // The magnet and the strong power find nothing to move, without failing.
    ActiveMagneticFieldEvent field(PositionOf(bare) + glm::vec3(0.0f, 0.0f, 1.2f), 10.0f, 50.0f, 0.0f, body);
    bare->HandleEvent(field);
    // Lifting with the body and then releasing with nullptr goes through both directions of
    // setLifted on a block that has no pieces to move.
    bareCmp->setLifted(true, body);
    bareCmp->setLifted(false, nullptr);
    engine->RunFrames(2);
    const std::string log = engine->LogSinceStart();
    // The log must name every missing piece, one line each, without the block failing.
    for (const char* piece : {"has no RigidBodyCmp", "\"ground_checker\" with a GroundedCheckerCmp",
                              "\"block_model\" with a RenderableCmp", "\"mass_for_being_pushed\""})
        EXPECT_NE(log.find(piece), std::string::npos) << piece;
}
