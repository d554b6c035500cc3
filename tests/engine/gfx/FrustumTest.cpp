// The frustum of a perspective camera: its sizes, corners and planes, the sphere and point-set tests,
// the slices for cascaded shadows, and what it does when the camera changes or degenerates.

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "gfx/Camera3D.h"
#include "gfx/Frustum.h"

#include "support/EngineBusTest.h"

namespace
{

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f)
{
    return glm::length(a - b) <= tolerance;
}

class FrustumTest : public EngineBusTest
{
protected:
    // At the origin (no owner) looking at (0, 0, -1): 90 degrees, near 1, far 100, viewport 200 x 100.
    void SetUp() override
    {
        EngineBusTest::SetUp();
        mCamera = Memory::MakeShared<Camera3D>();
        mCamera->setFOV(90.0f);
        mCamera->setNearAndFarPlanes(1.0f, 100.0f);
        mCamera->getViewport() = Viewport(0, 0, 200, 100);
        mCamera->setTargetPos(glm::vec3(0.0f, 0.0f, -1.0f));
    }
    void TearDown() override
    {
        mCamera.reset();
        EngineBusTest::TearDown();
    }

    std::shared_ptr<Camera3D> mCamera;
};

TEST_F(FrustumTest, SizesAndCornersOfAKnownCamera)
{
    const Frustum& frustum = mCamera->UpdateFrustum();
    EXPECT_NEAR(frustum.getNearHeight(), 2.0f, 1e-4f);
    EXPECT_NEAR(frustum.getNearWidth(), 4.0f, 1e-4f);
    EXPECT_NEAR(frustum.getFarHeight(), 200.0f, 1e-2f);
    EXPECT_NEAR(frustum.getFarWidth(), 400.0f, 1e-2f);
    const glm::vec3 expected[8] = {{-2, 1, -1},        {2, 1, -1},        {-2, -1, -1},
                                   {2, -1, -1},        {-200, 100, -100}, {200, 100, -100},
                                   {-200, -100, -100}, {200, -100, -100}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(frustum.getCornerPoints()[i], expected[i], 0.02f)) << "corner " << i;
    // Every normal points inwards: the point straight ahead is on the inner side of all six planes.
    for (const Frustum::Plane& plane : frustum.getPlanes())
        EXPECT_GT(glm::dot(plane.normal, glm::vec3(0, 0, -50)) + plane.d, 0.0f);
    // getFrustum reads without rebuilding.
    EXPECT_EQ(&mCamera->getFrustum(), &frustum);
}

TEST_F(FrustumTest, SpheresJustInsideAndJustOutside)
{
    const Frustum& frustum = mCamera->UpdateFrustum();
    struct Case
    {
        glm::vec3 centre;
        float radius;
        bool outside;
    } cases[] = {
        {{0, 0, -101.5f}, 1.0f, true},  // beyond the far plane
        {{0, 0, -100.5f}, 1.0f, false}, // still reaching it
        {{0, 0, 5}, 5.5f, true},        // behind the camera: the near plane lies 6 away
        {{0, 0, 5}, 6.5f, false},       {{0, 0, -50}, 0.0f, false},
        {{-110, 0, -50}, 1.0f, true},  // left of the left plane (x = -100 at that depth), 4.5 away
        {{-101, 0, -50}, 1.0f, false}, // 0.45 outside it: the sphere still reaches in
        {{0, 60, -50}, 1.0f, true},    // above the top plane (y = 50 at that depth), 7.1 away
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.isSphereOutside(c.centre, c.radius), c.outside)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

TEST_F(FrustumTest, PointSetsAreOutsideOnlyWhenAllLieBehindOnePlane)
{
    const Frustum& frustum = mCamera->UpdateFrustum();
    EXPECT_TRUE(frustum.isOutside({}));
    EXPECT_FALSE(frustum.isOutside({{0, 0, -50}, {0, 0, 500}}));
    // Behind different planes (left and right), none inside: not outside.
    EXPECT_FALSE(frustum.isOutside({{-500, 0, -50}, {500, 0, -50}}));
    EXPECT_TRUE(frustum.isOutside({{-500, 0, -50}, {-400, 3, -20}}));
    EXPECT_TRUE(frustum.isOutside({{0, 0, -200}, {1, 1, -300}}));
}

TEST_F(FrustumTest, SlicesRunFromTheNearToTheFarRectangle)
{
    const Frustum& frustum = mCamera->UpdateFrustum();
    const std::array<glm::vec3, 8>& c = frustum.getCornerPoints();
    const std::vector<glm::vec3> whole = frustum.getCorners(0.0f, 1.0f);
    ASSERT_EQ(whole.size(), 16u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(whole[i], c[i]);
        EXPECT_EQ(whole[4 + i], c[i]);
        EXPECT_TRUE(Near(whole[8 + i], c[4 + i]));
        EXPECT_EQ(whole[12 + i], c[4 + i]);
    }
    const std::vector<glm::vec3> cascades = frustum.getCorners(0.05f, 0.2f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(cascades[4 + i], c[i] + (c[4 + i] - c[i]) * 0.05f));
        EXPECT_TRUE(Near(cascades[8 + i], c[i] + (c[4 + i] - c[i]) * 0.25f));
    }
}

