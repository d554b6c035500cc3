// Block alterers in the block test level: the protagonist's feet with the heavy power make a block heavy.

#include "BlockTestLevel.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionEvents.h"
#include "puzzles/BlockAltererCmp.h"
#include "puzzles/BlockCmp.h"

class BlockAltererTest : public BlockTestLevel
{
protected:
    std::string Group(const std::string& block) const { return Cmp<BoxColliderCmp>(block)->getCollGroup(); }
};

TEST_F(BlockAltererTest, TheHeavyPowerMakesTheBlockHeavyWhileTheFeetAreInTheZone)
{
    EXPECT_EQ(Group("alterer_block"), "Block");
    // Without the heavy power nothing changes.
    Place(glm::vec3(36.0f, 0.5f, 1.6f), 5);
    EXPECT_EQ(Group("alterer_block"), "Block");
    Place(glm::vec3(36.0f, 0.5f, 6.0f), 5);

    setPower(PowerContainerCmp::HEAVY, 2);
    Place(glm::vec3(36.0f, 0.5f, 1.6f), 5);
    EXPECT_EQ(Group("alterer_block"), "Heavy_Block");
    EXPECT_FALSE(Cmp<BlockCmp>("alterer_block")->heavy) << "only the group changes";
    Place(glm::vec3(36.0f, 0.5f, 6.0f), 5);
    EXPECT_EQ(Group("alterer_block"), "Block") << "the feet left";

    // A heavy block keeps its group.
    Place(glm::vec3(36.0f, 0.5f, -8.4f), 5);
    EXPECT_EQ(Group("heavy_alterer_block"), "Heavy_Block");
    Place(glm::vec3(36.0f, 0.5f, 6.0f), 5);
    EXPECT_EQ(Group("heavy_alterer_block"), "Heavy_Block");
}

TEST_F(BlockAltererTest, OnlyTheProtagonistsFeetByNameSwitchTheBlockBack)
{
    setPower(PowerContainerCmp::HEAVY, 2);
    std::shared_ptr<Entity> zone = Find("alterer_block")->getChild("alterer_zone");
    ASSERT_TRUE(zone);
    // The same character under another name: it switches the block on entering only.
    player->setName("other_feet");
    CollisionStartedEvent start(zone, player, glm::vec3(0.0f, 1.0f, 0.0f), 0.1f);
    zone->HandleEvent(start);
    EXPECT_EQ(Group("alterer_block"), "Heavy_Block");
    CollisionEndedEvent end(zone, player, glm::vec3(0.0f, 1.0f, 0.0f), 0.1f);
    zone->HandleEvent(end);
    EXPECT_EQ(Group("alterer_block"), "Heavy_Block");
    player->setName("Dirozurad_feet");
    zone->HandleEvent(end);
    EXPECT_EQ(Group("alterer_block"), "Block");

    // Entities without the tag or the name are ignored both ways; the floor has no "body".
    std::shared_ptr<Entity> floor = Find("floor");
    CollisionStartedEvent other(zone, floor, glm::vec3(0.0f, 1.0f, 0.0f), 0.1f);
    zone->HandleEvent(other);
    EXPECT_EQ(Group("alterer_block"), "Block");
}
