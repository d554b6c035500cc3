// Ray casts through the collision system: at once, and queued for the next update.

#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"

using PhysicsTest::Near;
using Lines = std::vector<std::string>;

class RayCastTest : public CollisionWorldTest
{
protected:
    // Along the line x = 10, y = 10: a box with its front face at z = 19, a sphere with its front at 29
    // and a box with its front at 39, registered out of order; an inactive box at z = 15 and one off the
    // line.
    void SetUp() override
    {
        CollisionWorldTest::SetUp();
        far = MakeBox("far", glm::vec3(10.0f, 10.0f, 40.0f), glm::vec3(2.0f), {STATIC});
        near = MakeBox("near", glm::vec3(10.0f, 10.0f, 20.0f), glm::vec3(2.0f), {DYNAMIC});
        mid = MakeSphere("mid", glm::vec3(10.0f, 10.0f, 30.0f), 1.0f, {MOVABLE_STATIC});
        off = MakeBox("off", glm::vec3(20.0f, 10.0f, 20.0f), glm::vec3(2.0f), {STATIC});
        asleep = MakeBox("asleep", glm::vec3(10.0f, 10.0f, 15.0f), glm::vec3(2.0f), {STATIC});
        Collider(asleep)->setActive(false);
        caster = Named("caster");
        for (const auto& entity : {far, near, mid, off, asleep, caster})
            journal.Listen(entity);
    }

    static std::vector<std::string> Names(const RayCastResult& result)
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<Entity>& entity : result.getHittedEnts())
            names.push_back(entity->getName().c_str());
        return names;
    }

    const Ray alongZ{glm::vec3(10.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    std::shared_ptr<Entity> far, near, mid, off, asleep, caster;
};

TEST_F(RayCastTest, InstantCastReturnsHitsNearestFirst)
{
    const RayCastResult result = Collision().CastInstantRay(alongZ, FLT_MAX);
    EXPECT_EQ(Names(result), Lines({"near", "mid", "far"}));
    ASSERT_EQ(result.getHitNum(), 3u);
    EXPECT_FLOAT_EQ(result.getHitData()[0].distance, 19.0f);
    EXPECT_FLOAT_EQ(result.getHitData()[1].distance, 29.0f);
    EXPECT_FLOAT_EQ(result.getHitData()[2].distance, 39.0f);
    EXPECT_TRUE(Near(result.getHitData()[1].normal, glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_EQ(result.getNearestEnt(), near);

    // Colliders whose surrounding sphere lies beyond the distance are not tested.
    EXPECT_EQ(Names(Collision().CastInstantRay(alongZ, 25.0f)), Lines({"near"}));

    const RayCastResult miss =
        Collision().CastInstantRay(Ray(glm::vec3(10.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f)), FLT_MAX);
    EXPECT_EQ(miss.getHitNum(), 0u);
    EXPECT_EQ(miss.getNearestEnt(), nullptr);
}

TEST_F(RayCastTest, CastFromInsideAVolumeHitsItAtDistanceZero)
{
    const Ray fromInside(glm::vec3(10.0f, 10.0f, 20.5f), glm::vec3(0.0f, 0.0f, 1.0f));
    const RayCastResult result = Collision().CastInstantRay(fromInside, FLT_MAX);
    ASSERT_EQ(Names(result), Lines({"near", "mid", "far"}));
    EXPECT_FLOAT_EQ(result.getHitData()[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(result.getHitData()[1].distance, 8.5f);

    const Ray fromInsideSphere(glm::vec3(10.0f, 10.0f, 30.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const RayCastResult sphere = Collision().CastInstantRay(fromInsideSphere, FLT_MAX);
    ASSERT_EQ(Names(sphere), Lines({"mid", "far"}));
    EXPECT_FLOAT_EQ(sphere.getHitData()[0].distance, 0.0f);
}

TEST_F(RayCastTest, QueuedCastsAreAnsweredInTheNextUpdate)
{
    Collision().CastRay(caster, alongZ, false);
    EXPECT_TRUE(journal.records.empty());
    EXPECT_EQ(Algorithm().getRayQueue().size(), 1u);

    Step();
    ASSERT_EQ(journal.Lines(), Lines({"caster RayIntersected near", "near RayHit caster", "mid RayHit caster",
                                      "far RayHit caster"}));
    EXPECT_EQ(journal.records[0].hitNames, Lines({"near", "mid", "far"}));
    EXPECT_EQ(journal.records[0].hitDistances, std::vector<float>({19.0f, 29.0f, 39.0f}));
    EXPECT_FLOAT_EQ(journal.records[2].penetration, 29.0f); // the hit on mid
    EXPECT_TRUE(Algorithm().getRayQueue().empty());

    journal.Clear();
    Step();
    EXPECT_TRUE(journal.records.empty()); // answered once
}

TEST_F(RayCastTest, NearestOnlyAndMissesSendLess)
{
    Collision().CastRay(caster, alongZ, true);
    Collision().CastRay(caster, Ray(glm::vec3(10.0f, 10.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)), false);
    Step();
    ASSERT_EQ(journal.Lines(), Lines({"caster RayIntersected near", "near RayHit caster"}));
    EXPECT_EQ(journal.records[0].hitNames, Lines({"near"}));

    // A caster that is gone gets nothing; the entities hit still hear of the ray.
    journal.Clear();
    std::shared_ptr<Entity> shortLived = Named("gone");
    Collision().CastRay(shortLived, alongZ, true);
    shortLived.reset();
    Step();
    EXPECT_EQ(journal.Lines(), Lines({"near RayHit <gone>"}));
}
