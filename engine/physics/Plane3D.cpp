/*
 * Builds planes of the form dot(normal, p) + d = 0 and finds where segments and rays cross them.
 * isIntersecting runs the side test and then getIntersectionValue, which solves for the segment
 * parameter; getIntersectionPoint turns that parameter into a point.
 */
#include "physics/Plane3D.h"

#include "physics/Ray.h"

const Plane3D Plane3D::XY(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
const Plane3D Plane3D::YZ(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
const Plane3D Plane3D::ZX(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));

namespace
{
constexpr float cEpsilon = 0.0001f;
}

Plane3D::Plane3D(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2)
{
    Build(p0, p1, p2);
}

Plane3D::Plane3D(const glm::vec3& point, const glm::vec3& normal)
{
    Build(point, normal);
}

void Plane3D::Build(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2)
{
    mNormal = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    // d is chosen so that p0 satisfies the plane equation.
    mD = -glm::dot(mNormal, p0);
}

void Plane3D::Build(const glm::vec3& point, const glm::vec3& normal)
{
    mNormal = normal;
    mD = -glm::dot(normal, point);
}

bool Plane3D::getIntersectionPoint(const glm::vec3& a, const glm::vec3& b, glm::vec3& out) const
{
    const float t = isIntersecting(a, b);
    if (t == NO_INTERSECTION)
        return false;
    out = a + (b - a) * t;
    return true;
}

bool Plane3D::getIntersectionPoint(const Ray& ray, glm::vec3& out) const
{
    return getIntersectionPoint(ray.getOrigin(), ray.getOrigin() + 100.0f * ray.getDirection(), out);
}

float Plane3D::isIntersecting(const glm::vec3& a, const glm::vec3& b) const
{
    if (isBehind(a) == isBehind(b))
        return NO_INTERSECTION;
    return getIntersectionValue(a, b);
}

float Plane3D::isIntersecting(const Ray& ray) const
{
    return isIntersecting(ray.getOrigin(), ray.getOrigin() + 999999.0f * ray.getDirection());
}

float Plane3D::getIntersectionValue(const glm::vec3& a, const glm::vec3& b) const
{
    const float denom = glm::dot(mNormal, b - a);
    // A near-zero denominator means the line is almost parallel to the plane.
    if (denom > -cEpsilon && denom < cEpsilon)
        return NO_INTERSECTION;
    // This solves dot(n, a + t(b - a)) + d = 0 for t. For XY with a = (0, 0, -1) and b = (0, 0,
    // 3), the denominator is 4 and t = 1/4, which gives the point (0, 0, 0).
    return (-glm::dot(mNormal, a) - mD) / denom;
}
