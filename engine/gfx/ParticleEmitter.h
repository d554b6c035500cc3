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

    // Emission settings that game code writes (the running dust): whether new particles are emitted,
    // their start size, how many to emit and how long each lives.
    bool isEmitting() const { return mbEmit; }
    void setEmit(bool emit) { mbEmit = emit; }
    const glm::vec3& getStartSize() const { return mStartSize; }
    void setStartSize(const glm::vec3& size) { mStartSize = size; }
    int& getToEmit() { return mToEmit; }
    float& getLifetime() { return mLifetime; }

private:
    ParticleList mParticles;
    unsigned mAliveCount = 0;
    bool mbEmit = true;
    glm::vec3 mStartSize{1.0f};
    int mToEmit = 0;
    float mLifetime = 1.0f;
};

} // namespace Particles