TEST_F(FrustumTest, SizesFollowTheCameraWhenItsFieldOfViewDistancesOrViewportChange)
{
    mCamera->UpdateFrustum();
    mCamera->setFOV(60.0f);
    const float h = std::tan(glm::radians(30.0f));
    EXPECT_NEAR(mCamera->UpdateFrustum().getNearHeight(), 2.0f * h, 1e-4f);
    mCamera->setNearAndFarPlanes(2.0f, 10.0f);
    EXPECT_NEAR(mCamera->UpdateFrustum().getFarHeight(), 20.0f * h, 1e-3f);
    EXPECT_TRUE(Near(mCamera->getFrustum().getCornerPoints()[0], glm::vec3(-4.0f * h, 2.0f * h, -2.0f)));
    mCamera->getViewport() = Viewport(0, 0, 100, 100);
    EXPECT_NEAR(mCamera->UpdateFrustum().getNearWidth(), 4.0f * h, 1e-4f);

    // Another camera given to the same frustum brings its own sizes.
    Frustum frustum;
    frustum.Update(mCamera);
    std::shared_ptr<Camera3D> other = Memory::MakeShared<Camera3D>();
    other->setFOV(90.0f);
    other->setNearAndFarPlanes(1.0f, 100.0f);
    other->getViewport() = Viewport(0, 0, 200, 100);
    frustum.Update(other);
    EXPECT_NEAR(frustum.getNearWidth(), 4.0f, 1e-4f);
}

TEST_F(FrustumTest, UnbuiltAndDegenerateFrustaStayFiniteAndKeepTheirLastVolume)
{
    Frustum unbuilt;
    EXPECT_FALSE(unbuilt.isSphereOutside(glm::vec3(1e6f), 1.0f));
    EXPECT_FALSE(unbuilt.isOutside({glm::vec3(5.0f)}));
    EXPECT_TRUE(unbuilt.isOutside({}));

    const std::array<glm::vec3, 8> before = mCamera->UpdateFrustum().getCornerPoints();
    struct Case
    {
        const char* what;
        void (*spoil)(Camera3D&);
    } cases[] = {
        {"target on the eye", [](Camera3D& c) { c.setTargetPos(glm::vec3(0.0f)); }},
        {"zero viewport height", [](Camera3D& c) { c.getViewport().h = 0; }},
        {"zero field of view", [](Camera3D& c) { c.setFOV(0.0f); }},
        {"near plane 0", [](Camera3D& c) { c.setNearPlane(0.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::shared_ptr<Camera3D> camera = std::static_pointer_cast<Camera3D>(mCamera->Clone());
        Frustum frustum = mCamera->getFrustum();
        frustum.Update(camera); // sized from the clone, which is still sound
        c.spoil(*camera);
        frustum.Update(camera);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(Near(frustum.getCornerPoints()[i], before[i], 0.02f)) << "corner " << i;
        EXPECT_TRUE(frustum.isSphereOutside(glm::vec3(0, 0, -200), 1.0f));
        EXPECT_FALSE(frustum.isSphereOutside(glm::vec3(0, 0, -50), 1.0f));
    }

    // Straight down is a usable direction: the camera's own side axis stands in for the world's.
    mCamera->setTargetPos(glm::vec3(0.0f, -1.0f, 0.0f));
    const Frustum& down = mCamera->UpdateFrustum();
    for (const glm::vec3& corner : down.getCornerPoints())
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
}

} // namespace
