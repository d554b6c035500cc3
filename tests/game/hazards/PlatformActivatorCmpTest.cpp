/*
 * Checks that a pad under a moving platform runs it only while the player's feet touch it. A crate
 * on the pad leaves the platform idle, feet start it, and the end of the feet contact stops it
 * where it stands. A second test covers a pad whose collision is inactive, so feet on it leave its
 * platform off. It also covers a pad with no parent platform, which is reported once in the log.
 */
#include "hazards/PlatformActivatorCmp.h"

#include "HazardTestLevel.h"
#include "hazards/MovingPlatformCmp.h"
#include "physics/CollisionCmp.h"

namespace
{
using PlatformActivatorCmpTest = HazardTestLevel;

TEST_F(PlatformActivatorCmpTest, PadRunsItsPlatformWhileFeetStandOnIt)
{
    std::shared_ptr<Entity> platform = Find("pad_platform");
    std::shared_ptr<Entity> pad = platform->getChild("pad");
    ASSERT_TRUE(pad);
    auto moving = platform->getComponent<MovingPlatformCmp>();

    Contact<CollisionStartedEvent>(pad, Find("side_crate"));
    RunSeconds(0.5f);
    EXPECT_FALSE(moving->isActive()) << "a block does nothing";

    Contact<CollisionStartedEvent>(pad, Find("feet"));
    EXPECT_TRUE(moving->isActive());
    RunSeconds(1.0f);
    // The position is kept to prove the platform does not move after the feet leave.
    const float x = platform->getTransform().getTranlation().x;
    EXPECT_NEAR(x, -38.0f, 0.05f); // 10 units in 5 s

    Contact<CollisionEndedEvent>(pad, Find("feet"));
    RunSeconds(0.5f);
    EXPECT_FALSE(moving->isActive()) << "stops where it is";
    EXPECT_FLOAT_EQ(platform->getTransform().getTranlation().x, x);
}

TEST_F(PlatformActivatorCmpTest, PadWithoutTheKeyIsSwitchedOffAndPadsWithoutPlatformAreReported)
{
    std::shared_ptr<Entity> platform = Find("idle_pad_platform");
    std::shared_ptr<Entity> pad = Find("idle_pad");
    EXPECT_FALSE(pad->getComponent<CollisionCmp>()->isActive());
    Contact<CollisionStartedEvent>(pad, Find("feet"));
    RunSeconds(0.5f);
    EXPECT_FALSE(platform->getComponent<MovingPlatformCmp>()->isActive());

    EXPECT_EQ(LogCount("the pad \"orphan_pad\" has no parent platform"), 1u);
    // No expectation follows; the test only requires these frames to run after a contact on the
    // orphan pad.
    Contact<CollisionStartedEvent>(Find("orphan_pad"), Find("feet"));
    RunSeconds(0.1f);
}
} // namespace
