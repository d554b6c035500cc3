#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Memory.h"

namespace Particles
{

// One live particle.
struct Particle
{
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f;
    float life = 0.0f;
};

// ParticleEmitter: the live particles of one particle system and the counter of those alive, kept
// beside the list. Owned by its ParticleSystemCmp and copied with it. Main thread only.
class ParticleEmitter
{
public:
    using ParticleList = std::vector<Particle, Memory::SizeAllocator<Particle>>;

    // Every particle vanishes and the list's storage is released; the alive counter drops to zero.
    void FreeAllParticles();

    ParticleList& getParticles() { return mParticles; }
    const ParticleList& getParticles() const { return mParticles; }
    unsigned getAliveCount() const { return mAliveCount; }
    void setAliveCount(unsigned count) { mAliveCount = count; }

private:
    ParticleList mParticles;
    unsigned mAliveCount = 0;
};

} // namespace Particles
