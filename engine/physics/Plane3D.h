#pragma once

#include <glm/glm.hpp>

class Ray;

// Plane3D: the points p with dot(normal, p) + d == 0, a value type. A point is behind the plane when
// dot(normal, p) + d < 0 and in front otherwise (points on the plane are in front). The normal is used
// as given (only the three-point form normalises it); three collinear points make a non-finite plane.
// XY, YZ and ZX are the coordinate planes through the origin with the normals (0, 0, 1), (1, 0, 0) and
// (0, 1, 0).
class Plane3D
{
public:
    static const Plane3D XY;
    static const Plane3D YZ;
    static const Plane3D ZX;
    // What isIntersecting and getIntersectionValue give when there is no crossing.
    static constexpr float NO_INTERSECTION = -1.0f;

    Plane3D() = default;
    // Through three points: normal = normalize(cross(p1 - p0, p2 - p0)).
    Plane3D(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    // Through a point with a normal, stored unchanged.
    Plane3D(const glm::vec3& point, const glm::vec3& normal);

    void Build(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    void Build(const glm::vec3& point, const glm::vec3& normal);

    glm::vec3 getNormal() const { return mNormal; }
    float getOffset() const { return mD; }

    bool isBehind(const glm::vec3& p) const { return glm::dot(mNormal, p) + mD < 0.0f; }
    bool isBehind(float x, float y, float z) const { return isBehind(glm::vec3(x, y, z)); }
    bool isInFront(const glm::vec3& p) const { return !isBehind(p); }
    bool isInFront(float x, float y, float z) const { return !isBehind(x, y, z); }

    // Where the segment from a to b crosses the plane: false (out untouched) when both ends lie on one
    // side or the segment runs along the plane.
    bool getIntersectionPoint(const glm::vec3& a, const glm::vec3& b, glm::vec3& out) const;
    // The same for the segment from the ray's origin to 100 units along it.
    bool getIntersectionPoint(const Ray& ray, glm::vec3& out) const;
    // The segment parameter (0 at a, 1 at b) of the crossing, or NO_INTERSECTION.
    float isIntersecting(const glm::vec3& a, const glm::vec3& b) const;
    // The same for the segment from the ray's origin to 999999 units along it.
    float isIntersecting(const Ray& ray) const;
    // The parameter where the line through a and b meets the plane, with no side test (it may lie
    // outside 0 to 1), or NO_INTERSECTION when the line runs along the plane.
    float getIntersectionValue(const glm::vec3& a, const glm::vec3& b) const;

private:
    glm::vec3 mNormal{0.0f};
    float mD = 0.0f;
};
