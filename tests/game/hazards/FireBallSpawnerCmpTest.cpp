// The fireball launcher on the fireball test level: when it shoots, what it shoots and with which
// sounds, its charge, the on/off signal, and its warnings. Launchers are placed high above the floor and
// shoot along +X into empty air.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "FireballTestLevel.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/ParticleSystemCmp.h"
#include "hazards/ExplosiveBallCmp.h"
#include "hazards/FireBallSpawnerCmp.h"
#include "physics/RigidBodyCmp.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "world/Archetype.h"

class FireBallSpawnerTest : public FireballTestLevel
{
protected:
    const glm::vec3 HIGH{-30.0f, 20.0f, -30.0f};

    // A launcher facing +X (its Z axis), with the settings an override would give.
    std::shared_ptr<FireBallSpawnerCmp> Launcher(float timeForFirst, std::vector<float> sequence,
                                                 bool damager = true, bool magnetic = false)
    {
        // The orientation [0, 90, 0] turns the launcher's Z axis onto +X. The lambda writes the
        // fields on the prototype before it is spawned, as an override would.
        std::shared_ptr<Entity> entity = Spawn(
            R"({"name": "launcher", "transform": {"orientation": [0, 90, 0]}, "cmps": {
                "SoundEmitterCmp": {"sounds": {"charge_damager": "drone_loop.mp3", "charge_deadly": "drone_loop.mp3"}},
                "FireBallSpawnerCmp": {"ball_vel_magnitude": 3.0}}})",
            HIGH,
            [&](Entity& prototype)
            {
                std::shared_ptr<FireBallSpawnerCmp> spawner = prototype.getComponent<FireBallSpawnerCmp>();
                spawner->time_for_first = timeForFirst;
                spawner->spawn_sequence = sequence;
                spawner->fireball_is_damager = damager;
                spawner->spawn_magnetic = magnetic;
            });
        // Null when the spawn failed, so callers assert on the result.
        return entity ? entity->getComponent<FireBallSpawnerCmp>() : nullptr;
    }
    int Balls() const
    {
        // Sums the three ball kinds by name, so a shot of any kind raises the total by one.
        return Count("damager_fireball") + Count("deadly_fireball") + Count("explosive_ball");
    }
    static bool Emitting(const std::shared_ptr<FireBallSpawnerCmp>& spawner)
    {
        std::shared_ptr<Entity> charge = spawner->getChargeParticles();
        // False when the launcher has no charge-particles entity.
        return charge && charge->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
    }
    static bool Charging(const std::shared_ptr<FireBallSpawnerCmp>& spawner)
    {
        std::shared_ptr<Voice> voice = spawner->getChargeVoice();
        // Counts as charging only when the particles emit and the charge voice plays at the same
        // time.
        return Emitting(spawner) && voice && voice->isPlaying();
    }
};

