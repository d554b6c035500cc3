// Particle emitter: emission cycles and rates, the fixed pool, infinite cycles, sizes, the facing rotation
// and degenerate data. Every test seeds the generator.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "gfx/ParticleAnimators.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSpawners.h"

#include "support/EngineBusTest.h"
#include "support/JsonText.h"

namespace
{

class ParticleEmitterTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        // Seeding the C generator makes any draw through std::rand repeat from run to run, so the
        // variance-driven counts and sizes below are the same in each run.
        std::srand(77);
    }

    // An emitter loaded from the text, with a point spawner and a linear animator, reset.
    Particles::ParticleEmitter Make(const std::string& json)
    {
        // Load comes first and Reset comes last, after both collaborators are set, so the cycle
        // count from the text can be read straight after Make (the finite-cycle test sees 10
        // before any frame).
        Particles::ParticleEmitter emitter;
        emitter.Load(ParseJson(json));
        emitter.setSpawner(std::make_shared<PointParticleSpawnerCmp>());
        emitter.setPositionAnimator(std::make_shared<LinearParticleAnimatorCmp>());
        emitter.Reset();
        return emitter;
    }

    // One frame; returns how many particles it appended.
    std::size_t Step(Particles::ParticleEmitter& emitter, float dt)
    {
        // Update appends to these lists rather than replacing them, so clearing them first makes
        // the returned size count this one frame only.
        mMatrices.clear();
        mColours.clear();
        // Each drawn particle adds one matrix and one colour; the check after the call keeps the
        // two lists the same length.
        emitter.Update(dt, glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), false, glm::mat4(1.0f), mMatrices,
                       mColours);
        EXPECT_EQ(mMatrices.size(), mColours.size());
        return mMatrices.size();
    }

    Particles::ParticleEmitter::MatrixList mMatrices;
    Particles::ParticleEmitter::ColorList mColours;
};

// A bare emitter with no spawner or animator still sizes its pool at 150 on Reset, emits nothing
// in half a second, and as an infinite emitter never reports finished.
TEST_F(ParticleEmitterTest, DefaultEmitterEmitsNothingButAllocatesItsPool)
{
    Particles::ParticleEmitter emitter;
    emitter.Reset();
    EXPECT_TRUE(emitter.isInfinite());
    EXPECT_EQ(Step(emitter, 0.5f), 0u);
    EXPECT_EQ(emitter.getParticles().size(), 150u);
    EXPECT_FALSE(emitter.isFinished());
}

// emit_rate 2 gives one particle per 0.5 s: the first 0.25 s frame emits none and the second
// reaches 0.5 s and emits one. The 40 further frames (10 s) cover the other nine emissions (4.5 s)
// plus the last particle's 1 s life.
TEST_F(ParticleEmitterTest, FiniteCycleEmitsAtItsRateAndFinishesWhenTheLastParticleDies)
{
    Particles::ParticleEmitter emitter =
        Make(R"({"infinite": false, "to_emit": 10, "emit_rate": 2, "lifetime": 1, "lifetime_variance": 0})");
    EXPECT_EQ(emitter.getRemainingCount(), 10);
    EXPECT_EQ(Step(emitter, 0.25f), 0u); // 0.25 s < the 0.5 s interval
    EXPECT_EQ(Step(emitter, 0.25f), 1u);
    EXPECT_EQ(emitter.getRemainingCount(), 9);
    for (int frame = 0; frame < 40; ++frame)
        Step(emitter, 0.25f);
    EXPECT_EQ(emitter.getRemainingCount(), 0);
    EXPECT_TRUE(emitter.isFinished());
    EXPECT_EQ(Step(emitter, 0.25f), 0u);
}

// With lifetime 1 and 0.5 s frames, a particle emitted at age 0 is still drawn at age 1 and is
// only removed once its age passes the lifetime, at 1.5.
TEST_F(ParticleEmitterTest, AParticleLivesThroughTheFrameItsAgeEqualsItsLifetime)
{
    Particles::ParticleEmitter emitter =
        Make(R"({"infinite": false, "to_emit": 1, "emit_rate": 100, "lifetime": 1, "lifetime_variance": 0})");
    EXPECT_EQ(Step(emitter, 0.5f), 1u); // emitted, age 0
    EXPECT_EQ(Step(emitter, 0.5f), 1u); // age 0.5
    EXPECT_EQ(Step(emitter, 0.5f), 1u); // age 1 = lifetime
    EXPECT_EQ(Step(emitter, 0.5f), 0u); // age 1.5
    EXPECT_TRUE(emitter.isFinished());
}

