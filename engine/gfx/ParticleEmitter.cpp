/*
 * Runs one particle effect's emitter. Load and Save move its parameters to and from level data,
 * and ResetEmissionCount draws a cycle size and a per-second rate. Update drives each frame: it
 * ages the pool's live prefix, turns expired slots into new particles or swap-removes them, and
 * fills free slots with any emissions left. Each live particle is then animated through the bound
 * animators, or the linear ramp, and its colour and matrix are appended. Every random value comes
 * from Random::Rand15 in a fixed order, so the order of draws is part of what a given seed
 * produces.
 */
#include "gfx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Random.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(Particles::ParticleEmitter, "class Particles::ParticleEmitter", ISerializable);

PROPERTIES_BEGIN(Particles::ParticleEmitter)
PROPERTY("infinite", mbInfinite);
PROPERTY("uniform_scaling", mbUniformScaling);
PROPERTY("to_emit", mToEmit);
PROPERTY("to_emit_variance", mToEmitVariance);
PROPERTY("emit_rate", mEmitRate);
PROPERTY("emit_rate_variance", mEmitRateVariance);
PROPERTY("lifetime", mLifetime);
PROPERTY("lifetime_variance", mLifetimeVariance);
PROPERTY("start_size", mStartSize);
PROPERTY("start_size_variance", mStartSizeVariance);
PROPERTY("end_size", mEndSize);
PROPERTY("end_size_variance", mEndSizeVariance);
PROPERTY("start_spin", mStartSpin);
PROPERTY("start_spin_variance", mStartSpinVariance);
PROPERTY("end_spin", mEndSpin);
PROPERTY("end_spin_variance", mEndSpinVariance);
PROPERTY("start_velocity", mStartVel);
PROPERTY("start_velocity_variance", mStartVelVariance);
PROPERTY("end_velocity", mEndVel);
PROPERTY("end_velocity_variance", mEndVelVariance);
PROPERTIES_END

namespace Particles
{

namespace
{
constexpr float scDegreesToRadians = 0.017453292f;

// value + r / (32767 / (2h)) - h with h = variance / 2, in integers. A half of 0 (a variance of -1, 0 or
// 1) gives the value itself; a range wider than the draw is scaled instead of dividing by zero.
int IntegerDraw(int value, int variance)
{
    // Worked: value 10 with variance 4 gives h 2 and divisor 8191, so r / 8191 runs 0..4 and the
    // result 8..12. A variance of 70000 makes 2h exceed 32767 and the divisor 0, so the wide path
    // maps r onto 0..70000 before subtracting h. Integer division truncates, so variance 5 also
    // gives h 2.
    const int h = variance / 2;
    if (h == 0)
        return value;
    const int r = Random::Rand15();
    const int divisor = 32767 / (2 * h);
    if (divisor != 0)
        return value + r / divisor - h;
    return static_cast<int>(value + static_cast<long long>(r) * (2LL * h) / 32767LL - h);
}

glm::vec3 VariedVector(const glm::vec3& value, const glm::vec3& variance)
{
    glm::vec3 result;
    // The axes are drawn z, y, x; reordering them changes which draw each axis receives for a
    // given seed.
    result.z = VariedDraw(value.z, variance.z);
    result.y = VariedDraw(value.y, variance.y);
    result.x = VariedDraw(value.x, variance.x);
    return result;
}

// One offset in [-variance.x / 2, +variance.x / 2] for all three axes.
glm::vec3 UniformlyVaried(const glm::vec3& value, const glm::vec3& variance)
{
    // Only variance.x counts, so every axis gets the same offset; e.g. variance.x 2 gives one
    // offset in [-1, 1] added to all three.
    const float t = static_cast<float>(Random::Rand15()) * (1.0f / 32767.0f);
    const float h = variance.x * 0.5f;
    const float offset = (1.0f - t) * (-h) + t * h;
    return value + glm::vec3(offset);
}
} // namespace

float UniformDraw(float min, float max)
{
    // The draw precedes the equal-bounds return, so each call consumes exactly one value. Example:
    // min -1, max 1 and r 32767 give -1 + 32767 / 16383.5 = 1.
    const float r = static_cast<float>(Random::Rand15());
    if (max == min)
        return min;
    return min + r / (32767.0f / (max - min));
}

float VariedDraw(float value, float variance)
{
    return value + UniformDraw(-variance * 0.5f, variance * 0.5f);
}

void AnimateLinearly(Particle& particle, float w, float dt)
{
    const float u = 1.0f - w;
    // Position accumulates: velocities (0, 2, 0) to (0, 0, 0) at w 0.5 with dt 0.1 move the
    // particle 0.1 along y this frame.
    particle.position += (particle.velocityRange.min * u + particle.velocityRange.max * w) * dt;
    AnimateSizeAndSpin(particle, w, dt);
}

void ParticleEmitter::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["emit"], mbEmit);
    TypeSerializer::Load(value["max_particles"], mMaxParticles);
    TypeSerializer::Load(value["infinite"], mbInfinite);
    TypeSerializer::Load(value["face_camera"], mbFaceCamera);
    TypeSerializer::Load(value["orient_to_camera_per_particle"], mbOrientPerParticle);
    TypeSerializer::Load(value["uniform_scaling"], mbUniformScaling);
    TypeSerializer::Load(value["to_emit"], mToEmit);
    TypeSerializer::Load(value["to_emit_variance"], mToEmitVariance);
    TypeSerializer::Load(value["emit_rate"], mEmitRate);
    TypeSerializer::Load(value["emit_rate_variance"], mEmitRateVariance);
    TypeSerializer::Load(value["lifetime"], mLifetime);
    TypeSerializer::Load(value["lifetime_variance"], mLifetimeVariance);
    TypeSerializer::Load(value["size_start"], mStartSize);
    TypeSerializer::Load(value["size_start_variance"], mStartSizeVariance);
    TypeSerializer::Load(value["size_end"], mEndSize);
    TypeSerializer::Load(value["size_end_variance"], mEndSizeVariance);
    TypeSerializer::Load(value["velocity_start"], mStartVel);
    TypeSerializer::Load(value["velocity_start_variance"], mStartVelVariance);
    TypeSerializer::Load(value["velocity_end"], mEndVel);
    TypeSerializer::Load(value["velocity_end_variance"], mEndVelVariance);
    TypeSerializer::Load(value["spin_start"], mStartSpin);
    TypeSerializer::Load(value["spin_start_variance"], mStartSpinVariance);
    TypeSerializer::Load(value["spin_end"], mEndSpin);
    TypeSerializer::Load(value["spin_end_variance"], mEndSpinVariance);
}

