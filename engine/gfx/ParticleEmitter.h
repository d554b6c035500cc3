#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Particle.h"

namespace Particles
{

// ParticleEmitter: the emission parameters of one particle effect, its fixed pool of particle records
// and its three collaborators (a spawner that places new particles, a position animator and a colour
// animator, shared with the components on the effect's entity).
//
// Owned by value by a ParticleSystemCmp, which binds the collaborators when it initialises and calls
// Update once a frame from the particle renderer: Update ages and kills particles, emits new ones at
// the drawn per-second rate (re-using a dying particle's slot at once), animates every live particle and
// appends one colour and one matrix (base x the particle's transform) per live particle to the caller's
// arrays. A finite emitter emits one cycle of particles and then finishes once its last particle died;
// an infinite one starts a new cycle whenever the current one is spent. The live particles are the first
// getAliveCount records of the pool; the pool is allocated at its size by the first Update with work and
// never grows. Copies share the collaborators. Randomness comes from Random::Rand15 (seed with srand).
//
// Degenerate data is harmless: a count or rate variance whose half is 0 draws no variation, a rate of 0
// or below emits nothing, a pool size of 0 or below holds no particle, a missing spawner starts particles
// at the emitter position, a missing position animator is replaced by the linear ramp of the particle's
// own velocities, sizes and spins (AnimateLinearly) and a missing colour animator leaves the colour
// alone; a zero lifetime counts as the end of the life. Main thread only.
class ParticleEmitter : public IPersistable, public ISerializable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    using ParticleList = std::vector<Particle, Memory::SizeAllocator<Particle>>;
    using MatrixList = std::vector<glm::mat4, Memory::SizeAllocator<glm::mat4>>;
    using ColorList = std::vector<glm::vec4, Memory::SizeAllocator<glm::vec4>>;

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter&) = default;
    ParticleEmitter& operator=(const ParticleEmitter&) = default;
    ~ParticleEmitter() override = default;

    // The level data keys ("emit", "max_particles", "infinite", "face_camera",
    // "orient_to_camera_per_particle", "uniform_scaling", "to_emit", "to_emit_variance", "emit_rate",
    // "emit_rate_variance", "lifetime", "lifetime_variance", "size_start", ..., "spin_end_variance");
    // absent keys keep their value, the run-time state is not touched.
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Getters; the counts, the rate and the lifetime with their variances are also writable in place
    // (a changed count or rate applies at the next ResetEmissionCount, a lifetime to later particles).
    const int& getToEmit() const { return mToEmit; }
    int& getToEmit() { return mToEmit; }
    const int& getToEmitVariance() const { return mToEmitVariance; }
    int& getToEmitVariance() { return mToEmitVariance; }
    const int& getEmitRate() const { return mEmitRate; }
    int& getEmitRate() { return mEmitRate; }
    const int& getEmitRateVariance() const { return mEmitRateVariance; }
    int& getEmitRateVariance() { return mEmitRateVariance; }
    const float& getLifetime() const { return mLifetime; }
    float& getLifetime() { return mLifetime; }
    const float& getLifetimeVariance() const { return mLifetimeVariance; }
    float& getLifetimeVariance() { return mLifetimeVariance; }
    const glm::vec3& getStartSize() const { return mStartSize; }
    const glm::vec3& getStartSizeVariance() const { return mStartSizeVariance; }
    const glm::vec3& getEndSize() const { return mEndSize; }
    const glm::vec3& getEndSizeVariance() const { return mEndSizeVariance; }
    const float& getStartSpin() const { return mStartSpin; }
    const float& getStartSpinVariance() const { return mStartSpinVariance; }
    const float& getEndSpin() const { return mEndSpin; }
    const float& getEndSpinVariance() const { return mEndSpinVariance; }
    const glm::vec3& getStartVel() const { return mStartVel; }
    const glm::vec3& getStartVelVariance() const { return mStartVelVariance; }
    const glm::vec3& getEndVel() const { return mEndVel; }
    const glm::vec3& getEndVelVariance() const { return mEndVelVariance; }

    void setToEmit(const int& value) { mToEmit = value; }
    void setToEmitVariance(const int& value) { mToEmitVariance = value; }
    void setEmitRate(const int& value) { mEmitRate = value; }
    void setEmitRateVariance(const int& value) { mEmitRateVariance = value; }
    void setLifetime(const float& value) { mLifetime = value; }
    void setLifetimeVariance(const float& value) { mLifetimeVariance = value; }
    void setStartSize(const glm::vec3& value) { mStartSize = value; }
    void setStartSizeVariance(const glm::vec3& value) { mStartSizeVariance = value; }
    void setEndSize(const glm::vec3& value) { mEndSize = value; }
    void setEndSizeVariance(const glm::vec3& value) { mEndSizeVariance = value; }
    void setStartSpin(const float& value) { mStartSpin = value; }
    void setStartSpinVariance(const float& value) { mStartSpinVariance = value; }
    void setEndSpin(const float& value) { mEndSpin = value; }
    void setEndSpinVariance(const float& value) { mEndSpinVariance = value; }
    void setStartVel(const glm::vec3& value) { mStartVel = value; }
    void setStartVelVariance(const glm::vec3& value) { mStartVelVariance = value; }
    void setEndVel(const glm::vec3& value) { mEndVel = value; }
    void setEndVelVariance(const glm::vec3& value) { mEndVelVariance = value; }

    void setEmit(bool emit) { mbEmit = emit; }
    bool isEmitting() const { return mbEmit; }
    bool isInfinite() const { return mbInfinite; }
    void setInfinite(bool infinite) { mbInfinite = infinite; }
    bool& getFacingCamera() { return mbFaceCamera; }
    bool getFacingCamera() const { return mbFaceCamera; }
    void setPosition(const glm::vec3& position) { mPosition = position; }
    const glm::vec3& getPosition() const { return mPosition; }
    int getMaxParticles() const { return mMaxParticles; }
    void setMaxParticles(int count) { mMaxParticles = count; }

    void setSpawner(std::shared_ptr<IParticleSpawner> spawner) { mSpawner = std::move(spawner); }
    void setPositionAnimator(std::shared_ptr<IParticleAnimator> animator)
    {
        mPositionAnimator = std::move(animator);
    }
    void setColorAnimator(std::shared_ptr<IParticleAnimator> animator)
    {
        mColorAnimator = std::move(animator);
    }

    // Remaining count <= 0, no live particle and not infinite.
    bool isFinished() const { return mRemaining <= 0 && mAliveCount == 0 && !mbInfinite; }
    bool hasFinishedEmitting() const { return mRemaining <= 0; }
    bool hasAliveParticles() const { return mAliveCount != 0; }

    // Every live particle vanishes (the pool keeps its storage) and a new cycle is drawn.
    void Reset();
    void Init() { Reset(); }
    // Draws a new remaining count (when the cycle size or its variance is set) and a new current rate.
    void ResetEmissionCount();
    // Every live particle vanishes and the pool's storage is released.
    void FreeAllParticles();

    // One frame: see the class comment. `local` spawns and integrates particles relative to the owner
    // (the base then carries the owner's translation).
    void Update(float dt, const glm::vec3& cameraPosition, const glm::vec3& ownerPosition, bool local,
                const glm::mat4& base, MatrixList& matrices, ColorList& colours);

    // The rotation turning +Z towards the eye from the target; straight along -Z it is a half turn about
    // Y, and the eye on the target gives the identity.
    static glm::quat FacingRotation(const glm::vec3& eye, const glm::vec3& target);

    // Run-time state, for the particle system and for inspection.
    int getRemainingCount() const { return mRemaining; }
    int getCurrentRate() const { return mCurrentRate; }
    unsigned getAliveCount() const { return mAliveCount; }
    const ParticleList& getParticles() const { return mParticles; }

