#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Particle.h"
#include "world/Component.h"

// The animator components: how every live particle of the particle system on the same entity moves,
// grows and spins (its PositionParticleAnimatorCmp) and what colour it has (its ColorParticleAnimatorCmp)
// over its normalised age t. The particle system hands them to its emitter when it initialises; the
// emitter calls Animate once a frame for every live particle. Stateless between calls: changing their
// fields at run time affects every live particle from the next frame. Main thread only.

// The abstract base of the animators (no creator, no fields).
class ParticleAnimatorCmp : public Component, public Particles::IParticleAnimator
{
public:
    RTTI_DECLARE_TYPE;
};

// The abstract base of the position animators.
class PositionParticleAnimatorCmp : public ParticleAnimatorCmp
{
public:
    RTTI_DECLARE_TYPE;
};

// Velocity, size and spin interpolated linearly from their start to their end values over the life.
class LinearParticleAnimatorCmp : public PositionParticleAnimatorCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LinearParticleAnimatorCmp"; }
    void Animate(Particles::Particle& particle, float t, float dt) const override;
};

// The same with the age eased by smoothstep.
class SmoothStepParticleAnimatorCmp : public PositionParticleAnimatorCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SmoothStepParticleAnimatorCmp"; }
    void Animate(Particles::Particle& particle, float t, float dt) const override;
};

// Moves particles straight towards the centre (in the emitter's space) at the speed interpolated from the
// x components of the start and end velocities; a negative speed pushes them away. A particle exactly at
// the centre stays where it is. Size and spin as the linear animator. The centre is the property
// "center" (Load reads only "active").
class ToCenterParticleAnimatorCmp : public PositionParticleAnimatorCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ToCenterParticleAnimatorCmp"; }
    void Animate(Particles::Particle& particle, float t, float dt) const override;

    const glm::vec3& getCenter() const { return mCenter; }
    void setCenter(const glm::vec3& center) { mCenter = center; }

private:
    glm::vec3 mCenter{0.0f};
};

// Colour keys spread evenly over the life, each channel interpolated linearly. Load appends the entries
// of "colors" to the keys already held; the "colors" property replaces them. Save writes nothing.
class ColorParticleAnimatorCmp : public ParticleAnimatorCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    using ColorList = std::vector<glm::vec4, Memory::SizeAllocator<glm::vec4>>;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ColorParticleAnimatorCmp"; }
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }
    void Animate(Particles::Particle& particle, float t, float dt) const override;

    // White without keys; the first key for t < 0 or a single key; the last for t >= 1.
    glm::vec4 ComputeColor(float t) const;
    ColorList& getColors() { return mColors; }

private:
    ColorList mColors;
};
