/*
 * Checks RayCastResult's accessors on an empty result and on a two-hit result and its copy. It
 * also checks the entity references each result holds and gives up.
 */
#include "physics/RayCastResult.h"

#include <cfloat>
#include <memory>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "world/Entity.h"

namespace
{
class RayCastResultTest : public ::testing::Test
{
protected:
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    void TearDown() override { Memory::MemoryManager::Shutdown(); }
};

// Builds a hit whose point lies on the z axis at the given distance, so the point and the distance
// agree.
RayHitData Hit(float distance)
{
    RayHitData hit;
    hit.point = glm::vec3(0, 0, distance);
    hit.distance = distance;
    return hit;
}
} // namespace

TEST_F(RayCastResultTest, WithoutHitsTheNearestIsEmpty)
{
    const RayCastResult result(Ray(glm::vec3(1, 2, 3), glm::vec3(0, 0, 2)), RayHitDataVector(),
                               RayCastResult::EntityVector());
    EXPECT_EQ(result.getHitNum(), 0u);
    EXPECT_EQ(result.getNearestEnt(), nullptr);
    // With no hits, the nearest hit is a default RayHitData with a zero point and normal and a
    // distance of FLT_MAX.
    const RayHitData nearest = result.getNearestHitData();
    EXPECT_EQ(nearest.point, glm::vec3(0.0f));
    EXPECT_EQ(nearest.normal, glm::vec3(0.0f));
    EXPECT_EQ(nearest.distance, FLT_MAX);
    EXPECT_EQ(result.getRay().getOrigin(), glm::vec3(1, 2, 3));
    // The ray was given direction (0,0,2) and reads back (0,0,1).
    EXPECT_EQ(result.getRay().getDirection(), glm::vec3(0, 0, 1));
}

TEST_F(RayCastResultTest, KeepsTheParallelListsNearestFirstAndCopies)
{
    const std::shared_ptr<Entity> first = Memory::MakeShared<Entity>();
    const std::shared_ptr<Entity> second = Memory::MakeShared<Entity>();
    {
        RayHitDataVector hits{Hit(2.0f), Hit(5.0f)};
        RayCastResult::EntityVector entities{first, second};
        // The lists are given sorted, so index 0 is the nearest entity and also has the smallest
        // distance.
        const RayCastResult result(Ray(), std::move(hits), std::move(entities));

        const RayCastResult copy(result);
        for (const RayCastResult* r : {&result, &copy})
        {
            EXPECT_EQ(r->getHitNum(), 2u);
            EXPECT_EQ(r->getNearestEnt(), first);
            EXPECT_EQ(r->getNearestHitData().distance, 2.0f);
            ASSERT_EQ(r->getHittedEnts().size(), 2u);
            EXPECT_EQ(r->getHittedEnts()[1], second);
            EXPECT_EQ(r->getHitData()[1].point, glm::vec3(0, 0, 5));
        }
        // Three owners: the local pointer, plus one reference held by the result and one by its
        // copy.
        EXPECT_EQ(first.use_count(), 3);
    }
    // The results released their references.
    EXPECT_EQ(first.use_count(), 1);
}
