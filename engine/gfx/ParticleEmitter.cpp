#include "gfx/ParticleEmitter.h"

namespace Particles
{

void ParticleEmitter::FreeAllParticles()
{
    ParticleList().swap(mParticles);
    mAliveCount = 0;
}

} // namespace Particles
