#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <ostream>
#include <vector>

// Small maths helpers exported beside the glm types: signed angles between unit vectors, an integer
// random variation, the two plane tests that view-frustum culling uses, and text output of glm
// vectors, matrices and quaternions for logs. Stateless, callable from any thread except
// getRandomVariance, which draws from the shared C generator (main thread only). Angles are in
// degrees.
namespace Math
{
// One frustum plane: the points p with dot(normal, p) + d == 0. The normal need not be unit length;
// its owner stores its squared length when it builds the plane.
struct FrustumPlane
{
    glm::vec3 normal{0.0f};
    float d = 0.0f;
    float normalLengthSq = 0.0f;
};

// A sphere given by its centre and radius.
struct Sphere
{
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// Signed angle from a to b (both unit length), in [-180, 180]: negative when b lies clockwise
// from a. Rounding that pushes the dot product past +-1 is clamped away.
float AngleBetweenNormVec(glm::vec2 const& a, glm::vec2 const& b);

// Angle between a and b (both unit length) in [-180, 180], negative when cross(a, b) points along
// the reference axis.
float AngleBetweenNormVec(glm::vec3 const& a, glm::vec3 const& b, glm::vec3 const& reference);

// base varied at random by up to half the variance either way (the sign of variance does not
// matter), from one 15-bit draw of the C generator. A variance whose half truncates to zero
// (-1, 0, 1) gives base.
int getRandomVariance(int const& base, int const& variance);

// True when every point lies strictly behind the plane (dot(normal, p) + d < 0); true for an
// empty list, false as soon as one point is on or in front of the plane.
bool ArePointsBehindPlane(FrustumPlane const& plane, std::vector<glm::vec3> const& points);

// True when the whole sphere lies behind the plane; a sphere touching it from behind is not.
bool IsSphereBehindPlane(FrustumPlane const& plane, Sphere const& sphere);
} // namespace Math

// Text output for logs: components separated by ", " (vectors, and quaternions as x, y, z, w);
// matrices one column per line, values separated by " ". No leading or trailing separator, no
// final new line; numbers use the stream's current formatting.
std::ostream& operator<<(std::ostream& os, glm::vec2 const& v);
std::ostream& operator<<(std::ostream& os, glm::vec3 const& v);
std::ostream& operator<<(std::ostream& os, glm::vec4 const& v);
std::ostream& operator<<(std::ostream& os, glm::ivec2 const& v);
std::ostream& operator<<(std::ostream& os, glm::ivec3 const& v);
std::ostream& operator<<(std::ostream& os, glm::ivec4 const& v);
std::ostream& operator<<(std::ostream& os, glm::quat const& q);
std::ostream& operator<<(std::ostream& os, glm::mat3 const& m);
std::ostream& operator<<(std::ostream& os, glm::mat4 const& m);
