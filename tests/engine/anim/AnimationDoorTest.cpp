// The demo door of tests/data/anim, in a running scene: its "Open" and "Close" clips (written by the clip
// tool) swing both leaves a quarter turn in one second, a reversal half-way continues from the mirrored
// point, and a destroyed leaf is left alone.

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "support/EngineHarness.h"

namespace
{

// Counts the AnimationEndedEvents that reach the door. The tests wait on `ended` to know that a
// clip has finished, and check it again to see that a clip does not end twice.
struct EndedCount
{
    int ended = 0;
    void OnEnded(const AnimationEndedEvent&) { ++ended; }
};

// The leaf's turn about +y in degrees.
float YawOf(const std::shared_ptr<Entity>& leaf)
{
    const glm::quat q = leaf->getTransform().getOrientation();
    // A turn of θ about +y alone has the quaternion (w, x, y, z) = (cos θ/2, 0, sin θ/2, 0), so
    // 2·atan2(y, w) gives θ back. For a quarter turn, y = w ≈ 0.707, atan2 gives 45° and doubling
    // gives 90°. q.x and q.z are ignored, so the result is the yaw only for a pure turn about y.
    const float angle = glm::degrees(2.0f * std::atan2(q.y, q.w));
    // Readings within 1e-3° of zero, rounding noise and -0 included, are snapped to exactly 0.
    // This lets the closed pose be compared with EXPECT_EQ.
    return std::abs(angle) < 1e-3f ? 0.0f : angle;
}

class AnimationDoorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EngineHarness::HasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        // 20 ms frames: 50 frames to the second.
        engine = std::make_unique<EngineHarness>(std::string(LARKSPUR_TEST_DATA_DIR) + "/anim", 20);
        // SetUp needs one completed frame before it looks up the door. The ASSERTs in SetUp stop
        // the test if any step fails.
        ASSERT_EQ(engine->RunFrames(1), 1u);
        door = engine->FindByName("door");
        ASSERT_NE(door, nullptr);
        animation = door->getComponent<AnimationCmp>();
        ASSERT_NE(animation, nullptr);
        left = door->getChild("leaf_left");
        right = door->getChild("leaf_right");
        // The handler is registered on the door's own event handler. Only ended events sent to the
        // door are counted.
        door->getEventHandler().register_handler(&count, &EndedCount::OnEnded);
    }

    std::unique_ptr<EngineHarness> engine;
    std::shared_ptr<Entity> door, left, right;
    std::shared_ptr<AnimationCmp> animation;
    EndedCount count;
};

TEST_F(AnimationDoorTest, OpensAndClosesInOneSecond)
{
    EXPECT_EQ(YawOf(left), 0.0f);
    animation->Play("Open");
    // 25 frames of 20 ms are 0.5 s, half the one-second clip. Each leaf should be at half its
    // quarter turn, with opposite signs: left -45°, right +45°.
    engine->RunFrames(25);
    EXPECT_NEAR(YawOf(left), -45.0f, 1.0f) << "half-way after half a second";
    EXPECT_NEAR(YawOf(right), 45.0f, 1.0f);
    EXPECT_EQ(count.ended, 0);
    // At most 30 more frames (0.6 s) are allowed. The clip has 25 frames (0.5 s) left, so a few
    // frames of slack remain.
    ASSERT_TRUE(engine->RunUntil([&] { return count.ended == 1; }, 30));
    EXPECT_NEAR(YawOf(left), -90.0f, 1e-3f);
    EXPECT_NEAR(YawOf(right), 90.0f, 1e-3f);
    // The clip only turns the leaf. Its translation stays at the hinge offset (-1, 0, 0).
    EXPECT_EQ(left->getTransform().getTranlation(), glm::vec3(-1, 0, 0)) << "the hinge stays put";
    // Turning by -90° about y sends the local +z axis (0, 0, 1) to (sin -90°, 0, cos -90°) = (-1,
    // 0, 0).
    EXPECT_NEAR(left->getWorldTransform().getZAxis().x, -1.0f, 1e-4f) << "the left leaf faces -x once open";

    animation->Play("Close");
    // The count is cumulative over the test, so the end of Close is the second ended event.
    ASSERT_TRUE(engine->RunUntil([&] { return count.ended == 2; }, 60));
    EXPECT_NEAR(YawOf(left), 0.0f, 1e-3f);
    EXPECT_NEAR(YawOf(right), 0.0f, 1e-3f);
    // Five more frames after the end must raise no further ended event.
    engine->RunFrames(5);
    EXPECT_EQ(count.ended, 2) << "a finished clip ends once";
}

TEST_F(AnimationDoorTest, AReversalContinuesFromTheMirroredPoint)
{
    animation->Play("Open");
    // 15 frames are 0.3 s into the one-second Open clip.
    engine->RunFrames(15);
    const float before = YawOf(left);
    // For example, 1.0 - 0.3 = 0.7 s. Close is the mirror of Open in time, so Close at 0.7 s shows
    // the pose that Open had at 0.3 s.
    const float rest = animation->getCurrAnimDuration() - animation->getEllapsedTime();
    animation->Play("Close");
    // The elapsed time is set once Close is the current clip, so the offset applies to Close.
    animation->setEllapsedTime(rest);
    // One 20 ms frame moves a leaf about 1.8° (90° over 50 frames). That is inside the 2°
    // tolerance.
    engine->RunFrames(1);
    EXPECT_NEAR(YawOf(left), before, 2.0f) << "no jump: the close clip picks up the same pose";
    // About 0.7 s, or 35 frames, of Close remain, well under the 60-frame bound.
    ASSERT_TRUE(engine->RunUntil([&] { return count.ended == 1; }, 60));
    EXPECT_NEAR(YawOf(left), 0.0f, 1e-3f);
}

TEST_F(AnimationDoorTest, ADestroyedLeafIsNotAnimatedAgain)
{
    // Destroy is called from inside a frame. The leaf must then be dead after two frames before
    // Open is played.
    engine->DuringNextFrame([&] { left->Destroy(); });
    engine->RunFrames(2);
    ASSERT_FALSE(left->isAlive());
    const glm::quat kept = left->getTransform().getOrientation();
    animation->Play("Open");
    ASSERT_TRUE(engine->RunUntil([&] { return count.ended == 1; }, 60));
    // The dead leaf's orientation must stay exactly at its snapshot, while the right leaf still
    // completes its 90° turn.
    EXPECT_EQ(left->getTransform().getOrientation(), kept);
    EXPECT_NEAR(YawOf(right), 90.0f, 1e-3f);
}

} // namespace
