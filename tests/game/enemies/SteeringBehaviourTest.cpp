// Steering behaviours: the seek force, the avoid force by obstacle distance, what the probe rays look
// through, and the seek-and-avoid turn before it pushes.

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "EnemyTestLevel.h"
#include "enemies/AvoidObstaclesBehaviorCmp.h"
#include "enemies/SeekAvoidBehaviorCmp.h"
#include "enemies/SeekBehaviorCmp.h"
#include "physics/RigidBodyCmp.h"

namespace
{
constexpr float STEP = 1.0f / 60.0f;
constexpr float H = 0.70710678f;

glm::vec3 LastForce(const Entity& enemy)
{
    const auto& forces = enemy.getComponent<RigidBodyCmp>()->getForces();
    return forces.empty() ? glm::vec3(0.0f) : forces.back();
}
std::size_t ForceCount(const Entity& enemy)
{
    return enemy.getComponent<RigidBodyCmp>()->getForces().size();
}
} // namespace

// The tests call the behaviours' updates themselves: the components are switched off so that the frames
// run (to settle newly placed walls) push nothing.
class SteeringTest : public EnemyTestLevel
{
protected:
    template <typename Behaviour> std::shared_ptr<Behaviour> Quiet(const std::shared_ptr<Entity>& enemy)
    {
        std::shared_ptr<Behaviour> behaviour = enemy ? enemy->getComponent<Behaviour>() : nullptr;
        EXPECT_TRUE(behaviour);
        if (behaviour)
            behaviour->setActive(false);
        return behaviour;
    }
};

TEST_F(SteeringTest, ASeekerPushesTowardsItsTargetAndFacesIt)
{
    std::shared_ptr<Entity> enemy = Enemy(glm::vec3(10.0f, 1.0f, 0.0f), R"("SeekBehaviorCmp": {})");
    ASSERT_TRUE(enemy);
    std::shared_ptr<SeekBehaviorCmp> seek = Quiet<SeekBehaviorCmp>(enemy);
    seek->Update(STEP);
    const glm::vec3 force = LastForce(*enemy);
    EXPECT_NEAR(force.x, -600.0f, 1e-3f);
    EXPECT_NEAR(force.y, 0.0f, 1e-6f);
    EXPECT_NEAR(force.z, 0.0f, 1e-3f);
    const glm::vec3 facing = enemy->getWorldTransform().getZAxis();
    EXPECT_NEAR(facing.x, -1.0f, 1e-3f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-3f);
}

TEST_F(SteeringTest, TheAvoidForceGrowsAsTheObstacleNears)
{
    // Lanes along x; the enemy faces +Z and the wall's near face lies `distance` ahead.
    const struct
    {
        float lane, distance, force;
    } cases[] = {{-15.0f, 2.5f, 360.0f}, {0.0f, 0.5f, 1000.0f}};
    for (const auto& c : cases)
    {
        std::shared_ptr<Entity> enemy =
            Enemy(glm::vec3(c.lane, 1.0f, -20.0f), R"("AvoidObstaclesBehaviorCmp": {})");
        Wall(glm::vec3(c.lane, 1.0f, -20.0f + c.distance + 0.5f), glm::vec3(4.0f, 2.0f, 1.0f));
        std::shared_ptr<AvoidObstaclesBehaviorCmp> avoid = Quiet<AvoidObstaclesBehaviorCmp>(enemy);
        avoid->orient = false;
        engine->RunFrames(1);
        avoid->Update(STEP);
        // The left ray records the wall first, half a unit left of its centre line: the push points from the
        // wall's centre through that hit, back and to the left.
        const glm::vec3 force = LastForce(*enemy);
        EXPECT_NEAR(glm::length(force), c.force, 0.5f) << c.distance;
        EXPECT_NEAR(force.x, -c.force * H, 0.5f) << c.distance;
        EXPECT_NEAR(force.z, -c.force * H, 0.5f) << c.distance;
        EXPECT_NEAR(force.y, 0.0f, 1e-6f) << c.distance;
    }

    // Touching the obstacle (distance 0) still gives a finite force.
    std::shared_ptr<Entity> enemy =
        Enemy(glm::vec3(15.0f, 1.0f, -20.0f), R"("AvoidObstaclesBehaviorCmp": {})");
    Wall(glm::vec3(15.0f, 1.0f, -19.5f), glm::vec3(4.0f, 2.0f, 1.0f));
    std::shared_ptr<AvoidObstaclesBehaviorCmp> touching = Quiet<AvoidObstaclesBehaviorCmp>(enemy);
    engine->RunFrames(1);
    touching->Update(STEP);
    const glm::vec3 force = LastForce(*enemy);
    EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z));
    EXPECT_TRUE(std::isfinite(enemy->getWorldTransform().getZAxis().x)) << "the facing stays finite";
}

