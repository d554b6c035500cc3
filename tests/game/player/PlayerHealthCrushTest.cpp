// Blocks resting on the protagonist's body in the block test level: a falling block crushes it, a lifted
// one does not.

#include "../puzzles/BlockTestLevel.h"
#include "anim/AnimationCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PlayerHealthCmp.h"
#include "player/StrongPowerLogicCmp.h"
#include "puzzles/BlockCmp.h"

// The block level's fixture is used as it is; each test reads its own components from it.
class PlayerHealthCrushTest : public BlockTestLevel
{
};

TEST_F(PlayerHealthCrushTest, ABlockFallingOnTheBodyKillsWithAShortDie)
{
    auto health = body->getComponent<PlayerHealthCmp>();
    auto controller = player->getComponent<PlayerControlCmp>();
    auto anim = player->getComponent<AnimationCmp>();
    // Only one settling frame, so that the block above this spot falls on the body while the check
    // below waits for it.
    Place(glm::vec3(-36.0f, 0.5f, 0.0f), 1);
    // 120 frames (about 2 s) is the limit for the crush to start dying.
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isDying(); }, 120)) << "never crushed";
    EXPECT_EQ(health->getHealth(), 0);
    EXPECT_TRUE(anim->isCurrentAnimName("Die"));
    const unsigned deathFrame = engine->getFrameCount();
    ASSERT_TRUE(engine->RunUntil([&] { return controller->hasDieAnimationEnded(); }, 120));
    // 0.5 s is about 29 frames at 17 ms; three frames of slack cover the check granularity of
    // RunUntil.
    EXPECT_NEAR((engine->getFrameCount() - deathFrame) * DT, 0.5f, 3.0f * DT) << "the clip lasts 0.5 s";
}

TEST_F(PlayerHealthCrushTest, ALiftedBlockOnTheBodyHurtsNothingUntilItIsLetGo)
{
    // State 2 makes STRONG available, so F can lift the block 1.05 m in front.
    setPower(PowerContainerCmp::STRONG, 2);
    auto strong = body->getComponent<StrongPowerLogicCmp>();
    auto health = body->getComponent<PlayerHealthCmp>();
    std::shared_ptr<Entity> block = Find("lift_block");
    Place(glm::vec3(-12.0f, 0.5f, 1.05f));
    Tap(SDLK_f);
    ASSERT_TRUE(block->getComponent<BlockCmp>()->isLifted());
    ASSERT_TRUE(engine->RunUntil([&] { return !strong->isBlockRising(); }, 60));

    // The character steps under the held block, which rests in its body.
    block->getTransform().getTranlation().y = 1.8f;
    Place(glm::vec3(-12.0f, 0.5f, 0.0f), 30);
    EXPECT_EQ(health->getHealth(), 3);
    EXPECT_FALSE(player->getComponent<PlayerControlCmp>()->isDying());

    // A second F lets go of the block, which must then bring health to 0 within 60 frames.
    Tap(SDLK_f);
    ASSERT_TRUE(engine->RunUntil([&] { return health->getHealth() == 0; }, 60)) << "let go, it crushes";
}