Json::Value ParticleEmitter::Save()
{
    // Writes max_particles, infinite, the counts, rates, lifetimes, sizes, velocities and spins
    // under the keys Load reads. The emit, face-camera, per-particle orientation and
    // uniform-scaling flags are not written, so loading the result leaves those flags as they
    // were.
    Json::Value value(Json::objectValue);
    value["max_particles"] = mMaxParticles;
    value["infinite"] = mbInfinite;
    value["to_emit"] = mToEmit;
    value["to_emit_variance"] = mToEmitVariance;
    value["emit_rate"] = mEmitRate;
    value["emit_rate_variance"] = mEmitRateVariance;
    value["lifetime"] = mLifetime;
    value["lifetime_variance"] = mLifetimeVariance;
    TypeSerializer::Save(value["size_start"], mStartSize);
    TypeSerializer::Save(value["size_start_variance"], mStartSizeVariance);
    TypeSerializer::Save(value["size_end"], mEndSize);
    TypeSerializer::Save(value["size_end_variance"], mEndSizeVariance);
    TypeSerializer::Save(value["velocity_start"], mStartVel);
    TypeSerializer::Save(value["velocity_start_variance"], mStartVelVariance);
    TypeSerializer::Save(value["velocity_end"], mEndVel);
    TypeSerializer::Save(value["velocity_end_variance"], mEndVelVariance);
    value["spin_start"] = mStartSpin;
    value["spin_start_variance"] = mStartSpinVariance;
    value["spin_end"] = mEndSpin;
    value["spin_end_variance"] = mEndSpinVariance;
    return value;
}

void ParticleEmitter::Reset()
{
    // Clearing the accumulator stops a reset emitter from releasing a burst out of time gathered
    // earlier; the pool's records stay allocated and simply count as dead.
    mAccumulator = 0.0f;
    mAliveCount = 0;
    ResetEmissionCount();
}

void ParticleEmitter::ResetEmissionCount()
{
    // With both count and variance at 0 the remaining count is left as it is. std::abs turns a
    // negative draw into a count: to_emit 0 with variance 10 draws -5..5 and yields 0..5.
    if (mToEmit != 0 || mToEmitVariance != 0)
        mRemaining = std::abs(mToEmitVariance == 0 ? mToEmit : IntegerDraw(mToEmit, mToEmitVariance));
    // The rate is redrawn every cycle; e.g. rate 30 with variance 10 gives 25..35 particles per
    // second for that cycle.
    mCurrentRate = mEmitRateVariance == 0 ? mEmitRate : IntegerDraw(mEmitRate, mEmitRateVariance);
}