// Rate 4 over a 1 s frame makes four due, but the pool holds three, so one is dropped. The drop is
// not taken from the remaining count (10 − 3 = 7). At age 1 < 1.5 nothing dies in the second
// frame. In the third, all reach age 2 and die, and three new ones fill the same three slots (7 −
// 3 = 4).
TEST_F(ParticleEmitterTest, AFullPoolDropsDueParticlesAndReusesADyingSlotAtOnce)
{
    Particles::ParticleEmitter emitter = Make(R"({"infinite": false, "to_emit": 10, "emit_rate": 4,
        "max_particles": 3, "lifetime": 1.5, "lifetime_variance": 0})");
    EXPECT_EQ(Step(emitter, 1.0f), 3u);
    EXPECT_EQ(emitter.getRemainingCount(), 7); // the fourth due particle was dropped
    EXPECT_EQ(Step(emitter, 1.0f), 3u);        // full, nobody dies
    EXPECT_EQ(emitter.getRemainingCount(), 7);
    EXPECT_EQ(Step(emitter, 1.0f), 3u); // all three die and are emitted again in their slots
    EXPECT_EQ(emitter.getRemainingCount(), 4);
    EXPECT_EQ(emitter.getAliveCount(), 3u);
    EXPECT_EQ(emitter.getParticles().size(), 3u);
}

// Rate 4 over 0.5 s frames makes two due per frame. Frame two: one particle empties the cycle of
// 3, which is refilled to 3 while the second due particle is not emitted, so 2 + 1 = 3 are drawn.
// Frame three adds two more (5 drawn, 1 left). Lifetime 100 keeps all alive.
TEST_F(ParticleEmitterTest, InfiniteEmitterStartsANewCycleWhenOneIsSpent)
{
    Particles::ParticleEmitter emitter = Make(R"({"to_emit": 3, "emit_rate": 4, "lifetime": 100,
        "lifetime_variance": 0})");
    EXPECT_EQ(Step(emitter, 0.5f), 2u);
    EXPECT_EQ(emitter.getRemainingCount(), 1);
    EXPECT_EQ(Step(emitter, 0.5f), 3u); // two due, one left in the cycle
    EXPECT_EQ(emitter.getRemainingCount(), 3);
    EXPECT_EQ(Step(emitter, 0.5f), 5u);
    EXPECT_EQ(emitter.getRemainingCount(), 1);
}

// With value 5 and variance 4, each count stays within 3 to 7, an offset of at most half the
// variance either way. A negative value of −5 with no variance still yields 5.
TEST_F(ParticleEmitterTest, CycleSizesAreDrawnAroundTheirValue)
{
    Particles::ParticleEmitter emitter;
    emitter.setToEmit(5);
    emitter.getToEmitVariance() = 4; // written in place, as the game does
    for (int i = 0; i < 200; ++i)
    {
        emitter.ResetEmissionCount();
        EXPECT_GE(emitter.getRemainingCount(), 3);
        EXPECT_LE(emitter.getRemainingCount(), 7);
    }
    emitter.getToEmit() = -5;
    emitter.setToEmitVariance(0);
    emitter.ResetEmissionCount();
    EXPECT_EQ(emitter.getRemainingCount(), 5);
}

TEST_F(ParticleEmitterTest, UniformScalingMovesAllThreeAxesByOneOffset)
{
    // Rate 1000 over 0.05 s makes exactly the 50 of the cycle due. With uniform scaling, one
    // offset drawn from the x variance of 2 moves all three axes, so the start size lies within 1
    // ± 1. The y and z variances of 100 have no effect.
    Particles::ParticleEmitter emitter = Make(R"({"to_emit": 50, "emit_rate": 1000, "uniform_scaling": true,
        "size_start": [1, 1, 1], "size_start_variance": [2, 100, 100], "size_end_variance": [0, 0, 0],
        "lifetime": 100, "lifetime_variance": 0})");
    EXPECT_EQ(Step(emitter, 0.05f), 50u);
    for (unsigned i = 0; i < emitter.getAliveCount(); ++i)
    {
        const glm::vec3& start = emitter.getParticles()[i].sizeRange.min;
        EXPECT_EQ(start.x, start.y);
        EXPECT_EQ(start.x, start.z);
        EXPECT_GE(start.x, 0.0f);
        EXPECT_LE(start.x, 2.0f);
    }
}

