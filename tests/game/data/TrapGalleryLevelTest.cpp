// The trap gallery of the platform level, east of the end floor, as a player meets it: its three
// launchers shoot a damaging fireball, a deadly one and an explosive ball across the walk, and in the
// corridor beyond, the trigger closes two walls on the crusher: a protagonist that stays between them
// dies, one that runs on gets out.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hazards/DirectionalMovementCmp.h"
#include "hazards/ExplosiveBallCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerHealthCmp.h"
#include "support/GameLevelTest.h"
#include "world/Entity.h"

namespace
{
class TrapGalleryLevelTest : public GameLevelTest
{
protected:
    // A run, a little below the protagonist's top speed of 10.
    static constexpr float RUN_SPEED = 9.0f;

    void SetUp() override
    {
        StartLevel("Level2_Phase1.scene", 17, 30);
        if (IsSkipped())
            return;
        ASSERT_TRUE(Protagonist());
        ASSERT_TRUE(Health());
    }
    std::shared_ptr<PlayerHealthCmp> Health() const
    {
        return Protagonist()->getChild("body")->getComponent<PlayerHealthCmp>();
    }
    float WallGap() const
    {
        return engine->FindByName("crusher_wall_east")->getTransform().getTranlation().x -
               engine->FindByName("crusher_wall_west")->getTransform().getTranlation().x;
    }
};

TEST_F(TrapGalleryLevelTest, TheThreeLaunchersShootTheirBallsAcrossTheWalk)
{
    bool damaging = false, deadly = false, magnetic = false;
    ASSERT_TRUE(engine->RunUntil(
        [&]
        {
            damaging = damaging || engine->FindByName("damager_fireball");
            deadly = deadly || engine->FindByName("deadly_fireball");
            if (std::shared_ptr<Entity> ball = engine->FindByName("explosive_ball"))
                magnetic = magnetic || (ball->getComponent<ExplosiveBallCmp>()->isInState("Move") &&
                                        ball->getTransform().getTranlation().z < -72.0f);
            return damaging && deadly && magnetic;
        },
        400))
        << damaging << deadly << magnetic;
}

TEST_F(TrapGalleryLevelTest, TheWallsCloseOnAProtagonistThatStaysOneThatRunsOnGetsOut)
{
    const float open = WallGap();
    std::shared_ptr<PlayerHealthCmp> health = Health();
    // Standing still past the trigger, between the walls.
    Place(glm::vec3(34.0f, 0.5f, -86.0f));
    engine->RunFrames(5);
    Place(glm::vec3(34.0f, 0.5f, -84.3f));
    engine->RunFrames(1);
    Place(glm::vec3(34.0f, 0.5f, -88.0f));
    ASSERT_TRUE(engine->RunUntil([&] { return health->getHealth() == 0; }, 200)) << "crushed";
    EXPECT_LT(WallGap(), open - 2.5f);
}

TEST_F(TrapGalleryLevelTest, RunningThroughTheClosingWallsGetsOut)
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    std::shared_ptr<PlayerHealthCmp> health = Health();
    Place(glm::vec3(34.0f, 0.5f, -82.5f));
    engine->RunFrames(10);
    // On through the trigger at a run.
    for (int frame = 0; frame < 120; ++frame)
    {
        RigidBodyCmp& body = *protagonist->getComponent<RigidBodyCmp>();
        body.setVelocity(glm::vec3(0.0f, body.getVelocity().y, -RUN_SPEED));
        engine->RunFrames(1);
        if (protagonist->getTransform().getTranlation().z < -93.0f)
            break;
    }
    protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine->RunFrames(60);
    EXPECT_GT(health->getHealth(), 0);
    EXPECT_LT(protagonist->getTransform().getTranlation().z, -92.0f);
}
} // namespace