void ParticleEmitter::FreeAllParticles()
{
    mAliveCount = 0;
    // Swapping with an empty list releases the storage, which clear would keep; the next Update
    // with work allocates it again through CheckAndResize.
    ParticleList().swap(mParticles);
}

void ParticleEmitter::CheckAndResize()
{
    // Clamping the alive count before resizing keeps every live index inside the new pool.
    const std::size_t size = static_cast<std::size_t>(std::max(mMaxParticles, 0));
    mAliveCount = static_cast<unsigned>(std::min<std::size_t>(mAliveCount, size));
    mParticles.resize(size);
}

int ParticleEmitter::getParticlesToEmit(float dt)
{
    if (!mbEmit)
        return 0;
    // The same test as isFinished: a spent finite cycle with nothing alive neither emits nor
    // advances the accumulator.
    if (mRemaining <= 0 && mAliveCount == 0 && !mbInfinite)
        return 0;
    // A rate of 0 or below emits nothing (its interval would be infinite or negative).
    if (mCurrentRate <= 0)
        return 0;
    mAccumulator += dt;
    const float interval = 1.0f / static_cast<float>(mCurrentRate);
    int n = 0;
    // Worked: rate 30 gives an interval of 1/30 s. A 0.05 s frame yields n 1 and carries about
    // 0.0167 s, so the next 0.05 s frame reaches 0.0667 and yields 2. The carried remainder keeps
    // the long-run rate at 30 whatever the frame time.
    if (mAccumulator >= interval)
    {
        n = static_cast<int>(mAccumulator / interval);
        mAccumulator -= static_cast<float>(n) * interval;
    }
    // An infinite emitter without a cycle size is not capped by the remaining count, which would
    // otherwise be 0 or below and stop it.
    if (mbInfinite && mToEmit == 0)
        return n;
    return std::min(n, mRemaining);
}

void ParticleEmitter::EmitParticle(Particle& p)
{
    // The remaining count drops for infinite emitters too; Update starts a new cycle once it
    // reaches 0. Values are drawn in this fixed order: lifetime, end then start velocity, end then
    // start spin, roll, end then start size.
    --mRemaining;
    p.age = 0.0f;
    // A lifetime drawn at 0 or below makes the particle read as at its end (t 1), and it fails the
    // age test on the next frame.
    p.lifetime = VariedDraw(mLifetime, mLifetimeVariance);
    const glm::vec3 endVel = VariedVector(mEndVel, mEndVelVariance);
    const glm::vec3 startVel = VariedVector(mStartVel, mStartVelVariance);
    p.velocityRange.min = startVel;
    p.velocityRange.max = endVel;
    p.spin.max = VariedDraw(mEndSpin, mEndSpinVariance);
    p.spin.min = VariedDraw(mStartSpin, mStartSpinVariance);
    // Each new particle starts at a random roll in degrees from one draw.
    p.rotation = static_cast<float>(Random::Rand15()) * 0.010986663f;
    if (mbUniformScaling)
    {
        p.sizeRange.max = UniformlyVaried(mEndSize, mEndSizeVariance);
        p.sizeRange.min = UniformlyVaried(mStartSize, mStartSizeVariance);
    }
    else
    {
        p.sizeRange.max = VariedVector(mEndSize, mEndSizeVariance);
        p.sizeRange.min = VariedVector(mStartSize, mStartSizeVariance);
    }
    // The spawner receives the emitter position as the centre; without a spawner the particle
    // starts exactly there.
    if (mSpawner)
        mSpawner->Spawn(p, mPosition);
    else
        p.position = mPosition;
}

void ParticleEmitter::Animate(Particle& p, float t, float dt) const
{
    // Without a position animator the particle still follows its own sizes, velocities and spins (the
    // linear ramp): left alone it would keep the unit size of a new record and never move.
    if (mPositionAnimator)
        mPositionAnimator->Animate(p, t, dt);
    else
        AnimateLinearly(p, t, dt);
    if (mColorAnimator)
        mColorAnimator->Animate(p, t, dt);
}

