/*
 * Holds the Math helpers and the log output operators. Only getRandomVariance touches shared
 * state, the random generator; the rest work on their arguments alone. The operators hand vectors
 * to WriteComponents and matrices to WriteColumns.
 */
#include "core/MathUtils.h"

#include "core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// 180 / pi as a float.
constexpr float kRadToDeg = 57.29578f;

// Vec::length() is glm's component count, so one template serves the 2-, 3- and 4-component
// vectors, float or int.
template <typename Vec> std::ostream& WriteComponents(std::ostream& os, Vec const& v)
{
    for (int i = 0; i < Vec::length(); ++i)
    {
        if (i != 0)
        {
            os << ", ";
        }
        os << v[i];
    }
    return os;
}

// glm matrices index column first, so m[c][r] prints column c as one line; a mat3 gives three
// lines of three values.
template <typename Mat> std::ostream& WriteColumns(std::ostream& os, Mat const& m)
{
    for (int c = 0; c < Mat::length(); ++c)
    {
        if (c != 0)
        {
            os << "\n";
        }
        for (int r = 0; r < Mat::col_type::length(); ++r)
        {
            if (r != 0)
            {
                os << " ";
            }
            os << m[c][r];
        }
    }
    return os;
}
} // namespace

namespace Math
{
float AngleBetweenNormVec(glm::vec2 const& a, glm::vec2 const& b)
{
    // Rounding can put the dot product of unit vectors just past 1, where acos would give NaN.
    float const c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float const angle = std::acos(c) * kRadToDeg;
    // The sign of a.x*b.y - a.y*b.x decides: for a = (1, 0) and b = (0, -1) the test is 0 > -1, so
    // the result is -90.
    return (a.y * b.x > a.x * b.y) ? -angle : angle;
}

float AngleBetweenNormVec(glm::vec3 const& a, glm::vec3 const& b, glm::vec3 const& reference)
{
    glm::vec3 const n = glm::cross(a, b);
    // atan2 of the cross product's length and the dot product yields 0 to 180 degrees with no
    // clamp; for a = x, b = y and reference z the result is -90.
    float const angle = std::atan2(glm::length(n), glm::dot(a, b)) * kRadToDeg;
    return (glm::dot(reference, n) > 0.0f) ? -angle : angle;
}

int getRandomVariance(int const& base, int const& variance)
{
    // 64-bit arithmetic so extreme variances cannot overflow; the quotients truncate towards zero
    // as the integer formula expects.
    std::int64_t const half = static_cast<std::int64_t>(variance) / 2;
    // Odd variances lose one: 7 gives half 3 and range 6, so results run from base - 3 to base +
    // 3.
    std::int64_t const range = 2 * half;
    if (range == 0)
    {
        return base;
    }

    std::int64_t const r = Random::Rand15();
    std::int64_t const step = Random::RAND15_MAX / range;
    std::int64_t offset = 0;
    if (step == 0)
    {
        // The range is wider than the draw: spread the draw over it instead of dividing by zero.
        offset = r * range / Random::RAND15_MAX;
    }
    else
    {
        // For ranges that do not divide 32767 well the top draws would overshoot the far end.
        offset = r / step;
        // Example: variance 30000 gives range 30000 and step 1, so draws above 30000 are held at
        // 30000 and the result stays within base + 15000. A negative range has a negative step and
        // offset, bounded the other way.
        offset = range > 0 ? std::min(offset, range) : std::max(offset, range);
    }

    std::int64_t const result = static_cast<std::int64_t>(base) - half + offset;
    return static_cast<int>(
        std::clamp<std::int64_t>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool ArePointsBehindPlane(FrustumPlane const& plane, std::vector<glm::vec3> const& points)
{
    return std::all_of(points.begin(), points.end(),
                       [&plane](glm::vec3 const& p) { return glm::dot(plane.normal, p) + plane.d < 0.0f; });
}

bool IsSphereBehindPlane(FrustumPlane const& plane, Sphere const& sphere)
{
    float const s = glm::dot(plane.normal, sphere.centre) + plane.d;
    // Signed squared distance of the centre, so no square root is needed.
    float const q = std::abs(s) * s / plane.normalLengthSq;
    return q < 0.0f && -q > sphere.radius * sphere.radius;
}
} // namespace Math

std::ostream& operator<<(std::ostream& os, glm::vec2 const& v)
{
    return WriteComponents(os, v);
}
std::ostream& operator<<(std::ostream& os, glm::vec3 const& v)
{
    return WriteComponents(os, v);
}
std::ostream& operator<<(std::ostream& os, glm::vec4 const& v)
{
    return WriteComponents(os, v);
}
std::ostream& operator<<(std::ostream& os, glm::ivec2 const& v)
{
    return WriteComponents(os, v);
}
std::ostream& operator<<(std::ostream& os, glm::ivec3 const& v)
{
    return WriteComponents(os, v);
}
std::ostream& operator<<(std::ostream& os, glm::ivec4 const& v)
{
    return WriteComponents(os, v);
}

std::ostream& operator<<(std::ostream& os, glm::quat const& q)
{
    return os << q.x << ", " << q.y << ", " << q.z << ", " << q.w;
}

std::ostream& operator<<(std::ostream& os, glm::mat3 const& m)
{
    return WriteColumns(os, m);
}
std::ostream& operator<<(std::ostream& os, glm::mat4 const& m)
{
    return WriteColumns(os, m);
}
