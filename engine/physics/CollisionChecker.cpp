/*
 * Implements the typed overlap tests that CollisionChecker<A, B> declares. Every box pair with an
 * oriented box runs one separating-axis routine, where an axis-aligned box passes the world axes
 * as its own; these report overlap only and never write the contact record. Both
 * sphere-against-box tests find the box point nearest the sphere's centre and share one routine
 * that turns it into a normal and penetration. The box pair and the sphere pair compute their own
 * contact, and every normal written points from b towards a.
 */
#include "physics/CollisionChecker.h"

#include <cmath>

namespace Collisions
{
namespace
{
// Tolerance for the coincident-direction checks, added to each |R| entry and to the box-pair
// penetration.
constexpr float cEpsilon = 0.0001f;

// The separating-axis test of two oriented boxes: centres, half extents and unit axes (15 axes).
bool OrientedBoxesOverlap(const glm::vec3& centreA, const glm::vec3& ea, const glm::vec3* axesA,
                          const glm::vec3& centreB, const glm::vec3& eb, const glm::vec3* axesB)
{
    // R[i][j] is the cosine between A's axis i and B's axis j, so B's axes are expressed in A's
    // frame. AbsR adds the tolerance so that near-parallel edges do not report a false separation
    // from rounding, since their cross-product axes shrink towards zero.
    float R[3][3];
    float AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            R[i][j] = glm::dot(axesA[i], axesB[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + cEpsilon;
        }

    // The centre offset is taken into A's frame, and all 15 projections are measured there.
    const glm::vec3 between = centreB - centreA;
    const float t[3] = {glm::dot(between, axesA[0]), glm::dot(between, axesA[1]),
                        glm::dot(between, axesA[2])};

    // On A's axis i, B's projected radius is its extents weighted by |cos|; an unrotated B with
    // extents (1, 2, 3) reaches about 1 along A's x.
    for (int i = 0; i < 3; ++i)
    {
        const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb)
            return false;
    }
    // On B's axis j, the offset is carried into B's frame through column j of R.
    for (int j = 0; j < 3; ++j)
    {
        const float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j])
            return false;
    }
    // The nine axes A_i x B_j. i1, i2 and j1, j2 cycle through the other two axes, so both radii
    // and the offset projection are built from R entries without forming the cross vector.
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

// The end of both sphere-against-box tests: closest is the box point nearest the sphere's centre.
bool SphereAgainstClosestPoint(const Sphere& sphere, const glm::vec3& closest, ContactData& out)
{
    // Squared distances defer the root until a contact is known. A distance equal to the radius
    // passes with zero penetration; with radius 1 and the point 0.6 away, the penetration is 0.4.
    const glm::vec3 v = sphere.getCentre() - closest;
    const float distanceSq = glm::dot(v, v);
    const float radius = sphere.getRadius();
    if (distanceSq > radius * radius)
        return false;
    const float distance = std::sqrt(distanceSq);
    out.penetration = radius - distance;
    // The centre inside the box or on its surface has no direction of its own.
    out.normal = distance > -cEpsilon && distance < cEpsilon ? glm::vec3(0.0f, 1.0f, 0.0f) : v / distance;
    return true;
}

// An axis-aligned box uses the world axes as its axes in the oriented-box test.
const glm::vec3 scWorldAxes[3] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                  glm::vec3(0.0f, 0.0f, 1.0f)};
} // namespace

template <> bool CollisionChecker<AABB, AABB>::Check(const AABB& a, const AABB& b, ContactData& out)
{
    // Every axis must overlap; a distance equal to the reach counts as touching.
    const glm::vec3 d = a.getCentre() - b.getCentre();
    const glm::vec3 reach = a.getHalfExtents() + b.getHalfExtents();
    const glm::vec3 distance = glm::abs(d);
    if (distance.x > reach.x || distance.y > reach.y || distance.z > reach.z)
        return false;

    // The axis of least overlap; an earlier axis keeps ties (x, then y).
    const glm::vec3 overlap = reach - distance;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (overlap[i] < overlap[axis])
            axis = i;

    // Only the chosen component is written. For a at the origin and b at (1.5, 0.2, 0), both with
    // half extents 1: overlap is (0.5, 1.8, 2), so the axis is x; d.x is -1.5, giving normal (-1,
    // 0, 0) and penetration 0.5 plus the tolerance.
    out.normal[axis] = d[axis] < 0.0f ? -1.0f : 1.0f;
    out.penetration = overlap[axis] + cEpsilon;
    return true;
}

// Overlap only; the record is left as it came, as in the box pair below.
template <> bool CollisionChecker<OBB, OBB>::Check(const OBB& a, const OBB& b, ContactData&)
{
    return OrientedBoxesOverlap(a.getCentre(), a.getHalfExtents(), a.getAxes(), b.getCentre(),
                                b.getHalfExtents(), b.getAxes());
}

template <> bool CollisionChecker<AABB, OBB>::Check(const AABB& a, const OBB& b, ContactData&)
{
    return OrientedBoxesOverlap(a.getCentre(), a.getHalfExtents(), scWorldAxes, b.getCentre(),
                                b.getHalfExtents(), b.getAxes());
}

template <> bool CollisionChecker<Sphere, Sphere>::Check(const Sphere& a, const Sphere& b, ContactData& out)
{
    const glm::vec3 d = a.getCentre() - b.getCentre();
    const float reach = a.getRadius() + b.getRadius();
    const float distanceSq = glm::dot(d, d);
    if (distanceSq > reach * reach)
        return false;
    const float distance = std::sqrt(distanceSq);
    out.penetration = reach - distance;
    // Coincident centres fall back to the up normal, which avoids dividing by a near-zero
    // distance. Radii 1 and 1 with centres 1.5 apart give penetration 0.5.
    const bool sameCentre =
        std::fabs(d.x) < cEpsilon && std::fabs(d.y) < cEpsilon && std::fabs(d.z) < cEpsilon;
    out.normal = sameCentre ? glm::vec3(0.0f, 1.0f, 0.0f) : d / distance;
    return true;
}

template <> bool CollisionChecker<Sphere, AABB>::Check(const Sphere& a, const AABB& b, ContactData& out)
{
    // Clamping the centre between the box's corners gives its nearest point. A centre inside the
    // box is its own nearest point, so the distance is 0 and the up normal is used.
    const glm::vec3 closest =
        glm::clamp(a.getCentre(), b.getCentre() - b.getHalfExtents(), b.getCentre() + b.getHalfExtents());
    return SphereAgainstClosestPoint(a, closest, out);
}

template <> bool CollisionChecker<Sphere, OBB>::Check(const Sphere& a, const OBB& b, ContactData& out)
{
    // The offset is projected on each box axis and clamped to that half extent, and the point is
    // rebuilt from the centre along those axes.
    const glm::vec3 d = a.getCentre() - b.getCentre();
    glm::vec3 closest = b.getCentre();
    for (int i = 0; i < 3; ++i)
    {
        const float extent = b.getHalfExtents()[i];
        float p = glm::dot(d, b.getAxis(i));
        if (p > extent)
            p = extent;
        if (p < -extent)
            p = -extent;
        closest += p * b.getAxis(i);
    }
    return SphereAgainstClosestPoint(a, closest, out);
}

} // namespace Collisions
