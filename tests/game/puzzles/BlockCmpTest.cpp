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
    ASSERT_TRUE(engine->RunUntil([&] { return door->isOpened(); }, 30));
}
