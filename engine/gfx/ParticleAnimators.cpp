/*
 * Implements the particle animators the emitter calls once per frame for every live particle. The
 * linear, smoothstep and to-centre animators move a particle and set its size and spin from the
 * start/end ranges drawn at emission. The colour animator sets the colour from evenly spaced keys.
 * Size and colour are set outright from the weight, but position and rotation accumulate by dt on
 * each call, so they assume one call per frame. The four concrete types are registered with RTTI
 * and the creator, with "center" and "colors" exposed as properties.
 */
#include "gfx/ParticleAnimators.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(ParticleAnimatorCmp, "class ParticleAnimatorCmp", Component);
RTTI_DEFINE_TYPE(PositionParticleAnimatorCmp, "class PositionParticleAnimatorCmp", ParticleAnimatorCmp);
RTTI_DEFINE_TYPE(LinearParticleAnimatorCmp, "class LinearParticleAnimatorCmp", PositionParticleAnimatorCmp);
RTTI_DEFINE_TYPE(SmoothStepParticleAnimatorCmp, "class SmoothStepParticleAnimatorCmp",
                 PositionParticleAnimatorCmp);
RTTI_DEFINE_TYPE(ToCenterParticleAnimatorCmp, "class ToCenterParticleAnimatorCmp",
                 PositionParticleAnimatorCmp);
RTTI_DEFINE_TYPE(ColorParticleAnimatorCmp, "class ColorParticleAnimatorCmp", ParticleAnimatorCmp);
CREATOR_REGISTER(LinearParticleAnimatorCmp);
CREATOR_REGISTER(SmoothStepParticleAnimatorCmp);
CREATOR_REGISTER(ToCenterParticleAnimatorCmp);
CREATOR_REGISTER(ColorParticleAnimatorCmp);

PROPERTIES_BEGIN(ToCenterParticleAnimatorCmp)
PROPERTY("center", mCenter);
PROPERTIES_END

PROPERTIES_BEGIN(ColorParticleAnimatorCmp)
PROPERTY("colors", mColors);
PROPERTIES_END

void Particles::AnimateSizeAndSpin(Particle& particle, float w, float dt)
{
    const float u = 1.0f - w;
    // Size is replaced from the weight but rotation accumulates spin times dt; e.g. sizes 1 to 3
    // at w 0.5 give 2, and spin 0 to 90 at w 0.5 with dt 0.1 adds 4.5 degrees.
    particle.size = particle.sizeRange.min * u + particle.sizeRange.max * w;
    particle.rotation += (particle.spin.min * u + particle.spin.max * w) * dt;
}

void LinearParticleAnimatorCmp::Animate(Particles::Particle& particle, float t, float dt) const
{
    Particles::AnimateLinearly(particle, t, dt);
}

void SmoothStepParticleAnimatorCmp::Animate(Particles::Particle& particle, float t, float dt) const
{
    // Smoothstep eases the weight: t 0.25 gives 0.15625 and t 0.5 stays 0.5, and the ramp is flat
    // at both ends.
    Particles::AnimateLinearly(particle, t * t * (3.0f - 2.0f * t), dt);
}

void ToCenterParticleAnimatorCmp::Animate(Particles::Particle& particle, float t, float dt) const
{
    const glm::vec3 toCentre = mCenter - particle.position;
    const float distance = glm::length(toCentre);
    // A particle exactly at the centre has no direction to go: it stays.
    if (distance > 0.0f && std::isfinite(distance))
    {
        const float speed = particle.velocityRange.min.x * (1.0f - t) + particle.velocityRange.max.x * t;
        particle.position += (toCentre / distance) * speed * dt;
    }
    Particles::AnimateSizeAndSpin(particle, t, dt);
}

void ColorParticleAnimatorCmp::Load(const Json::Value& value)
{
    const Json::Value& colors = value["colors"];
    if (colors.isNull())
        return;
    mColors.reserve(mColors.size() + colors.size());
    for (const Json::Value& entry : colors)
    {
        // Each key starts from zero before TypeSerializer fills it from the entry.
        glm::vec4 colour(0.0f);
        TypeSerializer::Load(entry, colour);
        mColors.push_back(colour);
    }
}

void ColorParticleAnimatorCmp::Animate(Particles::Particle& particle, float t, float) const
{
    particle.colour = ComputeColor(t);
}

glm::vec4 ColorParticleAnimatorCmp::ComputeColor(float t) const
{
    if (mColors.empty())
        return glm::vec4(1.0f);
    // NaN counts as before the start.
    if (mColors.size() == 1 || !(t >= 0.0f))
        return mColors.front();
    if (t >= 1.0f)
        return mColors.back();
    const std::size_t segments = mColors.size() - 1;
    const float segment = 1.0f / static_cast<float>(segments);
    // Worked: three keys make two segments of 0.5; t 0.75 gives i 1 and f 0.5, halfway between the
    // second and third key. The clamp keeps i + 1 a valid index should the product round up to the
    // segment count.
    std::size_t i = static_cast<std::size_t>(t * (1.0f / segment));
    if (i >= segments)
        i = segments - 1;
    const float f = (t - static_cast<float>(i) * segment) * (1.0f / segment);
    return mColors[i] * (1.0f - f) + mColors[i + 1] * f;
}
