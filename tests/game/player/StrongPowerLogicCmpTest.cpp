// The strong power on the protagonist of the block test level: lifting, holding and putting down blocks.

#include "../puzzles/BlockTestLevel.h"
#include "anim/AnimationCmp.h"
#include "framework/CheckpointRecords.h"
#include "gfx/RenderableCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PlayerHealthCmp.h"
#include "player/StrongPowerLogicCmp.h"
#include "puzzles/BlockCmp.h"

// Fixture that grants the strong power before every test and adds helpers to stand beside a block
// and press LIFT.
class StrongPowerTest : public BlockTestLevel
{
protected:
    void SetUp() override
    {
        BlockTestLevel::SetUp();
        // The base skips the test when there is no display; the members below would be unset, so
        // setup stops here.
        if (IsSkipped())
            return;
        strong = body->getComponent<StrongPowerLogicCmp>();
        ASSERT_TRUE(strong);
        // State 2 means available; lifting drops it to 1 while the block is held. The
        // dead-character case later sets it to 0 to show that lifting then does nothing.
        setPower(PowerContainerCmp::STRONG, 2);
    }

    // Stands the character against the +Z face of the block and presses LIFT once.
    void LiftFromPlusZ(const std::shared_ptr<Entity>& block)
    {
        const glm::vec3 p = PositionOf(block);
        // Offsets 1.05 along +Z from the block's centre at foot height. Place faces -Z by default,
        // so the character looks at the block's +Z face.
        Place(glm::vec3(p.x, 0.5f, p.z + 1.05f));
        Tap(SDLK_f);
    }

    bool StrongPartsVisible() const
    {
        return player->getChild("Strong_Top_Left_Pt")->getComponent<RenderableCmp>()->isVisible();
    }

    std::shared_ptr<StrongPowerLogicCmp> strong;
};

TEST_F(StrongPowerTest, LiftRaisesTheBlockAndTheHandsAndASecondLiftPutsItDownWithItsFeedback)
{
    std::shared_ptr<Entity> block = Find("lift_block");
    auto blockCmp = block->getComponent<BlockCmp>();
    auto controller = player->getComponent<PlayerControlCmp>();
    EXPECT_TRUE(StrongPartsVisible());

    LiftFromPlusZ(block);
    ASSERT_TRUE(blockCmp->isLifted()) << "LIFT beside the block lifts it";
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 1);
    EXPECT_FALSE(StrongPartsVisible()) << "in use: the parts hide";
    EXPECT_TRUE(IsPlaying(body, "lift_block"));
    EXPECT_EQ(strong->held_block.lock(), block);
    std::shared_ptr<Entity> lifter = strong->getLifter();
    ASSERT_TRUE(lifter);
    EXPECT_FLOAT_EQ(
        lifter->getChild("Hands_Strong_Top_Right")->getComponent<RenderableCmp>()->getEmissIntensity(), 5.0f);
    // Against the touched (+Z) side, turned half round, starting at the block's foot.
    EXPECT_NEAR(PositionOf(lifter).z, 0.5f, 0.05f);
    // A quaternion angle of 180 degrees is the half turn that faces the lifter toward the touched
    // side.
    EXPECT_NEAR(glm::degrees(glm::angle(lifter->getTransform().getOrientation())), 180.0f, 0.5f);

    // LIFT while the block is still going up changes nothing.
    engine->RunFrames(5);
    // The tap comes 5 frames after the lift, while the block is still rising, and it must not put
    // the block down.
    Tap(SDLK_f);
    EXPECT_TRUE(blockCmp->isLifted());
    // 60 frames at 17 ms is about one second for the rise to finish; one more frame lets the final
    // position settle.
    ASSERT_TRUE(engine->RunUntil([&] { return !strong->isBlockRising(); }, 60));
    engine->RunFrames(1);
    // The block started at y 0.5, so ending at 1.5 means a lift distance of 1.0.
    EXPECT_NEAR(PositionOf(block).y, 1.5f, 0.01f) << "up by the lift distance";
    EXPECT_NEAR(PositionOf(lifter).y, 1.0f, 0.01f);

    // Put down: the press that releases never lifts again while the contact lasts.
    const int hands = Count("hands_back_particles");
    Tap(SDLK_f);
    EXPECT_FALSE(blockCmp->isLifted());
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_TRUE(StrongPartsVisible());
    EXPECT_FALSE(strong->held_block.lock());
    EXPECT_TRUE(IsPlaying(body, "release_block"));
    EXPECT_EQ(Count("hands_back_particles"), hands + 2) << "one at each hand";
    // After the release the lift timer stays blocked, so the same held contact cannot trigger a
    // new lift.
    EXPECT_TRUE(strong->getLiftTimer().blocked);
    // The lifter entity only disappears one frame after the release.
    engine->RunFrames(1);
    EXPECT_EQ(Count("block_lifter"), 0) << "the lifter goes";
    ASSERT_TRUE(controller->isInState("Idle"));
    EXPECT_TRUE(player->getComponent<AnimationCmp>()->isCurrentAnimName("Receive_hands"))
        << "hands back when idle";

    // The block falls and lands with its sound and dust.
    const int dust = Count("falling_block_particles");
    ASSERT_TRUE(engine->RunUntil([&] { return IsPlaying(block, "fall_sound"); }, 90))
        << "lands with its sound";
    EXPECT_EQ(Count("falling_block_particles"), dust + 1);
    EXPECT_NEAR(PositionOf(block).y, 0.5f, 0.1f);
    EXPECT_FALSE(blockCmp->isLifted());
}