glm::quat ParticleEmitter::FacingRotation(const glm::vec3& eye, const glm::vec3& target)
{
    const glm::vec3 d = eye - target;
    const float distance = glm::length(d);
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 n = d / distance;
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len < 1e-6f)
    {
        // Straight along the Z axis: no axis is defined; +Z needs no turn, -Z a half turn about Y.
        return n.z >= 0.0f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
    }
    // The axis is +Z cross n normalised and the angle is the one between +Z and n, which is why a
    // near-zero len, where that cross product vanishes, is handled apart. Worked: eye (1, 0, 0)
    // from the origin gives axis (0, 1, 0) and angle 90 degrees, turning +Z onto +X.
    const glm::vec3 axis(-n.y / len, n.x / len, 0.0f);
    const float angle = std::atan2(len, n.z);
    const float s = std::sin(angle * 0.5f);
    return glm::quat(std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}

void ParticleEmitter::AppendRenderData(const Particle& p, glm::quat& facing, const glm::vec3& cameraPosition,
                                       bool local, const glm::mat4& base, MatrixList& matrices,
                                       ColorList& colours) const
{
    glm::mat4 m;
    const float roll = p.rotation * scDegreesToRadians;
    if (mbFaceCamera)
    {
        // With per-particle orientation the facing is recomputed here and left in the caller's
        // variable; otherwise it is the one Update computed for the whole emitter.
        if (mbOrientPerParticle)
            facing = FacingRotation(cameraPosition, p.position);
        const glm::vec3 translation = local ? p.position + mPosition : p.position;
        const glm::quat rollQuat = glm::quat(glm::vec3(0.0f, 0.0f, roll));
        // The roll is applied after the facing, about the billboard's own Z axis, and q is
        // renormalised so float drift in the product cannot skew the matrix.
        glm::quat q = facing * rollQuat;
        const float length = glm::length(q);
        q = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        m = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(q);
    }
    else
    {
        m = glm::rotate(glm::mat4(1.0f), roll, glm::vec3(0.0f, 0.0f, 1.0f));
        m[3] = glm::vec4(p.position, 1.0f);
    }
    // Scaling the columns equals multiplying by a scale matrix on the right, so the size applies
    // along the particle's own axes before its rotation and translation.
    m[0] *= p.size.x;
    m[1] *= p.size.y;
    m[2] *= p.size.z;
    colours.push_back(p.colour);
    matrices.push_back(base * m);
}

void ParticleEmitter::Update(float dt, const glm::vec3& cameraPosition, const glm::vec3& ownerPosition,
                             bool local, const glm::mat4& base, MatrixList& matrices, ColorList& colours)
{
    glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    if (!mbOrientPerParticle)
        facing = FacingRotation(cameraPosition, local ? ownerPosition : mPosition);

    if (mRemaining <= 0 && mAliveCount == 0 && !mbInfinite)
        return;
    // The pool is allocated lazily, so a finished emitter never allocates. With a size of 0 or
    // below it stays empty, this runs every frame and no slot is ever free.
    if (mParticles.empty())
        CheckAndResize();

    int toEmit = getParticlesToEmit(dt);
    for (unsigned i = 0; i < mAliveCount;)
    {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age > p.lifetime)
        {
            // With no emission left, the dead particle is swap-removed: the last live record moves
            // into slot i and i is not advanced. That record is then aged and drawn in this pass,
            // and the order of live particles is not kept.
            if (toEmit == 0)
            {
                --mAliveCount;
                p = mParticles[mAliveCount];
                continue;
            }
            // With emissions left, the expired slot is re-used at once, so a steady effect keeps
            // its live count instead of shrinking and regrowing it.
            --toEmit;
            EmitParticle(p);
        }
        // A lifetime of 0 or below has no inside: the particle is at its end.
        const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        Animate(p, t, dt);
        AppendRenderData(p, facing, cameraPosition, local, base, matrices, colours);
        ++i;
    }

    // Leftover emissions fill the free slots after the live prefix, capped by the pool size. New
    // particles are not aged this frame and are animated at t 0. Any emissions beyond the free
    // slots are not made, and their time stays taken from the accumulator.
    if (toEmit > 0)
    {
        const std::size_t free = mParticles.size() - std::min<std::size_t>(mAliveCount, mParticles.size());
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(toEmit), free);
        for (std::size_t k = 0; k < n; ++k)
        {
            Particle& p = mParticles[mAliveCount];
            ++mAliveCount;
            EmitParticle(p);
            Animate(p, 0.0f, dt);
            AppendRenderData(p, facing, cameraPosition, local, base, matrices, colours);
        }
    }

    // An infinite emitter whose cycle is spent draws a new count and rate at the end of the frame.
    if (mbInfinite && mRemaining <= 0)
        ResetEmissionCount();
}

} // namespace Particles