TEST_F(FireBallSpawnerTest, ShotsComeAfterTheFirstDelayThenTheSequenceInACycleEachChargedForASecond)
{
    std::shared_ptr<FireBallSpawnerCmp> spawner = Launcher(1.0f, {0.5f, 2.0f});
    ASSERT_TRUE(spawner);
    std::vector<float> shots;
    std::vector<float> chargedFrom; // when the charge was first seen before each shot
    bool wasCharging = false;
    float t = 0.0f;
    for (unsigned frame = 0; frame < Frames(6.5f); ++frame)
    {
        const int before = Balls();
        engine->RunFrames(1);
        t += DT;
        const bool charging = Charging(spawner);
        // Records each rising edge of charging, as the time at which it was first seen.
        if (charging && !wasCharging)
            chargedFrom.push_back(t);
        wasCharging = charging;
        if (Balls() > before)
        {
            shots.push_back(t);
            // Cleared at each shot, so a charge that runs straight on into the next shot, after an
            // interval under a second, still counts as a new start.
            wasCharging = false;
        }
    }
    // The first shot comes at 1.0 (time_for_first). The sequence then cycles: 1.0+0.5=1.5,
    // +2.0=3.5, +0.5=4.0, +2.0=6.0.
    const std::vector<float> expected = {1.0f, 1.5f, 3.5f, 4.0f, 6.0f};
    ASSERT_EQ(shots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shots[i], expected[i], DT + 1e-4f) << "shot " << i;
    // Charging starts a second before each shot, or at once after a shorter interval.
    ASSERT_GE(chargedFrom.size(), 3u);
    // The first charge shows in the first frame because the 1-second delay leaves nothing to wait.
    // The third starts at 2.5, one second before the shot at 3.5.
    EXPECT_NEAR(chargedFrom[0], 0.02f, DT + 1e-4f);
    EXPECT_NEAR(chargedFrom[2], 2.5f, DT + 1e-4f);

    // The ball flies along the launcher's Z axis at its speed.
    std::shared_ptr<Entity> ball = engine->FindByName("damager_fireball");
    ASSERT_TRUE(ball);
    const glm::vec3 velocity = ball->getComponent<RigidBodyCmp>()->getVelocity();
    // The speed of 3 is ball_vel_magnitude. z stays 0 because the launcher's Z axis was turned
    // onto +X.
    EXPECT_NEAR(velocity.x, 3.0f, 1e-4f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
}

TEST_F(FireBallSpawnerTest, TheChargeSphereGrowsToFourTenthsAndTheShotStopsTheChargeSound)
{
    std::shared_ptr<FireBallSpawnerCmp> spawner = Launcher(2.0f, {});
    RunSeconds(1.5f);
    ASSERT_TRUE(Charging(spawner));
    std::shared_ptr<Entity> charge = spawner->getChargeParticles();
    // At 1.5 s the charge, begun at 1.0, is halfway through its second, so the radius is about
    // half of the final 0.4.
    EXPECT_NEAR(charge->getComponent<SphericalParticleSpawnerCmp>()->getMaxRadius(), 0.2f, 0.02f);
    std::shared_ptr<Voice> voice = spawner->getChargeVoice();
    // This brings the time to 2.02, just past the shot at 2.0.
    RunSeconds(0.52f);
    EXPECT_EQ(Balls(), 1);
    EXPECT_FALSE(Emitting(spawner));
    EXPECT_FALSE(voice->isPlaying()) << "the shot stops the charge sound";
    // An empty sequence shoots every second afterwards.
    RunSeconds(1.0f);
    // With an empty sequence the second shot comes one second later, at 3.0.
    EXPECT_EQ(Balls(), 2);
}

TEST_F(FireBallSpawnerTest, EachKindShootsItsBallWithItsSounds)
{
    const struct
    {
        bool damager, magnetic;
        const char* ball;
        const char* chargeAlias;
        const char* shotAlias;
    } cases[] = {
        {true, false, "damager_fireball", "charge_damager", "shoot_damager"},
        {false, false, "deadly_fireball", "charge_deadly", "shoot_deadly"},
        // A magnetic launcher left "fireball_is_damager" still charges with the deadly sound.
        {true, true, "explosive_ball", "charge_deadly", "shoot_magnetic"},
    };
    for (const auto& c : cases)
    {
        std::shared_ptr<FireBallSpawnerCmp> spawner = Launcher(0.5f, {}, c.damager, c.magnetic);
        // At 0.3 s into a 0.5-s delay the launcher is already charging, because the delay is under
        // a second.
        engine->RunFrames(Frames(0.3f));
        ASSERT_TRUE(spawner->getChargeVoice()) << c.ball;
        EXPECT_EQ(spawner->getChargeVoice(), LastVoice(spawner->getOwner(), c.chargeAlias)) << c.ball;
        // This brings the time to 0.52, past the shot.
        engine->RunFrames(Frames(0.22f));
        std::shared_ptr<Entity> ball = engine->FindByName(c.ball);
        ASSERT_TRUE(ball) << c.ball;
        std::shared_ptr<Entity> wailer = engine->FindByName("wailer");
        ASSERT_TRUE(wailer) << c.ball;
        // The shot sound plays on a separate wailer entity, not on the launcher.
        EXPECT_TRUE(LastVoice(wailer, c.shotAlias)) << c.ball;
        if (c.magnetic)
        {
            engine->RunFrames(1);
            EXPECT_TRUE(ball->getComponent<ExplosiveBallCmp>()->isInState("Move")) << "the ball flies";
            // The missing magnetic-particles archetype is warned once, and the ball still flies.
            EXPECT_EQ(
                LogCount("there is no archetype \"magnetic_particles.arche\" for the launcher \"launcher\""),
                1);
        }
        spawner->getOwner()->Destroy();
        ball->Destroy();
        engine->RunFrames(Frames(1.5f)); // the shot's wailer has gone
    }
}

TEST_F(FireBallSpawnerTest, OffFreezesTheCountdownAndTheParticlesNotTheSoundOnResumesIt)
{
    std::shared_ptr<FireBallSpawnerCmp> spawner = Launcher(2.0f, {});
    RunSeconds(1.5f);
    ASSERT_TRUE(Charging(spawner));
    // Switched off at 1.5 s with 0.5 s left on the countdown. The particles stop at once.
    Signal(spawner->getOwner(), false);
    EXPECT_FALSE(Emitting(spawner));
    RunSeconds(3.0f);
    EXPECT_EQ(Balls(), 0) << "frozen";
    EXPECT_TRUE(spawner->getChargeVoice()) << "the charge sound is left alone";
    Signal(spawner->getOwner(), true);
    // After switching back on, 0.4 s is short of the remaining 0.5 s; the next 0.2 s crosses it.
    RunSeconds(0.4f);
    EXPECT_EQ(Balls(), 0);
    RunSeconds(0.2f);
    EXPECT_EQ(Balls(), 1) << "the countdown went on where it stopped";
}

TEST_F(FireBallSpawnerTest, ABallWithoutBodyIsWarnedAndMalformedDataNamesItsPlace)
{
    // The 100-second delay keeps automatic shots out of the way, so Shoot is called directly.
    std::shared_ptr<FireBallSpawnerCmp> spawner = Launcher(100.0f, {});
    // The burst archetype stands in as a ball here. It has no RigidBodyCmp, so the shot warns
    // about the missing body.
    spawner->ball_archetype = ResourceWrapper<Archetype>("fireball_burst.arche", true);
    spawner->Shoot();
    EXPECT_EQ(LogCount("the ball \"fireball_burst\" shot by \"launcher\" has no RigidBodyCmp"), 1);

    // "bad_spawner.arche": {"spawn_sequence": [1, "soon"], "ball_vel_magnitude": "fast"}.
    std::shared_ptr<FireBallSpawnerCmp> bad = Cmp<FireBallSpawnerCmp>("bad_spawner");
    ASSERT_TRUE(bad);
    // The malformed sequence is left empty and the magnitude keeps 2.0, while the override still
    // sets time_for_first to 100.
    EXPECT_TRUE(bad->spawn_sequence.empty());
    EXPECT_FLOAT_EQ(bad->ball_vel_magnitude, 2.0f);
    EXPECT_FLOAT_EQ(bad->time_for_first, 100.0f) << "the override reaches it";
    const std::string log = engine->LogSinceStart();
    EXPECT_EQ(
        CountOf(log, "WARNING FireBallSpawnerCmp::Load: \"spawn_sequence\" must be an array of numbers"), 1);
    EXPECT_EQ(CountOf(log, "WARNING FireBallSpawnerCmp::Load: \"ball_vel_magnitude\" must be a number"), 1);
    // The override warning names the entity and the key, and appears exactly once.
    EXPECT_EQ(CountOf(log, "entity \"bad_spawner\", key \"ball_vel_magnitude\""), 1) << log;
}