// Each case runs 20 frames of 0.1 s and checks every drawn matrix for NaN or infinity. The pool
// must stay within its bound: 150 by default and 0 when max_particles is zero or negative. The
// alive count must never exceed the pool.
TEST_F(ParticleEmitterTest, DegenerateDataNeverYieldsNaNOrAHugePool)
{
    struct Case
    {
        const char* json;
        // When false, the emitter gets no spawner or animator; only Load and Reset are applied
        // below.
        bool withCollaborators;
        std::size_t maxPool;
    } cases[] = {
        {R"({"to_emit": 5, "to_emit_variance": 1, "emit_rate": 10, "infinite": false})", true, 150},
        {R"({"to_emit": 5, "to_emit_variance": -1, "emit_rate": 10, "emit_rate_variance": 1})", true, 150},
        {R"({"emit_rate": 10, "emit_rate_variance": -1})", true, 150},
        {R"({"emit_rate": 10, "emit_rate_variance": 100000, "to_emit_variance": 100000})", true, 150},
        {R"({"emit_rate": 0})", true, 150},
        {R"({"emit_rate": -5})", true, 150},
        {R"({"emit_rate": 10, "max_particles": 0})", true, 0},
        {R"({"emit_rate": 10, "max_particles": -3})", true, 0},
        {R"({"emit_rate": 10, "lifetime": 0, "lifetime_variance": 0})", true, 150},
        {R"({"emit_rate": 10, "orient_to_camera_per_particle": true})", false, 150},
        {R"({"emit_rate": 10})", false, 150},
    };
    for (const Case& c : cases)
    {
        Particles::ParticleEmitter emitter =
            c.withCollaborators ? Make(c.json) : Particles::ParticleEmitter();
        if (!c.withCollaborators)
        {
            emitter.Load(ParseJson(c.json));
            emitter.Reset();
        }
        for (int frame = 0; frame < 20; ++frame)
        {
            Step(emitter, 0.1f);
            for (const glm::mat4& m : mMatrices)
                for (int k = 0; k < 16; ++k)
                    ASSERT_TRUE(std::isfinite(m[k / 4][k % 4])) << c.json;
        }
        EXPECT_LE(emitter.getParticles().size(), c.maxPool) << c.json;
        EXPECT_LE(emitter.getAliveCount(), emitter.getParticles().size()) << c.json;
    }
}

// An effect with a spawner but no position animator (the water altar's spray, the seed's burst) still
// shows its data's sizes and velocities: its particles are not unit quads stuck where they started.
TEST_F(ParticleEmitterTest, WithoutAPositionAnimatorParticlesFollowTheirOwnSizesAndVelocities)
{
    // Only a spawner is set. The sizes and velocities from the data are still applied: the first
    // matrix column's length is the x scale, since face_camera is false.
    Particles::ParticleEmitter emitter;
    emitter.Load(ParseJson(R"({"to_emit": 1, "emit_rate": 1000, "infinite": false, "face_camera": false,
        "lifetime": 1, "lifetime_variance": 0,
        "size_start": [0.2, 0.2, 0.2], "size_start_variance": [0, 0, 0],
        "size_end": [0.04, 0.04, 0.04], "size_end_variance": [0, 0, 0],
        "velocity_start": [0, 2, 0], "velocity_end": [0, 0, 0]})"));
    emitter.setSpawner(std::make_shared<PointParticleSpawnerCmp>());
    emitter.Reset();
    ASSERT_EQ(Step(emitter, 0.01f), 1u);
    EXPECT_NEAR(glm::length(glm::vec3(mMatrices[0][0])), 0.2f, 1e-4f) << "the start size, not 1";
    // After the first frame (age 0), fifty 0.01 s frames bring the age to 0.5. The size is then
    // midway: (0.2 + 0.04) / 2 = 0.12. Velocity falls linearly from 2 to 0, so the height is the
    // integral of 2(1 − t) from 0 to 0.5 = 0.75.
    for (int frame = 0; frame < 50; ++frame)
        ASSERT_EQ(Step(emitter, 0.01f), 1u);
    // Half its life: half way between the sizes, and risen by the mean of the velocities so far.
    const Particles::Particle& p = emitter.getParticles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec3(mMatrices[0][0])), 0.12f, 0.005f);
    EXPECT_NEAR(mMatrices[0][3].y, 0.75f, 0.03f);
    EXPECT_EQ(mMatrices[0][3].x, 0.0f);
}

// The rotation must carry +Z onto the normalised eye-minus-target direction, including the last
// two eyes, which lie straight along +Z and −Z from the target. When eye and target coincide, it
// returns the identity quaternion (w = 1).
TEST_F(ParticleEmitterTest, FacingRotationTurnsPlusZTowardsTheEyeEvenAlongTheZAxis)
{
    const glm::vec3 target(1.0f, 2.0f, 3.0f);
    const glm::vec3 eyes[] = {{5, 2, 3}, {1, 7, 3}, {-4, -1, 9}, {1, 2, 10}, {1, 2, -10}};
    for (const glm::vec3& eye : eyes)
    {
        const glm::quat q = Particles::ParticleEmitter::FacingRotation(eye, target);
        const glm::vec3 z = q * glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 expected = glm::normalize(eye - target);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(z[k], expected[k], 1e-5f) << eye.x << " " << eye.y << " " << eye.z;
    }
    const glm::quat same = Particles::ParticleEmitter::FacingRotation(target, target);
    EXPECT_EQ(same, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace
