// Floors that meet: a character-like walker (the protagonist's sphere, its ghost box and its snap to the
// ground) walks across the joint of two boxes that meet flush at one height. It keeps its speed through the
// joint (no frame in which it stops) and stays on top of the boxes, at the frame steps the game meets, for
// the joints the levels have: two static boxes, a static floor and a platform that moves, with and without
// a thin gap, at walking and at running speed.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/CollisionWorldFixture.h"

namespace
{
struct JointCase
{
    const char* name;
    float dt;
    float speed;
    CollType secondType;
    float gap;       // between the two boxes along the walk
    float thickness; // of both boxes
};

class FloorJointTest : public WalkerWorldTest, public ::testing::WithParamInterface<JointCase>
{
};
} // namespace

TEST_P(FloorJointTest, WalksAcrossTheJointAtFullSpeedAndStaysOnTop)
{
    const JointCase& c = GetParam();
    // The walk goes towards -z; the first box ends at z = 0, the second starts c.gap further. Both tops
    // lie at y = 0.
    const float t = c.thickness;
    MakeBox("first", glm::vec3(0.0f, -0.5f * t, 6.0f), glm::vec3(4.0f, t, 12.0f), {STATIC});
    MakeBox("second", glm::vec3(0.0f, -0.5f * t, -c.gap - 6.0f), glm::vec3(4.0f, t, 12.0f), {c.secondType});
    MakeWalker(glm::vec3(0.0f, 0.5f, 3.0f));
    for (int frame = 0; frame < 10; ++frame)
        Frame(c.dt);
    ASSERT_NEAR(Position(walker).y, 0.5f, 0.01f) << "stands on the first box";

    const float step = c.speed * c.dt;
    float lowest = Position(walker).y;
    int slowFrames = 0;
    int longestStop = 0;
    int frame = 0;
    for (; frame < 2000 && Position(walker).z > -4.0f; ++frame)
    {
        // The controller sets the horizontal velocity every frame and keeps the vertical one.
        body->setVelocity(glm::vec3(0.0f, body->getVelocity().y, -c.speed));
        const float before = Position(walker).z;
        Frame(c.dt);
        slowFrames = before - Position(walker).z < 0.75f * step ? slowFrames + 1 : 0;
        longestStop = std::max(longestStop, slowFrames);
        // A gap of 0.1 lets a sphere of radius 0.5 dip by 0.0025 at most.
        lowest = std::min(lowest, Position(walker).y);
    }
    ASSERT_LT(frame, 2000) << "stuck at " << Position(walker);
    EXPECT_LE(longestStop, 1) << "frames in a row slower than three quarters of the walk";
    EXPECT_GT(lowest, 0.49f) << "sank into the boxes";

    body->setVelocity(glm::vec3(0.0f));
    for (int rest = 0; rest < 30; ++rest)
        Frame(c.dt);
    EXPECT_NEAR(Position(walker).y, 0.5f, 0.01f) << "stands on the second box";
}

INSTANTIATE_TEST_SUITE_P(
    Joints, FloorJointTest,
    ::testing::Values(JointCase{"Walk60Static", 1.0f / 60.0f, 4.0f, STATIC, 0.0f, 1.0f},
                      JointCase{"Walk10Static", 1.0f / 10.0f, 4.0f, STATIC, 0.0f, 1.0f},
                      JointCase{"Run60Static", 1.0f / 60.0f, 10.0f, STATIC, 0.0f, 1.0f},
                      JointCase{"Run10Static", 1.0f / 10.0f, 10.0f, STATIC, 0.0f, 1.0f},
                      JointCase{"Walk60Platform", 1.0f / 60.0f, 4.0f, MOVABLE_STATIC, 0.0f, 2.0f},
                      JointCase{"Walk10Platform", 1.0f / 10.0f, 4.0f, MOVABLE_STATIC, 0.0f, 2.0f},
                      JointCase{"Run10Platform", 1.0f / 10.0f, 10.0f, MOVABLE_STATIC, 0.0f, 2.0f},
                      JointCase{"Walk60Gap", 1.0f / 60.0f, 4.0f, MOVABLE_STATIC, 0.1f, 1.0f},
                      JointCase{"Walk10Gap", 1.0f / 10.0f, 4.0f, MOVABLE_STATIC, 0.1f, 1.0f},
                      JointCase{"Run10Gap", 1.0f / 10.0f, 10.0f, MOVABLE_STATIC, 0.1f, 1.0f}),
    [](const ::testing::TestParamInfo<JointCase>& info) { return std::string(info.param.name); });
