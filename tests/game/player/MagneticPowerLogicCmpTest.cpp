// The magnetic power on the protagonist of the block test level: highlight, pull, attach, carry, release
// and recharge.

#include <functional>

#include <glm/trigonometric.hpp>

#include "../puzzles/BlockTestLevel.h"
#include "app/Scene.h"
#include "gfx/RenderableCmp.h"
#include "player/MagneticPowerLogicCmp.h"
#include "player/PowerEvents.h"
#include "puzzles/BlockCmp.h"
#include "world/Space.h"

namespace
{
// Counts the magnet events that reach one entity and runs an optional action inside the delivery.
class MagnetProbe
{
public:
    explicit MagnetProbe(const std::shared_ptr<Entity>& target) : mTarget(target)
    {
        target->getEventHandler().register_handler(this, &MagnetProbe::OnUpdate);
        target->getEventHandler().register_handler(this, &MagnetProbe::OnDeactivation);
    }
    ~MagnetProbe()
    {
        if (std::shared_ptr<Entity> target = mTarget.lock())
        {
            target->getEventHandler().unregister_handler(this, &MagnetProbe::OnUpdate);
            target->getEventHandler().unregister_handler(this, &MagnetProbe::OnDeactivation);
        }
    }
    MagnetProbe(const MagnetProbe&) = delete;
    MagnetProbe& operator=(const MagnetProbe&) = delete;

    int updates = 0;
    int deactivations = 0;
    std::function<void()> duringUpdate;
    std::function<void()> duringDeactivation;

private:
    void OnUpdate(const MagneticAttachmentUpdateEvent&)
    {
        ++updates;
        if (duringUpdate)
            duringUpdate();
    }
    void OnDeactivation(const MagneticFieldDeactivationEvent&)
    {
        ++deactivations;
        if (duringDeactivation)
            duringDeactivation();
    }
    std::weak_ptr<Entity> mTarget;
};
} // namespace

class MagneticPowerTest : public BlockTestLevel
{
protected:
    void SetUp() override
    {
        BlockTestLevel::SetUp();
        if (IsSkipped())
            return;
        magnet = body->getComponent<MagneticPowerLogicCmp>();
        block = Find("magnet_block");
        ASSERT_TRUE(magnet && block);
        blockCmp = block->getComponent<BlockCmp>();
        ASSERT_TRUE(blockCmp);
    }

    // Beside the block with the power, Q held until the block is attached (and a few frames more).
    bool AttachTheBlock()
    {
        Place(glm::vec3(-24.0f, 0.5f, 0.0f));
        setPower(PowerContainerCmp::MIGHT, 2);
        engine->RunFrames(2);
        Hold(SDLK_q);
        if (!engine->RunUntil([&] { return blockCmp->isAttached(); }, 240))
            return false;
        engine->RunFrames(5);
        return true;
    }

    float MightGlow() const
    {
        return player->getChild("Might")->getComponent<RenderableCmp>()->getEmissIntensity();
    }

    std::shared_ptr<MagneticPowerLogicCmp> magnet;
    std::shared_ptr<Entity> block;
    std::shared_ptr<BlockCmp> blockCmp;
};

