#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Particle.h"
#include "world/Component.h"

// The spawner components: where a new particle of the particle system on the same entity starts. The
// particle system finds the entity's ParticleSpawnerCmp when it initialises and hands it to its emitter,
// which calls Spawn for every particle it emits, with the emitter position as centre. Spawners keep no
// state between calls; changing their fields at run time shapes the particles emitted afterwards. Every
// draw comes from Random::Rand15, after the emitter's draws for the same particle. Main thread only.

// The abstract base of the spawners (no creator, no fields).
class ParticleSpawnerCmp : public Component, public Particles::IParticleSpawner
{
public:
    RTTI_DECLARE_TYPE;
};

// Every particle starts at the centre.
class PointParticleSpawnerCmp : public ParticleSpawnerCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PointParticleSpawnerCmp"; }
    void Spawn(Particles::Particle& particle, const glm::vec3& centre) const override;
};

// A shell between two radii (min, max) around the centre; directions come from a random point of the
// cube [-1, 1]^3 projected onto the unit sphere. Load: "radius_min_max"; property "radius".
class SphericalParticleSpawnerCmp : public ParticleSpawnerCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SphericalParticleSpawnerCmp"; }
    void Load(const Json::Value& value) override;
    void Spawn(Particles::Particle& particle, const glm::vec3& centre) const override;

    float getMinRadius() const { return mRadius.x; }
    float getMaxRadius() const { return mRadius.y; }
    const glm::vec2& getMinMaxRadius() const { return mRadius; }
    void setMinRadius(float radius) { mRadius.x = radius; }
    void setMaxRadius(float radius) { mRadius.y = radius; }
    void setMinMaxRadius(float min, float max) { mRadius = glm::vec2(min, max); }
    void setMinMaxRadius(const glm::vec2& radius) { mRadius = radius; }

private:
    glm::vec2 mRadius{0.0f, 0.5f};
};

// Each axis lands between min / 2 and max / 2 from the centre, on a random side: extents (1, 1) put
// particles on the corners of the unit cube, (0, w) fills a box of width w. Load and properties: "x",
// "y", "z".
class RectangularParticleSpawnerCmp : public ParticleSpawnerCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "RectangularParticleSpawnerCmp"; }
    void Load(const Json::Value& value) override;
    void Spawn(Particles::Particle& particle, const glm::vec3& centre) const override;

    const glm::vec2& getX() const { return mX; }
    const glm::vec2& getY() const { return mY; }
    const glm::vec2& getZ() const { return mZ; }
    float getXMin() const { return mX.x; }
    float getXMax() const { return mX.y; }
    float getYMin() const { return mY.x; }
    float getYMax() const { return mY.y; }
    float getZMin() const { return mZ.x; }
    float getZMax() const { return mZ.y; }
    void setX(float min, float max) { mX = glm::vec2(min, max); }
    void setY(float min, float max) { mY = glm::vec2(min, max); }
    void setZ(float min, float max) { mZ = glm::vec2(min, max); }
    void setXMin(float value) { mX.x = value; }
    void setXMax(float value) { mX.y = value; }
    void setYMin(float value) { mY.x = value; }
    void setYMax(float value) { mY.y = value; }
    void setZMin(float value) { mZ.x = value; }
    void setZMax(float value) { mZ.y = value; }

private:
    glm::vec2 mX{1.0f, 1.0f};
    glm::vec2 mY{1.0f, 1.0f};
    glm::vec2 mZ{1.0f, 1.0f};
};

// A ring in the XZ plane between two radii, at a height between two bounds; each bound may be moved
// inward per particle by up to its variance. Load: "radius_min_max", "radius_variance_min_max",
// "height_min_max", "height_min_max_variance"; the last one is the property "height_variance_min_max".
class CylindricalParticleSpawnerCmp : public ParticleSpawnerCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CylindricalParticleSpawnerCmp"; }
    void Load(const Json::Value& value) override;
    void Spawn(Particles::Particle& particle, const glm::vec3& centre) const override;

    float getMinRadius() const { return mRadius.x; }
    float getMaxRadius() const { return mRadius.y; }
    const glm::vec2& getMinMaxRadius() const { return mRadius; }
    void setMinRadius(float radius) { mRadius.x = radius; }
    void setMaxRadius(float radius) { mRadius.y = radius; }
    void setMinMaxRadius(float min, float max) { mRadius = glm::vec2(min, max); }
    void setMinMaxRadius(const glm::vec2& radius) { mRadius = radius; }

private:
    glm::vec2 mRadius{0.0f, 0.5f};
    glm::vec2 mRadiusVariance{0.0f, 0.0f};
    glm::vec2 mHeight{0.0f, 0.5f};
    glm::vec2 mHeightVariance{0.0f, 0.0f};
};