TEST_F(SteeringTest, ProbeRaysLookThroughGhostsTheirOwnGroupAndSkippedTags)
{
    // Nothing ahead: no force. Then a see-through wall 1 unit ahead and a real one 4 units ahead: the
    // force is the one for 4 units, 200 + 400 / 4.
    const struct
    {
        const char* what;
        const char* collider;
        const char* tags;
        float lane;
    } cases[] = {{"ghost", R"(, "ghost": true)", "[]", -15.0f},
                 {"own group", R"(, "coll_group": "Enemies")", "[]", -5.0f},
                 {"skipped tag", "", R"(["Block"])", 5.0f}};
    for (const auto& c : cases)
    {
        std::shared_ptr<Entity> enemy = Enemy(glm::vec3(c.lane, 1.0f, 0.0f),
                                              R"("AvoidObstaclesBehaviorCmp": {"tags_to_skip": ["Block"]})");
        std::shared_ptr<AvoidObstaclesBehaviorCmp> avoid = Quiet<AvoidObstaclesBehaviorCmp>(enemy);
        avoid->orient = false;
        engine->RunFrames(1);
        avoid->Update(STEP);
        EXPECT_EQ(ForceCount(*enemy), 0u) << c.what << ": nothing ahead, no force";

        // The duplicate "coll_group" member of the own-group case: the later one wins.
        Wall(glm::vec3(c.lane, 1.0f, 1.5f), glm::vec3(4.0f, 2.0f, 1.0f), c.collider, c.tags);
        Wall(glm::vec3(c.lane, 1.0f, 4.5f), glm::vec3(4.0f, 2.0f, 1.0f));
        engine->RunFrames(1);
        avoid->Update(STEP);
        EXPECT_NEAR(glm::length(LastForce(*enemy)), 300.0f, 0.5f) << c.what;
    }
}

TEST_F(SteeringTest, SeekAvoidTurnsWithoutForceBeforeItMoves)
{
    std::shared_ptr<Entity> enemy = Enemy(glm::vec3(0.0f, 1.0f, -15.0f), R"("SeekAvoidBehaviorCmp": {})");
    std::shared_ptr<SeekAvoidBehaviorCmp> seek = Quiet<SeekAvoidBehaviorCmp>(enemy);
    seek->target = glm::vec3(10.0f, 1.0f, -15.0f);
    seek->Update(STEP);
    ASSERT_TRUE(seek->isTurning()) << "the decision starts a turn of 90 degrees";
    EXPECT_NEAR(seek->steering_direction.x, 1.0f, 1e-5f);

    const std::size_t forces = ForceCount(*enemy);
    int rotating = 0;
    while (seek->isTurning() && rotating < 200)
    {
        const float before = seek->yaw;
        seek->Update(STEP);
        if (seek->yaw != before)
            ++rotating;
    }
    EXPECT_EQ(rotating, 40);
    EXPECT_EQ(ForceCount(*enemy), forces) << "no force while turning";
    const glm::vec3 facing = enemy->getWorldTransform().getZAxis();
    const float shortBy = std::acos(std::clamp(facing.x, -1.0f, 1.0f)) * 57.29578f;
    EXPECT_GT(shortBy, 0.0f);
    EXPECT_LT(shortBy, 0.3f);

    seek->Update(STEP);
    EXPECT_NEAR(LastForce(*enemy).x, 600.0f, 1e-2f) << "then it pushes";
}

TEST_F(SteeringTest, AnEnemyWithoutAColliderSeesEveryColliderAsAnObstacleWithOneWarning)
{
    std::shared_ptr<Entity> enemy = Spawn(R"({"name": "bare_enemy", "cmps": {
        "RigidBodyCmp": {"mass": 1.0, "gravity_affected": false}, "AvoidObstaclesBehaviorCmp": {}}})",
                                          glm::vec3(-15.0f, 1.0f, 10.0f));
    Wall(glm::vec3(-15.0f, 1.0f, 13.0f), glm::vec3(4.0f, 2.0f, 1.0f), R"(, "coll_group": "Enemies")");
    std::shared_ptr<AvoidObstaclesBehaviorCmp> avoid = Quiet<AvoidObstaclesBehaviorCmp>(enemy);
    engine->RunFrames(1);
    avoid->Update(STEP);
    avoid->Update(STEP);
    EXPECT_NEAR(glm::length(LastForce(*enemy)), 360.0f, 0.5f) << "a wall of any group stops its rays";
    engine->Stop();
    const std::string log = engine->LogSinceStart();
    const std::string warning = "\"bare_enemy\" has no collider";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "one warning";
}