TEST_F(MagneticPowerTest, MightHighlightsPullsAttachesCarriesAndReleasesTheClosestBlock)
{
    Place(glm::vec3(-24.0f, 0.5f, 0.0f));
    EXPECT_FALSE(magnet->getClosestBlock()) << "no power, no highlight";
    setPower(PowerContainerCmp::MIGHT, 2);
    engine->RunFrames(2);
    EXPECT_EQ(magnet->getClosestBlock(), block) << "the near block, not the far one";
    engine->RunFrames(30);
    EXPECT_NEAR(blockCmp->getGlow(), 0.3f, 0.01f) << "the faint highlight";

    Hold(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 2);
    EXPECT_TRUE(IsPlaying(body, "magnetic_power"));
    engine->RunFrames(1);
    EXPECT_TRUE(blockCmp->isHighlighted()) << "the strong glow of the pull";
    const float startZ = PositionOf(block).z;
    ASSERT_TRUE(engine->RunUntil([&] { return blockCmp->isAttached(); }, 240))
        << "pulled from " << startZ << " to " << PositionOf(block).z;
    EXPECT_GT(PositionOf(block).z, startZ + 0.5f) << "pulled toward the character";
    EXPECT_EQ(magnet->getAttractedCount(), 1u);
    EXPECT_TRUE(IsPlaying(body, "magnetic_object_orbitating"));
    engine->RunFrames(50);
    EXPECT_NEAR(blockCmp->getGlow(), 1.0f, 0.01f);
    EXPECT_GT(MightGlow(), 0.5f) << "the Might part pulses";

    // In front of the character it is not carried; behind it, it follows.
    const glm::vec3 held = PositionOf(block);
    player->getTransform().getTranlation().x += 0.05f;
    engine->RunFrames(2);
    EXPECT_NEAR(PositionOf(block).x, held.x, 0.02f);
    player->getTransform().setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine->RunFrames(1);
    const float before = PositionOf(block).z;
    // Small steps, each well inside the attach range.
    for (int step = 0; step < 4; ++step)
    {
        player->getTransform().getTranlation().z += 0.05f;
        engine->RunFrames(1);
    }
    EXPECT_TRUE(blockCmp->isAttached());
    EXPECT_NEAR(PositionOf(block).z, before + 0.2f, 0.02f) << "carried along from behind";

    // The key-up lets go.
    Release(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 0);
    EXPECT_FALSE(blockCmp->isAttached());
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
    EXPECT_FLOAT_EQ(magnet->getRechargeProgress(), DT) << "the recharge restarted";
    engine->RunFrames(60);
    EXPECT_FALSE(blockCmp->isHighlighted());
    EXPECT_NEAR(blockCmp->getGlow(), 0.3f, 0.01f) << "back to the faint highlight of the closest block";
    EXPECT_NEAR(MightGlow(), 0.5f, 0.01f);
}

TEST_F(MagneticPowerTest, APressWithinTheRechargeTimeIsRefusedUntilANewPress)
{
    Place(glm::vec3(-24.0f, 0.5f, 0.0f));
    setPower(PowerContainerCmp::MIGHT, 2);
    Tap(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 0);
    EXPECT_LT(magnet->getRechargeProgress(), magnet->getRechargeTime());

    Hold(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 1) << "refused";
    engine->RunFrames(40);
    EXPECT_EQ(magnet->getFieldState(), 1) << "still refused once recharged: the press was too early";
    EXPECT_FALSE(blockCmp->isInMagnetReach());
    Release(SDLK_q);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(magnet->getRechargeProgress(), magnet->getRechargeTime())
        << "a refused field did not drain it";
    Hold(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 2);
}

TEST_F(MagneticPowerTest, LosingThePowerMidFieldReleasesTheField)
{
    Place(glm::vec3(-24.0f, 0.5f, 0.0f));
    setPower(PowerContainerCmp::MIGHT, 2);
    engine->RunFrames(2);
    Hold(SDLK_q);
    ASSERT_TRUE(engine->RunUntil([&] { return blockCmp->isAttached(); }, 240));
    setPower(PowerContainerCmp::MIGHT, 0);
    engine->RunFrames(1);
    EXPECT_EQ(magnet->getFieldState(), 0);
    EXPECT_FALSE(blockCmp->isAttached());
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
    engine->RunFrames(5);
    EXPECT_FALSE(blockCmp->isInMagnetReach()) << "no field without the power";
}

TEST_F(MagneticPowerTest, AttractedObjectsThatLeaveTheListDuringTheEventsAllHearThem)
{
    setPower(PowerContainerCmp::MIGHT, 2);
    std::shared_ptr<Entity> a = Find("far_block");
    std::shared_ptr<Entity> b = Find("water_block");
    MagnetProbe first(a), second(b);
    magnet->AddAttractedObject(a);
    magnet->AddAttractedObject(b);
    magnet->AddAttractedObject(a);
    EXPECT_EQ(magnet->getAttractedCount(), 2u) << "listed once";
    // The first one takes both out of the list in the middle of the delivery.
    first.duringUpdate = [&]
    {
        magnet->RemoveAttractedObject(a);
        magnet->RemoveAttractedObject(b);
    };
    engine->RunFrames(1);
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(second.updates, 1) << "the copy of the list still reaches the second";
    EXPECT_EQ(magnet->getAttractedCount(), 0u);

    magnet->AddAttractedObject(a);
    magnet->AddAttractedObject(b);
    first.duringUpdate = nullptr;
    first.duringDeactivation = [&] { magnet->RemoveAttractedObject(b); };
    Tap(SDLK_q);
    engine->RunFrames(1);
    EXPECT_EQ(first.deactivations, 1);
    EXPECT_EQ(second.deactivations, 1);
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
}

