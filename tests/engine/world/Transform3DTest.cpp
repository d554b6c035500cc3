/*
 * Tests for Transform3D, which keeps a translation, a per-axis scale and an orientation
 * quaternion, and derives from them model-to-world matrices, axes and Euler angles, composition,
 * aiming, JSON load and save, and registered properties. Each test sets a transform from known
 * values, turns or composes it, and checks the results against hand-worked numbers. The checks use
 * tolerances, and quaternions are compared up to sign. The fixture starts the engine allocator
 * before every test. A test that asks for the property system starts it too, and the fixture shuts
 * it down again before the allocator.
 */
#include "world/Transform3D.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Memory.h"
#include "core/PropertySystem.h"
#include "support/JsonText.h"

namespace
{
// Absolute tolerance per component, used by Near unless a test passes a looser one for angles read
// back in degrees.
constexpr float cTol = 1e-4f;
// π/2 to float precision, so radian calls can be checked against the same turn given as 90
// degrees.
constexpr float cHalfPi = 1.5707963f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tol = cTol)
{
    // Passes only if every component differs by strictly less than tol. The message lists both
    // vectors, which the loops below extend with a case name.
    if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q are one rotation.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b)
{
    // For unit quaternions |dot| is 1 exactly when they are one rotation, whatever their sign.
    // Unnormalised inputs would push |dot| away from 1 and fail.
    if (std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) < cTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "quaternions (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") and (" << b.x << ", "
           << b.y << ", " << b.z << ", " << b.w << ") differ";
}

// Takes p as a point (w = 1), so the translation column of m is applied as well as its rotation
// and scale.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Writes the translation through the reference getter first. Rotate then changes only the
// orientation, so the translation stays as given.
Transform3D TurnedAboutY(float degrees, const glm::vec3& translation = glm::vec3(0.0f))
{
    Transform3D t;
    t.getTranlation() = translation;
    t.Rotate(degrees, glm::vec3(0.0f, 1.0f, 0.0f));
    return t;
}

// The engine allocator (and the property system where a test asks for it) for the test's lifetime.
class Transform3DTest : public ::testing::Test
{
protected:
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    // Shuts down only what was started, in the reverse order of start-up. hasInstance covers tests
    // that never called StartPropertySystem.
    void TearDown() override
    {
        if (ISingleton<PropertySystem>::hasInstance())
            ISingleton<PropertySystem>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }
    // Must run inside a test body, after SetUp has brought up the allocator. Properties are
    // registered only once the PropertySystem instance exists.
    void StartPropertySystem()
    {
        ISingleton<PropertySystem>::InitializeInstance();
        Transform3D::_Register_Properties_Checker();
    }
};
} // namespace