private:
    virtual void EmitParticle(Particle& particle);
    // How many particles this frame may emit.
    int getParticlesToEmit(float dt);
    // The alive count clamped to the pool size and the pool sized to it (0 for a size of 0 or below).
    void CheckAndResize();
    // Appends the particle's colour and base x its transform (facing the camera when asked).
    void AppendRenderData(const Particle& particle, glm::quat& facing, const glm::vec3& cameraPosition,
                          bool local, const glm::mat4& base, MatrixList& matrices, ColorList& colours) const;
    void Animate(Particle& particle, float t, float dt) const;

    int mToEmit = 0;
    int mToEmitVariance = 0;
    int mEmitRate = 0;
    int mEmitRateVariance = 0;
    int mMaxParticles = 150;
    bool mbInfinite = true;
    bool mbUniformScaling = false;
    bool mbEmit = true;
    bool mbFaceCamera = true;
    bool mbOrientPerParticle = false;
    float mLifetime = 1.0f;
    float mLifetimeVariance = 1.0f;
    glm::vec3 mStartSize{1.0f};
    glm::vec3 mStartSizeVariance{1.0f};
    glm::vec3 mEndSize{1.0f};
    glm::vec3 mEndSizeVariance{1.0f};
    float mStartSpin = 0.0f;
    float mStartSpinVariance = 0.0f;
    float mEndSpin = 0.0f;
    float mEndSpinVariance = 0.0f;
    glm::vec3 mStartVel{0.0f};
    glm::vec3 mStartVelVariance{0.0f};
    glm::vec3 mEndVel{0.0f};
    glm::vec3 mEndVelVariance{0.0f};
    std::shared_ptr<IParticleSpawner> mSpawner;
    std::shared_ptr<IParticleAnimator> mPositionAnimator;
    std::shared_ptr<IParticleAnimator> mColorAnimator;
    glm::vec3 mPosition{0.0f};
    int mRemaining = 0;
    int mCurrentRate = 0;
    float mAccumulator = 0.0f;
    unsigned mAliveCount = 0;
    ParticleList mParticles;
};

} // namespace Particles
