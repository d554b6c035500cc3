// The contact enemies on the platform level's start shore, as a player meets them: walking into the red
// ball costs one health point, walking into the blue box makes the box recoil and throws the protagonist
// back.

#include <algorithm>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerHealthCmp.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

namespace
{
class EnemyLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        EngineHarness::UseLevelRunSettings();
        engine = std::make_unique<EngineHarness>(std::string(LARKSPUR_SOURCE_DIR) + "/data", 17);
        engine->DuringNextFrame([this] { engine->app().setScene("Level2_Phase1.scene"); });
        engine->RunFrames(30);
        protagonist = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(protagonist);
    }
    glm::vec3 At(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = engine->FindByName(name);
        EXPECT_TRUE(entity) << name;
        return entity ? entity->getTransform().getTranlation() : glm::vec3(0.0f);
    }
    // Sets the protagonist down at rest, then moves it a little each frame towards `target` until `done`
    // (at most 60 frames); true when done.
    template <typename Done> bool WalkInto(const glm::vec3& from, const glm::vec3& target, Done done)
    {
        protagonist->getTransform().getTranlation() = from;
        protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(10);
        const glm::vec3 step = glm::normalize(glm::vec3(target.x - from.x, 0.0f, target.z - from.z)) * 0.05f;
        for (unsigned frame = 0; frame < 60; ++frame)
        {
            if (done())
                return true;
            protagonist->getTransform().getTranlation() += step;
            engine->RunFrames(1);
        }
        return done();
    }

    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> protagonist;
};

TEST_F(EnemyLevelTest, TheRedBallHurtsAndTheBlueBoxRecoilsAndThrowsTheProtagonistBack)
{
    std::shared_ptr<PlayerHealthCmp> health = protagonist->getChild("body")->getComponent<PlayerHealthCmp>();
    ASSERT_TRUE(health);
    const int before = health->getHealth();
    const glm::vec3 ball = At("hurting_enemy");
    ASSERT_TRUE(
        WalkInto(ball + glm::vec3(2.5f, 0.0f, 0.0f), ball, [&] { return health->getHealth() < before; }));
    engine->RunFrames(20);
    EXPECT_EQ(health->getHealth(), before - 1) << "one point for one touch";

    const glm::vec3 box = At("pushing_enemy");
    ASSERT_TRUE(WalkInto(box + glm::vec3(-2.5f, 0.0f, 0.0f), box,
                         [&] { return At("pushing_enemy").x > box.x + 0.05f; }))
        << "the box recoils away from the protagonist";

    // The push lifts the protagonist off the floor and carries it well back, not a step or two.
    const glm::vec3 touched = protagonist->getTransform().getTranlation();
    float highest = touched.y;
    for (unsigned frame = 0; frame < 20; ++frame)
    {
        engine->RunFrames(1);
        highest = std::max(highest, protagonist->getTransform().getTranlation().y);
    }
    EXPECT_LT(protagonist->getTransform().getTranlation().x, touched.x - 1.0f) << "thrown away from the box";
    EXPECT_GT(highest, touched.y + 0.5f) << "thrown up";
}
} // namespace