TEST_F(Transform3DTest, MatricesApplyScaleThenRotationThenTranslation)
{
    Transform3D t(glm::vec3(1, 2, 3), glm::vec3(2, 2, 2), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Near(Apply(t.getMtx(), glm::vec3(1, 0, 0)), glm::vec3(3, 2, 3)));

    Transform3D r(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    r.Rotate(90.0f, glm::vec3(0, 0, 1));
    // (1, 1, 1) scaled to (1, 2, 3), turned about Z to (-2, 1, 3), moved to (-1, 3, 6).
    EXPECT_TRUE(Near(Apply(r.getModelToWorld(), glm::vec3(1, 1, 1)), glm::vec3(-1, 3, 6)));
    // NoRot keeps scale and translation but drops the turn: (1, 2, 3) + (1, 2, 3) = (2, 4, 6).
    EXPECT_TRUE(Near(Apply(r.getModelToWorldNoRot(), glm::vec3(1, 1, 1)), glm::vec3(2, 4, 6)));
    EXPECT_TRUE(Near(Apply(r.getOrientationMtx(), glm::vec3(1, 0, 0)), glm::vec3(0, 1, 0)));
    // Both inverses map the world point from the full matrix back to the model point (1, 1, 1).
    EXPECT_TRUE(Near(Apply(r.getWorldToModel(), glm::vec3(-1, 3, 6)), glm::vec3(1, 1, 1)));
    EXPECT_TRUE(Near(Apply(r.getInvMtx(), glm::vec3(-1, 3, 6)), glm::vec3(1, 1, 1)));
}

TEST_F(Transform3DTest, CompositionPlacesTheChildInsideTheParent)
{
    Transform3D parent = TurnedAboutY(90.0f, glm::vec3(10, 0, 0));
    parent.getScale() = glm::vec3(2.0f);
    Transform3D child(glm::vec3(1, 0, 0), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    child.Rotate(30.0f, glm::vec3(1, 0, 0));

    Transform3D world = parent + child;
    // The child translation (1, 0, 0) is scaled by 2 to (2, 0, 0). A quarter turn about Y takes it
    // to (0, 0, -2), and adding the parent's (10, 0, 0) gives (10, 0, -2).
    EXPECT_TRUE(Near(world.getTranlation(), glm::vec3(10, 0, -2)));
    // Scales multiply per component: 2 times (1, 2, 3).
    EXPECT_TRUE(Near(world.getScale(), glm::vec3(2, 4, 6)));
    EXPECT_TRUE(SameRotation(world.getOrientation(), parent.getOrientation() * child.getOrientation()));
    // With a uniform parent scale the composed matrix is the product of the two.
    glm::mat4 product = parent.getMtx() * child.getMtx();
    // Points off the axes and off the origin, so any difference in scale, rotation or translation
    // would show.
    for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(1, -2, 0.5f), glm::vec3(-3, 4, 7)})
        EXPECT_TRUE(Near(Apply(world.getMtx(), p), Apply(product, p)));

    Transform3D accumulated = parent;
    // += is checked to give the same translation as the binary +.
    accumulated += child;
    EXPECT_TRUE(Near(accumulated.getTranlation(), world.getTranlation()));

    // A degenerate product falls back to the identity instead of NaN.
    Transform3D zero(glm::vec3(0), glm::vec3(1), glm::quat(0, 0, 0, 0));
    EXPECT_EQ((zero + child).getOrientation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Transform3DTest, RotationsTurnAboutWorldOrOwnAxes)
{
    Transform3D t;
    t.RotateY(90.0f);
    // A quarter turn about Y takes Z (0, 0, 1) to (1, 0, 0). A second one takes it on to (0, 0,
    // -1).
    EXPECT_TRUE(Near(t.getZAxis(), glm::vec3(1, 0, 0)));
    t.RotateY(90.0f);
    EXPECT_TRUE(Near(t.getZAxis(), glm::vec3(0, 0, -1)));

    // Own axis versus world axis: after pitching, RotateZ turns about the pitched Z.
    Transform3D own;
    own.RotateX(90.0f);
    own.RotateZ(90.0f);
    // RotateX(90) takes Z to (0, -1, 0). The turn about that own Z leaves Z where it is.
    EXPECT_TRUE(Near(own.getZAxis(), glm::vec3(0, -1, 0)));
    // A turn about the pitched Z takes X to (0, 0, 1). A turn about world Z would instead give (0,
    // 1, 0), so this check tells the two apart.
    EXPECT_TRUE(Near(own.getXAxis(), glm::vec3(0, 0, 1)));
    // getAxises fills all three entries, in X, Y, Z order.
    glm::vec3 axes[3];
    own.getAxises(axes);
    EXPECT_TRUE(Near(axes[0], own.getXAxis()));
    EXPECT_TRUE(Near(axes[1], own.getYAxis()));
    EXPECT_TRUE(Near(axes[2], own.getZAxis()));

    Transform3D radians;
    radians.RotateRadY(cHalfPi);
    EXPECT_TRUE(SameRotation(radians.getOrientation(), TurnedAboutY(90.0f).getOrientation()));

    const glm::quat before = t.getOrientation();
    // An axis with a NaN component must leave the orientation exactly unchanged, with no NaN
    // spread into it.
    t.RotateRad(1.0f, glm::vec3(0.0f, std::nanf(""), 0.0f));
    EXPECT_EQ(t.getOrientation(), before);
}

TEST_F(Transform3DTest, RotateAroundMovesOnlyTheTranslation)
{
    Transform3D t(glm::vec3(1, 0, 0), glm::vec3(1), glm::quat(1, 0, 0, 0));
    // (1, 0, 0) turned a quarter turn about Y through the origin lands on (0, 0, -1). The
    // orientation is compared exactly, so it must not change at all.
    t.RotateAroundRad(glm::vec3(0), glm::vec3(0, 1, 0), cHalfPi);
    EXPECT_TRUE(Near(t.getTranlation(), glm::vec3(0, 0, -1)));
    EXPECT_EQ(t.getOrientation(), glm::quat(1, 0, 0, 0));

    // A pivot off the origin and an axis that is not unit length.
    Transform3D p(glm::vec3(3, 1, 2), glm::vec3(1), glm::quat(1, 0, 0, 0));
    p.RotateAround(glm::vec3(2, 5, 2), glm::vec3(0, 4, 0), 180.0f);
    // The offset from the pivot is (1, -4, 0). A half turn about Y makes it (-1, -4, 0), and
    // adding the pivot back gives (1, 1, 2).
    EXPECT_TRUE(Near(p.getTranlation(), glm::vec3(1, 1, 2)));

    // An axis without direction leaves the translation as it was instead of making it NaN.
    p.RotateAround(glm::vec3(2, 5, 2), glm::vec3(0), 45.0f);
    EXPECT_TRUE(Near(p.getTranlation(), glm::vec3(1, 1, 2)));
}

TEST_F(Transform3DTest, EulerAnglesReadBackTheRotation)
{
    struct Case
    {
        glm::vec3 axis;
        float degrees;
        glm::vec3 euler;
    };
    const Case cases[] = {
        {glm::vec3(1, 0, 0), 0.0f, glm::vec3(0, 0, 0)},
        {glm::vec3(1, 0, 0), 30.0f, glm::vec3(30, 0, 0)},
        {glm::vec3(0, 1, 0), 45.0f, glm::vec3(0, 45, 0)},
        {glm::vec3(0, 0, 1), -60.0f, glm::vec3(0, 0, -60)},
    };
    for (const Case& c : cases)
    {
        Transform3D t;
        t.Rotate(c.degrees, c.axis);
        EXPECT_TRUE(Near(t.getEulerAngles(), c.euler, 0.01f)) << c.degrees;
        EXPECT_TRUE(Near(t.getEulerAnglesRad(), glm::radians(c.euler), 0.001f)) << c.degrees;
    }

    // Turns about X, then Y, then Z (world axes) read back as the three angles.
    Transform3D combined;
    combined.Rotate(20.0f, glm::vec3(1, 0, 0));
    combined.Rotate(30.0f, glm::vec3(0, 1, 0));
    combined.Rotate(-40.0f, glm::vec3(0, 0, 1));
    // Each call turns about a world axis. Applying X, then Y, then Z reads back as the angles (20,
    // 30, -40) in that order.
    EXPECT_TRUE(Near(combined.getEulerAngles(), glm::vec3(20, 30, -40), 0.01f));

    // A slightly long quaternion at a quarter turn about Y pushes the sine past 1: still 90, not NaN.
    Transform3D longer;
    longer.setOrientation(TurnedAboutY(90.0f).getOrientation() * 1.001f);
    const glm::vec3 euler = longer.getEulerAngles();
    EXPECT_FALSE(std::isnan(euler.y));
    EXPECT_NEAR(euler.y, 90.0f, 0.01f);
}

TEST_F(Transform3DTest, OrientAtPointsTheAxisAtTheTarget)
{
    enum Axis
    {
        X,
        Y,
        Z
    };
    struct Case
    {
        const char* name;
        float startPitch; // degrees about X before aiming
        glm::vec3 translation;
        glm::vec3 target;
        Axis axis;
        // Only the sign is checked. A negative factor aims the negative axis at the target, and
        // 2.5 aims the same way as 1.
        float factor;
    };
    const Case cases[] = {
        {"Z to the side", 0.0f, glm::vec3(0), glm::vec3(5, 0, 0), Z, 1.0f},
        {"Z up and aside from a pitched start", 30.0f, glm::vec3(1, 2, 3), glm::vec3(4, 6, 3), Z, 1.0f},
        {"negative Z at a point ahead", 0.0f, glm::vec3(0), glm::vec3(2, 1, 4), Z, -1.0f},
        {"Z straight behind", 0.0f, glm::vec3(0, 0, 2), glm::vec3(0, 0, -3), Z, 1.0f},
        {"negative Z straight behind", 0.0f, glm::vec3(0), glm::vec3(0, 0, 5), Z, -1.0f},
        {"Z straight behind, pitched", 30.0f, glm::vec3(0), glm::vec3(0, 0.5f, -0.8660254f), Z, 1.0f},
        {"X straight behind", 0.0f, glm::vec3(0), glm::vec3(-5, 0, 0), X, 1.0f},
        {"Y straight down", 0.0f, glm::vec3(0), glm::vec3(0, -5, 0), Y, 1.0f},
        {"X with a scaled factor", 0.0f, glm::vec3(0), glm::vec3(0, 3, 4), X, 2.5f},
    };
    for (const Case& c : cases)
    {
        Transform3D t;
        t.getTranlation() = c.translation;
        t.RotateX(c.startPitch);
        glm::vec3 aimed;
        switch (c.axis)
        {
        case X:
            t.OrientXAt(c.target, c.factor);
            aimed = t.getXAxis();
            break;
        case Y:
            t.OrientYAt(c.target, c.factor);
            aimed = t.getYAxis();
            break;
        case Z:
            t.OrientZAt(c.target, c.factor);
            aimed = t.getZAxis();
            break;
        }
        const glm::vec3 to = glm::normalize(c.target - c.translation);
        // Flipping the axis for a negative factor lets one check cover both signs. Each aimed axis
        // must be unit length.
        EXPECT_TRUE(Near(aimed * (c.factor < 0.0f ? -1.0f : 1.0f), to)) << c.name;
        // Aiming must keep the quaternion normalised, even for the reversed-direction cases.
        EXPECT_NEAR(glm::length(t.getOrientation()), 1.0f, cTol) << c.name;
    }
}

TEST_F(Transform3DTest, HalfTurnsKeepTheUpAxisWhereTheyCan)
{
    // Straight behind along Z: a half turn about Y, so the transform stays upright.
    Transform3D z;
    // The target is straight behind the +Z axis. Keeping Y at (0, 1, 0) means the half turn is
    // about Y, which sends X to (-1, 0, 0).
    z.OrientZAt(glm::vec3(0, 0, -4));
    EXPECT_TRUE(Near(z.getYAxis(), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(Near(z.getXAxis(), glm::vec3(-1, 0, 0)));

    // The X direction reversed turns about (0, -1, 0), the same half turn about the vertical.
    Transform3D x;
    // In OrientAt the second argument is the local direction to aim. Here (1, 0, 0) must swing to
    // (-1, 0, 0).
    x.OrientAt(glm::vec3(-3, 0, 0), glm::vec3(1, 0, 0));
    EXPECT_TRUE(SameRotation(x.getOrientation(), glm::angleAxis(3.14159265f, glm::vec3(0, -1, 0))));

    // Any direction with a Z part reversed: the direction ends pointing at the target.
    const glm::vec3 direction = glm::normalize(glm::vec3(0.6f, 0.1f, 0.8f));
    Transform3D d;
    // The target is at -3 × direction from the origin, so the turned direction must come out as
    // -direction.
    d.OrientAt(-3.0f * direction, direction);
    EXPECT_TRUE(Near(d.getOrientation() * direction, -direction));
}

TEST_F(Transform3DTest, OrientAtLeavesDegenerateRequestsAlone)
{
    Transform3D t = TurnedAboutY(20.0f, glm::vec3(1, 2, 3));
    const glm::quat before = t.getOrientation();

    // The offset of 5e-5 here is below the 1e-4 tolerance, so this counts as a target at the
    // translation. The five calls after this all leave the orientation as it was.
    t.OrientZAt(glm::vec3(1, 2, 3));                       // target at the translation
    t.OrientZAt(glm::vec3(1.00005f, 2, 3));                // within the tolerance of it
    t.OrientAt(glm::vec3(9, 9, 9), glm::vec3(0));          // no direction
    t.OrientZAt(glm::vec3(1, 2, 3) + 5.0f * t.getZAxis()); // already aimed
    t.LookAt(glm::vec3(1, 2, 3) + 2.0f * t.getZAxis());
    EXPECT_TRUE(SameRotation(t.getOrientation(), before));
}

TEST_F(Transform3DTest, LookAtCorrectedXFacesTheTargetWithoutRoll)
{
    struct Case
    {
        const char* name;
        float startRoll; // degrees about Z before aiming
        glm::vec3 target;
    };
    const Case cases[] = {
        {"level target", 0.0f, glm::vec3(5, 0, 5)},
        {"rolled start, raised target", 40.0f, glm::vec3(3, 2, 5)},
        {"rolled start, low target behind", -70.0f, glm::vec3(-2, -1, -4)},
        {"straight behind", 0.0f, glm::vec3(0, 0, -6)},
        {"upside-down start", 180.0f, glm::vec3(1, 0, 3)},
    };
    for (const Case& c : cases)
    {
        Transform3D t;
        t.RotateZ(c.startRoll);
        // In every case the translation is zero, so the Z axis must equal normalize(target).
        t.LookAtCorrectedX(c.target, 1.0f);
        EXPECT_TRUE(Near(t.getZAxis(), glm::normalize(c.target))) << c.name;
        // No roll: X stays horizontal whatever the starting roll, the upside-down start included.
        EXPECT_NEAR(t.getXAxis().y, 0.0f, cTol) << c.name;
        // Y keeps a non-negative vertical part, so the result is upright rather than turned over.
        EXPECT_GE(t.getYAxis().y, 0.0f) << c.name;
    }
}

TEST_F(Transform3DTest, LoadAndSaveUseTheJsonForm)
{
    Transform3D t;
    // A three-number orientation is read as Euler degrees, and a one-number scale applies to all
    // three axes.
    t.Load(ParseJson(R"({"translation": [1, 2, 3], "scale": [2], "orientation": [0, 90, 0]})"));
    EXPECT_TRUE(Near(t.getTranlation(), glm::vec3(1, 2, 3)));
    EXPECT_TRUE(Near(t.getScale(), glm::vec3(2, 2, 2)));
    EXPECT_TRUE(SameRotation(t.getOrientation(), TurnedAboutY(90.0f).getOrientation()));

    const Json::Value saved = t.Save();
    // Save always writes the orientation as four numbers, with no Euler form.
    ASSERT_EQ(saved["orientation"].size(), 4u);
    ASSERT_EQ(saved["translation"].size(), 3u);
    ASSERT_EQ(saved["scale"].size(), 3u);
    Transform3D back;
    back.Load(saved);
    EXPECT_TRUE(Near(back.getTranlation(), t.getTranlation()));
    EXPECT_TRUE(Near(back.getScale(), t.getScale()));
    EXPECT_EQ(back.getOrientation(), t.getOrientation());

    // Missing members keep their values; a four-number orientation is taken as it is.
    back.Load(ParseJson(R"({"orientation": [0, 0, 0, 1]})"));
    EXPECT_TRUE(Near(back.getTranlation(), glm::vec3(1, 2, 3)));
    // The JSON order is x, y, z, w, while glm::quat takes (w, x, y, z). So [0, 0, 0, 1] is the
    // identity.
    EXPECT_EQ(back.getOrientation(), glm::quat(1, 0, 0, 0));
    // A null value changes nothing.
    back.Load(Json::Value());
    EXPECT_TRUE(Near(back.getScale(), glm::vec3(2, 2, 2)));

    // A default transform saves as the identity.
    EXPECT_EQ(Transform3D().Save(), ParseJson(R"({"translation": [0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0],
                     "orientation": [0.0, 0.0, 0.0, 1.0]})"));
}

TEST_F(Transform3DTest, LoadSkipsMalformedDataWithAWarning)
{
    struct Case
    {
        const char* json;
        glm::vec3 translation;
        glm::vec3 scale;
    };
    // Members that are well formed are still read. A member that is malformed keeps its old value
    // as a whole: [7, "a", 9] sets no component at all. Each case expects the orientation to stay
    // the identity.
    const Case cases[] = {
        {R"([1, 2, 3])", glm::vec3(1, 1, 1), glm::vec3(3, 3, 3)},
        {R"("transform")", glm::vec3(1, 1, 1), glm::vec3(3, 3, 3)},
        {R"({"translation": "up", "scale": [4, 5, 6]})", glm::vec3(1, 1, 1), glm::vec3(4, 5, 6)},
        {R"({"translation": [7, 8, 9], "scale": {"x": 1}})", glm::vec3(7, 8, 9), glm::vec3(3, 3, 3)},
        {R"({"translation": [7, "a", 9], "orientation": 5})", glm::vec3(1, 1, 1), glm::vec3(3, 3, 3)},
    };
    for (const Case& c : cases)
    {
        Transform3D t(glm::vec3(1), glm::vec3(3), glm::quat(1, 0, 0, 0));
        ::testing::internal::CaptureStdout();
        // Bad input must not throw. Each case must print a warning to stdout that starts with the
        // given prefix.
        EXPECT_NO_THROW(t.Load(ParseJson(c.json))) << c.json;
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("WARNING Transform3D::Load: "), std::string::npos) << c.json;
        EXPECT_TRUE(Near(t.getTranlation(), c.translation)) << c.json;
        EXPECT_TRUE(Near(t.getScale(), c.scale)) << c.json;
        EXPECT_EQ(t.getOrientation(), glm::quat(1, 0, 0, 0)) << c.json;
    }
}

TEST_F(Transform3DTest, RegisteredPropertiesLoadOverrides)
{
    StartPropertySystem();
    const PropertySystem::PropertyList* list =
        ISingleton<PropertySystem>::getInstance().getProperties(Transform3D::scType);
    ASSERT_NE(list, nullptr);
    // Registration adds exactly three properties, in the order translation, scale, orientation.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_STREQ((*list)[0]->getName(), "translation");
    EXPECT_STREQ((*list)[1]->getName(), "scale");
    EXPECT_STREQ((*list)[2]->getName(), "orientation");

    // Flat layout: the member structure of an entity.
    Transform3D flat;
    // With true, the members are read straight from the object. The scale is not given, so it
    // stays at its default of 1.
    flat.LoadProperties(ParseJson(R"({"translation": [1, 2, 3], "orientation": [0, 90, 0]})"), true);
    EXPECT_TRUE(Near(flat.getTranlation(), glm::vec3(1, 2, 3)));
    EXPECT_TRUE(Near(flat.getScale(), glm::vec3(1)));
    EXPECT_TRUE(SameRotation(flat.getOrientation(), TurnedAboutY(90.0f).getOrientation()));

    // Nested layout, keyed by the type name.
    Transform3D nested;
    // With false, the members sit under the type-name key. The translation is not given, so it
    // stays at zero.
    Property::LoadProperties(nested, ParseJson(R"({"class Transform3D": {"scale": [4, 5, 6]}})"), false);
    EXPECT_TRUE(Near(nested.getScale(), glm::vec3(4, 5, 6)));
    EXPECT_TRUE(Near(nested.getTranlation(), glm::vec3(0)));
}
