#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/MinMax.h"

namespace Particles
{

// One record of an emitter's pool: where the particle is (in the emitter's space), its current size,
// roll and colour, its age and lifetime, and the start/end pairs (min = start, max = end) of its spin
// (degrees per second), size and velocity drawn at emission.
struct Particle
{
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    float rotation = 0.0f;
    glm::vec4 colour{1.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
    MinMax<float> spin;
    MinMax<glm::vec3> sizeRange;
    MinMax<glm::vec3> velocityRange;
};

// Places a new particle: sets its position around the centre (the emitter position).
class IParticleSpawner
{
public:
    virtual ~IParticleSpawner() {}
    virtual void Spawn(Particle& particle, const glm::vec3& centre) const = 0;
};

// Changes a live particle for its normalised age t (0 at emission, 1 at the end of its life) and the
// frame's time step dt in seconds.
class IParticleAnimator
{
public:
    virtual ~IParticleAnimator() {}
    virtual void Animate(Particle& particle, float t, float dt) const = 0;
};

// The uniform draw of the effect formulas: min + r / (32767 / (max - min)) for one 15-bit draw r; equal
// bounds give min.
float UniformDraw(float min, float max);
// A value varied by a full-width variance: value + UniformDraw(-variance / 2, +variance / 2).
float VariedDraw(float value, float variance);
// The linear ramp of the position animators with the weight w of the end values: the position moves by
// the velocity between start and end times dt, size and spin are those between start and end.
void AnimateLinearly(Particle& particle, float w, float dt);
// Size and spin between their start and end values with the weight w of the end (the position stays).
void AnimateSizeAndSpin(Particle& particle, float w, float dt);

} // namespace Particles