TEST_F(StrongPowerTest, TheLiftTimerPutsTheBlockDown)
{
    std::shared_ptr<Entity> block = Find("lift_block");
    auto blockCmp = block->getComponent<BlockCmp>();
    LiftFromPlusZ(block);
    ASSERT_TRUE(blockCmp->isLifted());
    // Counts frames from the lift to the automatic drop. About 176 frames of 17 ms make the 3 s
    // checked below, with one frame of tolerance; the 300-frame cap is about 5.1 s.
    const unsigned liftFrame = engine->getFrameCount();
    ASSERT_TRUE(engine->RunUntil([&] { return !blockCmp->isLifted(); }, 300));
    EXPECT_NEAR((engine->getFrameCount() - liftFrame) * DT, 3.0f, 3.0f * DT) << "the timer's time";
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_TRUE(strong->getLiftTimer().blocked);
    EXPECT_FALSE(strong->getLiftTimer().done);
}

TEST_F(StrongPowerTest, ABlockDestroyedWhileHeldGivesTheSlotBack)
{
    std::shared_ptr<Entity> block = Find("lift_block");
    LiftFromPlusZ(block);
    ASSERT_TRUE(block->getComponent<BlockCmp>()->isLifted());
    engine->RunFrames(10);
    // Destroys the block 10 frames into the lift. The local pointer is reset so the test does not
    // keep it alive.
    block->Destroy();
    block.reset();
    engine->RunFrames(2);
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_TRUE(StrongPartsVisible());
    EXPECT_EQ(Count("block_lifter"), 0);
    EXPECT_TRUE(strong->getLiftTimer().blocked);
    // The timer is cleared as well as blocked, so a later lift starts timing from zero.
    EXPECT_FLOAT_EQ(strong->getLiftTimer().elapsed, 0.0f);
    EXPECT_FALSE(strong->held_block.lock());

    // The power works again.
    std::shared_ptr<Entity> other = Find("water_block");
    LiftFromPlusZ(other);
    EXPECT_TRUE(other->getComponent<BlockCmp>()->isLifted());
}

TEST_F(StrongPowerTest, HeavyBlocksAndDeadCharactersLiftNothing)
{
    std::shared_ptr<Entity> heavy = Find("heavy_block");
    LiftFromPlusZ(heavy);
    EXPECT_FALSE(heavy->getComponent<BlockCmp>()->isLifted());
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 2);
    EXPECT_EQ(Count("block_lifter"), 0);

    std::shared_ptr<Entity> block = Find("lift_block");
    // Zero health counts as dead for the lift check.
    body->getComponent<PlayerHealthCmp>()->health = 0;
    LiftFromPlusZ(block);
    EXPECT_FALSE(block->getComponent<BlockCmp>()->isLifted());

    // Without the power (slot 0) neither.
    body->getComponent<PlayerHealthCmp>()->health = 3;
    setPower(PowerContainerCmp::STRONG, 0);
    LiftFromPlusZ(block);
    EXPECT_FALSE(block->getComponent<BlockCmp>()->isLifted());
}

TEST_F(StrongPowerTest, ACheckpointTakenWhileHoldingGivesTheSlotBackOnLoad)
{
    // Each event starts with an empty JSON object, and the checkpoint handlers fill it. The record
    // is then read back per component key and per entity.
    CheckpointTakenEvent idle(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(idle);
    EXPECT_TRUE(CheckpointRecords::getEntityData(idle.data, "strong_power_logic", *body).isNull())
        << "nothing while nothing is held";

    LiftFromPlusZ(Find("lift_block"));
    ASSERT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 1);
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), player, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    EXPECT_TRUE(
        CheckpointRecords::getEntityData(taken.data, "strong_power_logic", *body)["is_lifting"].asBool());
    EXPECT_EQ(CheckpointRecords::getEntityData(taken.data, "active_powers", *body)["strong"].asInt(), 1);

    // The container restores 1, the strong power then gives the slot back.
    Messaging::trigger_event(CheckpointLoadEvent(taken.data));
    EXPECT_EQ(powers->slots[PowerContainerCmp::STRONG].state, 2);
}