// A block attached behind the character is carried at walking speed: each frame the character covers
// more than the block's margin inside the attach range, so the block must have followed before the field
// measures it again.
TEST_F(MagneticPowerTest, ABlockCarriedBehindAWalkingCharacterStaysAttached)
{
    ASSERT_TRUE(AttachTheBlock());
    // Facing +Z puts the block behind; "BACK" walks toward +Z under this camera.
    player->getTransform().setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine->RunFrames(1);
    ASSERT_TRUE(blockCmp->isAttached());
    const float gap = Position().z - PositionOf(block).z;
    const glm::vec3 start = Position();

    Hold(SDLK_s);
    int detachedAt = -1;
    for (int frame = 0; frame < 90 && detachedAt < 0; ++frame)
    {
        engine->RunFrames(1);
        if (!blockCmp->isAttached())
            detachedAt = frame;
    }
    EXPECT_EQ(detachedAt, -1) << "let go while walking, " << Position().z - start.z << " from the start";
    EXPECT_GT(Position().z - start.z, 3.0f) << "walked at walking speed";
    EXPECT_NEAR(Position().z - PositionOf(block).z, gap, 0.1f) << "carried at the same distance";
    EXPECT_EQ(magnet->getAttractedCount(), 1u);

    // Standing still again, it is still held; the key-up lets go.
    Release(SDLK_s);
    engine->RunFrames(10);
    EXPECT_TRUE(blockCmp->isAttached());
    Release(SDLK_q);
    engine->RunFrames(1);
    EXPECT_FALSE(blockCmp->isAttached());
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
}

// What still ends a carry: a block held back by an obstacle falls out of its attach range and is pulled
// instead, and a block that goes away leaves the attracted list. (The key-up and the loss of the power are
// covered above.)
TEST_F(MagneticPowerTest, AnObstacleOrTheBlocksDestructionStillEndsTheCarry)
{
    ASSERT_TRUE(AttachTheBlock());
    // Facing +X the block lies beside the character and is carried; a pillar stands in the block's way
    // only, and "RIGHT" walks toward +X under this camera.
    player->getTransform().setOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 held = PositionOf(block);
    std::shared_ptr<Entity> pillar =
        block->getSpace()->InstantiateArchetype("box.arche", held + glm::vec3(1.5f, 0.5f, 0.0f));
    ASSERT_TRUE(pillar);
    pillar->getTransform().getScale() = glm::vec3(1.0f, 2.0f, 1.0f);
    engine->RunFrames(1);
    ASSERT_TRUE(blockCmp->isAttached());

    Hold(SDLK_d);
    ASSERT_TRUE(engine->RunUntil([&] { return !blockCmp->isAttached(); }, 120))
        << "held back, it breaks away";
    EXPECT_LT(PositionOf(block).x, held.x + 1.0f) << "stopped by the pillar";
    EXPECT_GT(Position().x, -24.0f + 1.0f) << "the character walked on";
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
    Release(SDLK_d);
    Release(SDLK_q);
    engine->RunFrames(40);

    // Attached again, then destroyed: the field forgets it.
    Place(PositionOf(block) + glm::vec3(0.0f, 0.0f, 1.5f));
    Hold(SDLK_q);
    ASSERT_TRUE(engine->RunUntil([&] { return blockCmp->isAttached(); }, 240));
    std::weak_ptr<Entity> gone = block;
    block->Destroy();
    block.reset();
    blockCmp.reset();
    engine->RunFrames(2);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(magnet->getAttractedCount(), 0u);
    EXPECT_EQ(magnet->getFieldState(), 2) << "the field itself stays on";
}
