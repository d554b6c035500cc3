/*
 * Implements the spawner shapes. Each Spawn writes only the particle's position, as the centre
 * plus an offset built from Random::Rand15 and Particles::UniformDraw in a fixed order. Each Load
 * reads its shape's ranges from JSON, and the property tables register the same fields.
 */
#include "gfx/ParticleSpawners.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Random.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(ParticleSpawnerCmp, "class ParticleSpawnerCmp", Component);
RTTI_DEFINE_TYPE(PointParticleSpawnerCmp, "class PointParticleSpawnerCmp", ParticleSpawnerCmp);
RTTI_DEFINE_TYPE(SphericalParticleSpawnerCmp, "class SphericalParticleSpawnerCmp", ParticleSpawnerCmp);
RTTI_DEFINE_TYPE(RectangularParticleSpawnerCmp, "class RectangularParticleSpawnerCmp", ParticleSpawnerCmp);
RTTI_DEFINE_TYPE(CylindricalParticleSpawnerCmp, "class CylindricalParticleSpawnerCmp", ParticleSpawnerCmp);
CREATOR_REGISTER(PointParticleSpawnerCmp);
CREATOR_REGISTER(SphericalParticleSpawnerCmp);
CREATOR_REGISTER(RectangularParticleSpawnerCmp);
CREATOR_REGISTER(CylindricalParticleSpawnerCmp);

PROPERTIES_BEGIN(SphericalParticleSpawnerCmp)
PROPERTY("radius", mRadius);
PROPERTIES_END

PROPERTIES_BEGIN(RectangularParticleSpawnerCmp)
PROPERTY("x", mX);
PROPERTY("y", mY);
PROPERTY("z", mZ);
PROPERTIES_END

PROPERTIES_BEGIN(CylindricalParticleSpawnerCmp)
PROPERTY("radius_min_max", mRadius);
PROPERTY("radius_variance_min_max", mRadiusVariance);
PROPERTY("height_min_max", mHeight);
PROPERTY("height_variance_min_max", mHeightVariance);
PROPERTIES_END

namespace
{
// A draw mapped onto [-1, 1].
float SignedUnitDraw()
{
    // A draw of 0 gives -1 and a draw of 32767 gives about 1.
    return static_cast<float>(Random::Rand15()) * 6.103702e-05f - 1.0f;
}

// The bound moved by r / (32767 / variance): a variance of 0 leaves it unchanged.
float MovedBound(float variance)
{
    // The draw is taken even when variance is zero, so each call advances the random sequence by
    // one. With variance 0.2 and r = 16383 the bound moves by about 0.1.
    const float r = static_cast<float>(Random::Rand15());
    return variance == 0.0f ? 0.0f : r / (32767.0f / variance);
}
} // namespace

void PointParticleSpawnerCmp::Spawn(Particles::Particle& particle, const glm::vec3& centre) const
{
    particle.position = centre;
}

void SphericalParticleSpawnerCmp::Load(const Json::Value& value)
{
    TypeSerializer::Load(value["radius_min_max"], mRadius);
}

void SphericalParticleSpawnerCmp::Spawn(Particles::Particle& particle, const glm::vec3& centre) const
{
    const float c = SignedUnitDraw();
    const float b = SignedUnitDraw();
    const float a = SignedUnitDraw();
    // The draws run c, b, a and fill a, b, c; reordering them changes the positions produced from
    // the same random sequence.
    const glm::vec3 point(a, b, c);
    const float length = glm::length(point);
    // A zero-length point falls back to straight up, so the division never sees zero.
    const glm::vec3 direction = length > 0.0f ? point / length : glm::vec3(0.0f, 1.0f, 0.0f);
    const float distance = Particles::UniformDraw(mRadius.x, mRadius.y);
    particle.position = centre + direction * distance;
}

void RectangularParticleSpawnerCmp::Load(const Json::Value& value)
{
    TypeSerializer::Load(value["x"], mX);
    TypeSerializer::Load(value["y"], mY);
    TypeSerializer::Load(value["z"], mZ);
}

void RectangularParticleSpawnerCmp::Spawn(Particles::Particle& particle, const glm::vec3& centre) const
{
    const auto offset = [](const glm::vec2& extent)
    {
        // Above half the draw range the offset goes to the positive side: extent (0, 4) gives
        // offsets in [-2, 2].
        const float sign = static_cast<float>(Random::Rand15()) * (1.0f / 32767.0f) > 0.5f ? 0.5f : -0.5f;
        return Particles::UniformDraw(extent.x, extent.y) * sign;
    };
    // Axes are drawn z, y, x, each taking its sign draw before its distance.
    const float z = offset(mZ);
    const float y = offset(mY);
    const float x = offset(mX);
    particle.position = centre + glm::vec3(x, y, z);
}

void CylindricalParticleSpawnerCmp::Load(const Json::Value& value)
{
    TypeSerializer::Load(value["radius_min_max"], mRadius);
    TypeSerializer::Load(value["radius_variance_min_max"], mRadiusVariance);
    TypeSerializer::Load(value["height_min_max"], mHeight);
    TypeSerializer::Load(value["height_min_max_variance"], mHeightVariance);
}

void CylindricalParticleSpawnerCmp::Spawn(Particles::Particle& particle, const glm::vec3& centre) const
{
    // Variance moves the inner bound out and the outer bound in: radius (1, 3) with variances
    // (0.5, 0.5) gives an inner bound in [1, 1.5] and an outer one in [2.5, 3].
    const float inner = mRadius.x + MovedBound(mRadiusVariance.x);
    const float outer = mRadius.y - MovedBound(mRadiusVariance.y);
    const float a = SignedUnitDraw();
    const float b = SignedUnitDraw();
    const float length = std::sqrt(a * a + b * b);
    // A zero-length direction falls back to the +Z axis, since u feeds z.
    const float u = length > 0.0f ? a / length : 1.0f;
    const float v = length > 0.0f ? b / length : 0.0f;
    const float distance = Particles::UniformDraw(inner, outer);
    const float high =
        mHeight.y + Particles::UniformDraw(-mHeightVariance.y * 0.5f, mHeightVariance.y * 0.5f);
    const float low = mHeight.x + Particles::UniformDraw(-mHeightVariance.x * 0.5f, mHeightVariance.x * 0.5f);
    const float h = Particles::UniformDraw(low, high);
    particle.position = centre + glm::vec3(v * distance, h, u * distance);
}
