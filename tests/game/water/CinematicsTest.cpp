// The level-end cinematics of "cinematics.scene": the pool drained under its sea node, the sun's flight,
// spin and shrink, and the protagonist's birth from the seed; their checkpoints and their bad data.

#include <cmath>

#include "FloodgateTestLevel.h"
#include "framework/CheckpointRecords.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "support/ConsoleCapture.h"
#include "support/EmitterVoices.h"
#include "support/JsonText.h"
#include "water/CinematicAstralMovementCmp.h"
#include "water/CinematicPlayerSeedCmp.h"
#include "water/CinematicWaterMoveCmp.h"

namespace
{
// FadeOutEvents delivered to one entity, and the checkpoint documents pushed to the data manager.
class Recorder : public Messaging::Listener
{
public:
    // Two handlers: one on the watched entity's own handler for its fades, and one global handler
    // that catches every checkpoint document pushed to the data manager.
    explicit Recorder(const std::shared_ptr<Entity>& faded)
    {
        faded->getEventHandler().register_handler(this, &Recorder::OnFade);
        get_event_handler().register_global_handler(this, &Recorder::OnPushed);
    }
    std::vector<float> fades;
    std::vector<Json::Value> pushed;

private:
    // Only the duration is kept, so a test can compare the whole list, such as {1.0} for one fade
    // of one second.
    void OnFade(const FadeOutEvent& event) { fades.push_back(event.duration); }
    void OnPushed(const SaveCheckpointManagerDataEvent& event) { pushed.push_back(event.data); }
};

void Signal(const std::shared_ptr<Entity>& target)
{
    // Delivers an "on" button state straight to the entity's handler, as a pressed button would.
    target->HandleEvent(ReactiveButtonStateChangeEvent(target, true));
}

// An entity switched on: its components are active.
bool Active(const std::shared_ptr<Entity>& entity)
{
    // Every component must be active. An entity with no components counts as active.
    for (const auto& component : entity->getComponents())
        if (!component->isActive())
            return false;
    return true;
}

bool Emitting(const std::shared_ptr<Entity>& entity)
{
    // Assumes the entity has a particle system with an emitter; a missing one would be
    // dereferenced.
    return entity->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
}
} // namespace

class CinematicsTest : public FloodgateTestLevel
{
protected:
    void SetUp() override
    {
        FloodgateTestLevel::SetUp();
        // The base SetUp skips the test when there is no display, and then no engine was started,
        // so nothing here may run.
        if (IsSkipped())
            return;
        GoTo("cinematics.scene", 3);
        // The recorder listens on the pool entity, so it is built only after the cinematics scene
        // has loaded.
        recorder = std::make_unique<Recorder>(Find("pool"));
    }
    void TearDown() override
    {
        FloodgateTestLevel::TearDown();
        // CheckpointAndRestart may already have cleared the recorder; resetting an empty pointer
        // does nothing.
        recorder.reset();
    }

    // A checkpoint of the current state pushed to the data manager (unless `take` is false: the newest
    // one), then a restart from it.
    void CheckpointAndRestart(bool take = true)
    {
        if (take)
        {
            // The event starts with empty data. Its listeners write their entries into taken.data,
            // and the filled document is then pushed as the newest checkpoint.
            CheckpointTakenEvent taken(Json::Value(), Find("checkpoint_a"), glm::vec3(10.0f, 0.5f, 10.0f));
            Messaging::trigger_event(taken);
            Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));
        }
        // The recorder's fade handler is bound to the pool entity, which the restart replaces, so
        // it is dropped before the restart. Tests do not read it afterwards.
        recorder.reset();
        // Counts the restart log lines already written, so the wait below ends on a new one rather
        // than an old one.
        const int restarts = CountOf(engine->LogSinceStart(), "' restarted.");
        engine->DuringNextFrame([] { Messaging::trigger_event(RestartLastCheckpointEvent()); });
        // Waits up to 200 frames for the restart, then 5 more so the new scene has run its first
        // updates.
        ASSERT_TRUE(engine->RunUntil(
            [&] { return CountOf(engine->LogSinceStart(), "' restarted.") > restarts; }, 200));
        engine->RunFrames(5);
    }

    std::unique_ptr<Recorder> recorder;
};

TEST_F(CinematicsTest, ThePoolDrainsWithItsSoundHidesOnceDownAndFadesItsSeaOnce)
{
    std::shared_ptr<Entity> water = Find("water");
    std::shared_ptr<Entity> fog = water->getChild("Fog_1_Particles");
    const glm::vec3 fogWorld = fog->getWorldTransform().getTranlation();
    std::shared_ptr<Entity> drain = Find("pool_drain");
    // Ten frames with no signal: the water must still be at its authored height of 2.
    engine->RunFrames(10);
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, 2.0f) << "waits for its signal";
    EXPECT_FALSE(LastVoice(drain, "water_down"));

    Signal(drain);
    float peak = 0.0f;
    for (int frame = 1; frame <= 30; ++frame)
    {
        engine->RunFrames(1);
        // The fog is a child of the water, yet its world height must stay within 0.01 while the
        // water moves.
        ASSERT_NEAR(fog->getWorldTransform().getTranlation().y, fogWorld.y, 0.01f) << "the fog stays put";
        if (std::shared_ptr<Voice> voice = LastVoice(drain, "water_down"))
            peak = std::max(peak, voice->getVolume());
    }
    // Cosine easing (1 - cos(t * pi / 2) of the way at the time fraction t).
    const float t = 30 * DT;
    EXPECT_NEAR(water->getTransform().getTranlation().y, 2.0f - 3.0f * (1.0f - std::cos(t * 1.5707964f)),
                0.02f);
    // The 30 sampled frames cover 0.51 s, which includes the half-time point at 0.5 s where the
    // volume peaks.
    EXPECT_NEAR(peak, 0.8f, 0.1f) << "the sound swells to its maximum at half time";
    engine->RunFrames(30);
    // Sixty frames are 1.02 s, past the 1 s drain, so the height must be the target itself and not
    // an eased value near it.
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, -1.0f) << "exactly at its target";
    EXPECT_FALSE(water->getChild("water_renderable")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(IsVoicePlaying(drain, "water_down"));
    // Exactly one fade, of one second, sent to the pool.
    EXPECT_EQ(recorder->fades, std::vector<float>{1.0f});
    Signal(drain); // a later signal finds the move done: no second drain from the authored height
    engine->RunFrames(20);
    EXPECT_EQ(recorder->fades.size(), 1u);
    EXPECT_FALSE(IsVoicePlaying(drain, "water_down"));
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, -1.0f);

    // The next checkpoint keeps the hidden water at its height; a restart restores it without a replay.
    CheckpointAndRestart();
    // The restart replaced the entity, so it is looked up again by name.
    water = Find("water");
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, -1.0f);
    EXPECT_FALSE(water->getChild("water_renderable")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(Cmp<CinematicWaterMoveCmp>("pool_drain")->isMoving());
}

TEST_F(CinematicsTest, ASunFliesSpinsShrinksAndDimsThenStaysGoneAcrossACheckpoint)
{
    std::shared_ptr<Entity> sun = Find("flying_sun");
    std::shared_ptr<Entity> trail = Find("sun_trail");
    auto cinematic = sun->getComponent<CinematicAstralMovementCmp>();
    std::shared_ptr<DirectionLightCmp> light = Cmp<DirectionLightCmp>("sun");
    // Read before any signal: the light holds its start values from the first frame.
    EXPECT_FLOAT_EQ(light->ambient_intensity, 0.2f) << "the start intensities from the first frame";
    EXPECT_FLOAT_EQ(light->diffuse_intensity, 0.4f);
    EXPECT_FALSE(Emitting(trail));

    // One second's flight (60 frames of 17 ms): the particles start in the first update past 75 %.
    Signal(sun);
    engine->RunFrames(1);
    EXPECT_TRUE(LastVoice(sun, "burn_sound"));
    // 44 frames × 17 ms = 0.748 s, just under three quarters of the one-second flight.
    engine->RunFrames(43); // 0.748 s
    EXPECT_FALSE(Emitting(trail));
    // 45 frames = 0.765 s, the first update past 0.75 s, so the trail must now emit.
    engine->RunFrames(1); // 0.765 s
    EXPECT_TRUE(Emitting(trail));
    EXPECT_TRUE(LastVoice(sun, "particles_sound"));
    std::shared_ptr<Voice> particlesVoice = LastVoice(sun, "particles_sound");
    engine->RunFrames(5);
    // The same voice object after five more frames shows the particle sound was not started again.
    EXPECT_EQ(LastVoice(sun, "particles_sound"), particlesVoice) << "started once";

    // The arrival must come within 30 more frames, near y = 5.
    ASSERT_TRUE(engine->RunUntil([&] { return cinematic->hasArrived(); }, 30));
    EXPECT_NEAR(sun->getTransform().getTranlation().y, 5.0f, 0.1f);
    // Two seconds of shrinking: scale and the light's reach fall to 0; the spin reaches its speed in 1 s.
    engine->RunFrames(116); // 1.989 s
    EXPECT_GT(sun->getTransform().getScale().x, 0.0f);
    EXPECT_FLOAT_EQ(cinematic->getRotationSpeed(), 60.0f);
    engine->RunFrames(2);
    // Two frames later the shrink has finished: both the scale and the light's maximum distance
    // are exactly 0.
    EXPECT_FLOAT_EQ(sun->getTransform().getScale().x, 0.0f);
    EXPECT_FLOAT_EQ(sun->getChild("Light")->getComponent<LightCmp>()->getAttenuation().getMaxDistance(),
                    0.0f);
    // Gone once the 3 s drift is over too: the particles stop.
    EXPECT_FALSE(cinematic->isDone());
    // The drift ends later than the shrink, so the sun is done only within up to 70 more frames.
    ASSERT_TRUE(engine->RunUntil([&] { return cinematic->isDone(); }, 70));
    EXPECT_FALSE(Emitting(trail));
    // The burning sound is stopped for good, not started and stopped again in every update.
    EXPECT_FALSE(IsVoicePlaying(sun, "burn_sound"));
    std::shared_ptr<Voice> burn = LastVoice(sun, "burn_sound");
    engine->RunFrames(10);
    // An unchanged last voice over ten frames means the burning sound was not started again.
    EXPECT_EQ(LastVoice(sun, "burn_sound"), burn);
    // The directional light reaches its end 4 s after the arrival.
    engine->RunFrames(60);
    EXPECT_FLOAT_EQ(light->ambient_intensity, 0.8f);
    EXPECT_FLOAT_EQ(light->diffuse_intensity, 1.2f);
    EXPECT_FLOAT_EQ(light->specular_intensity, 0.5f);

    // The checkpoint writes {"done": true}; a reload hides the body with the light at its end.
    {
        CheckpointTakenEvent taken(Json::Value(), sun, glm::vec3(0.0f));
        Messaging::trigger_event(taken);
        // The sun's entry under "astro" must be exactly {"done": true}.
        EXPECT_EQ(CheckpointRecords::getEntityData(taken.data, "astro", *sun),
                  ParseJson(R"({"done": true})"));
    }
    // The test drops its own reference before the restart replaces the entity, and looks the sun
    // up by name afterwards.
    sun.reset();
    CheckpointAndRestart();
    EXPECT_FALSE(Cmp<RenderableCmp>("flying_sun")->isVisible());
    EXPECT_TRUE(Cmp<CinematicAstralMovementCmp>("flying_sun")->isDone());
    EXPECT_FLOAT_EQ(Cmp<DirectionLightCmp>("sun")->diffuse_intensity, 1.2f);
    EXPECT_FLOAT_EQ(Cmp<DirectionLightCmp>("sun")->ambient_intensity, 0.8f);
}

// A sun authored without durations must still give finite numbers, which catches a division by a
// zero time.
TEST_F(CinematicsTest, ASunWithoutTimesGoesAtOnceWithoutNotANumber)
{
    std::shared_ptr<Entity> sun = Find("instant_sun");
    Signal(sun);
    engine->RunFrames(5);
    const glm::vec3 position = sun->getTransform().getTranlation();
    const glm::vec3 scale = sun->getTransform().getScale();
    for (int i = 0; i < 3; ++i)
    {
        // Checks each of the three components of position and scale.
        EXPECT_TRUE(std::isfinite(position[i]));
        EXPECT_TRUE(std::isfinite(scale[i]));
    }
    EXPECT_FLOAT_EQ(scale.x, 0.0f);
    EXPECT_TRUE(sun->getComponent<CinematicAstralMovementCmp>()->isDone());
}

TEST_F(CinematicsTest, ALandingNeedsAnUpwardNormal)
{
    const struct
    {
        glm::vec3 normal;
        bool lands;
    } cases[] = {{{0.0f, 1.0f, 0.0f}, true},     {{0.0f, 0.99995f, 0.0f}, true},
                 {{0.0f, 0.9999f, 0.0f}, false}, {{0.0f, 1.00005f, 0.0f}, true},
                 {{1.0f, 0.0f, 0.0f}, false},    {{0.0f, -1.0f, 0.0f}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CinematicPlayerSeedCmp::IsLandingNormal(c.normal), c.lands) << c.normal.y;
}

TEST_F(CinematicsTest, TheSeedHidesTheProtagonistFliesLandsAndRecordsAFreshCheckpoint)
{
    std::shared_ptr<Entity> feet = Find("Dirozurad_feet");
    std::shared_ptr<Entity> seed = Find("player_seed");
    std::shared_ptr<Entity> light = feet->getChild("Potato_Light");
    ASSERT_TRUE(light);
    std::shared_ptr<Entity> body = feet->getChildByTag("Player");
    std::shared_ptr<PowerContainerCmp> powers = body->getComponent<PowerContainerCmp>();
    // The powers are raised to 2 here so the check after landing can see them set back to 0.
    for (PowerContainerCmp::PowerIndex index :
         {PowerContainerCmp::RUN, PowerContainerCmp::MIGHT, PowerContainerCmp::STRONG})
        powers->setPowerState(index, 2);
    // An earlier checkpoint of the visit: the seed's does not carry it over.
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(
        ParseJson(R"({"taken_checkpoint": {"300": "Yes!! This one was taken"}})")));

    // First signal: the seed, its particles and the protagonist's light are switched off, and
    // every renderable under the feet is hidden.
    Signal(seed);
    EXPECT_FALSE(Active(seed));
    EXPECT_FALSE(Active(seed->getChild("LivingPotatoParticles")));
    EXPECT_FALSE(Active(light));
    int visible = 0;
    feet->ApplyToAllChilds(
        [&](const std::shared_ptr<Entity>& e)
        {
            if (auto r = e->getComponent<RenderableCmp>())
                visible += r->isVisible() ? 1 : 0;
        });
    EXPECT_EQ(visible, 0);
    engine->RunFrames(10);
    // Ten frames after the first signal, no spawn sound has played yet.
    EXPECT_FALSE(LastVoice(seed, "player_spawn"));

    // Second signal: the seed is switched on, plays its spawn sound and gains upward velocity
    // within two frames.
    Signal(seed);
    EXPECT_TRUE(Active(seed));
    EXPECT_TRUE(Active(seed->getChild("LivingPotatoParticles")));
    EXPECT_TRUE(LastVoice(seed, "player_spawn"));
    engine->RunFrames(2);
    EXPECT_GT(seed->getComponent<RigidBodyCmp>()->getVelocity().y, 0.0f) << "pushed up";

    // The seed switches itself off on landing, within up to 300 frames.
    ASSERT_TRUE(engine->RunUntil([&] { return !Active(seed); }, 300));
    const float x = seed->getWorldTransform().getTranlation().x;
    std::shared_ptr<Entity> explosion = Find("seed_explosion");
    // The explosion takes the seed's x but a fixed height of 3.5.
    EXPECT_FLOAT_EQ(explosion->getTransform().getTranlation().y, 3.5f) << "at the explosion height";
    EXPECT_FLOAT_EQ(explosion->getTransform().getTranlation().x, x);
    EXPECT_FALSE(Emitting(seed->getChild("LivingPotatoParticles")));
    EXPECT_TRUE(Active(light));
    visible = 0;
    feet->ApplyToAllChilds(
        [&](const std::shared_ptr<Entity>& e)
        {
            if (auto r = e->getComponent<RenderableCmp>())
                visible += r->isVisible() ? 1 : 0;
        });
    EXPECT_GT(visible, 0);
    for (PowerContainerCmp::PowerIndex index :
         {PowerContainerCmp::RUN, PowerContainerCmp::MIGHT, PowerContainerCmp::STRONG})
        EXPECT_EQ(powers->slots[index].state, 0);
    // Two documents: the one pushed by the test and the one recorded at the birth. The birth's
    // "taken_checkpoint" holds only the seed's id, 90, so the earlier 300 is gone.
    ASSERT_EQ(recorder->pushed.size(), 2u);
    EXPECT_EQ(recorder->pushed.back()["taken_checkpoint"],
              ParseJson(R"({"90": "Yes!! This one was taken"})"));
    EXPECT_TRUE(recorder->pushed.back().isMember("collectibles_taken"))
        << "the other components wrote theirs";

    // Born once: a later signal (the start button released) brings nothing back.
    Signal(seed);
    engine->RunFrames(3);
    EXPECT_FALSE(Active(seed));
    EXPECT_EQ(recorder->pushed.size(), 2u);

    // A restart from it leaves the seed gone.
    CheckpointAndRestart(false);
    EXPECT_FALSE(Active(Find("player_seed")));
}

// A level checkpoint taken after the birth keeps only its own "taken_checkpoint" entry: the seed still
// knows the birth is past when the level restarts from it, so the birth button's restored press (a signal)
// hides nothing.
TEST_F(CinematicsTest, ALevelCheckpointTakenAfterTheBirthKeepsTheProtagonistShownAcrossARestart)
{
    std::shared_ptr<Entity> seed = Find("player_seed");
    // Two signals: the first hides and the second launches.
    Signal(seed);
    Signal(seed);
    ASSERT_TRUE(
        engine->RunUntil([&] { return seed->getComponent<CinematicPlayerSeedCmp>()->hasLanded(); }, 300));
    std::shared_ptr<Entity> collider = Find("checkpoint_a")->getChild("checkpoint_collider");
    ASSERT_TRUE(collider);
    std::shared_ptr<CheckpointCmp> checkpoint = collider->getComponent<CheckpointCmp>();
    ASSERT_TRUE(checkpoint);
    // The checkpoint ignores a take while cooling down, so the test waits up to 600 frames for the
    // cool-down to end.
    ASSERT_TRUE(engine->RunUntil([&] { return !checkpoint->isCoolingDown(); }, 600));
    checkpoint->TakeCheckpoint(Find("Dirozurad_feet")->getChildByTag("Player"));
    // The seed's document plus the level checkpoint's document. The latter keys "taken_checkpoint"
    // only by the collider.
    ASSERT_EQ(recorder->pushed.size(), 2u);
    EXPECT_EQ(recorder->pushed.back()["taken_checkpoint"].getMemberNames(),
              std::vector<std::string>{CheckpointRecords::EntityKey(*collider)})
        << "the seed's mark is gone";
    // Drops every reference into the scene that the restart replaces.
    seed.reset();
    collider.reset();
    checkpoint.reset();

    CheckpointAndRestart(false);
    seed = Find("player_seed");
    // The restored seed must still know it has landed, so the restored press below hides nothing.
    EXPECT_TRUE(seed->getComponent<CinematicPlayerSeedCmp>()->hasLanded());
    Signal(seed);
    engine->RunFrames(3);
    EXPECT_FALSE(Active(seed));
    std::shared_ptr<Entity> feet = Find("Dirozurad_feet");
    EXPECT_TRUE(Active(feet->getChild("Potato_Light")));
    for (const char* part : {"torso_box", "head_box", "arm_left_box", "leg_right_box", "Life"})
        EXPECT_TRUE(feet->getChild(part)->getComponent<RenderableCmp>()->isVisible()) << part;
}

TEST_F(CinematicsTest, AZeroDirectionLaunchesNothingWithOneWarning)
{
    std::shared_ptr<Entity> seed = Find("player_seed");
    // A zero-length launch direction, set before either signal arrives.
    seed->getComponent<CinematicPlayerSeedCmp>()->initial_propulsion_dir = glm::vec3(0.0f);
    // The log length before the signals, so only warnings written from here on are counted.
    const std::size_t before = engine->LogSinceStart().size();
    Signal(seed);
    Signal(seed);
    engine->RunFrames(3);
    const glm::vec3 velocity = seed->getComponent<RigidBodyCmp>()->getVelocity();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(velocity[i]));
    EXPECT_LE(velocity.y, 0.0f) << "no push";
    // Two signals and three frames give exactly one warning, not one per signal or per frame.
    EXPECT_EQ(CountOf(engine->LogSinceStart().substr(before), "\"initial_propulsion_dir\" has no length"), 1);
}

TEST_F(CinematicsTest, MalformedCheckpointEntriesOfTheCinematicsWarnAndRestoreNothing)
{
    std::shared_ptr<Entity> drain = Find("pool_drain");
    std::shared_ptr<Entity> sun = Find("flying_sun");
    std::shared_ptr<Entity> seed = Find("player_seed");
    const struct
    {
        const char* category;
        std::shared_ptr<Entity> owner;
        const char* entry;
    } cases[] = {{"water_state_data", drain, R"("low")"},
                 {"water_state_data", drain, R"({"water_visible": false})"},
                 {"water_state_data", drain, R"({"water_visible": "no", "water_height": -1})"},
                 {"water_state_data", drain, R"({"water_visible": true, "water_height": 1e308})"},
                 {"astro", sun, R"([true])"},
                 {"astro", sun, R"({"done": "yes"})"},
                 {"seed_landed", seed, R"("yes")"}};
    // Each entry is loaded on its own and must log exactly one warning.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Json::Value document;
        document[c.category][CheckpointRecords::EntityKey(*c.owner)] = ParseJson(c.entry);
        const std::size_t before = engine->LogSinceStart().size();
        Messaging::trigger_event(CheckpointLoadEvent(document));
        EXPECT_EQ(CountOf(engine->LogSinceStart().substr(before), "WARNING"), 1);
    }
    // After every bad entry, the water, the sun and the seed all still hold their authored state.
    std::shared_ptr<Entity> water = Find("water");
    EXPECT_FLOAT_EQ(water->getTransform().getTranlation().y, 2.0f);
    EXPECT_TRUE(water->getChild("water_renderable")->getComponent<RenderableCmp>()->isVisible());
    EXPECT_TRUE(sun->getComponent<RenderableCmp>()->isVisible());
    EXPECT_FALSE(sun->getComponent<CinematicAstralMovementCmp>()->isDone());
    EXPECT_TRUE(seed->getComponent<CinematicPlayerSeedCmp>()->isAwaitingFirstSignal());
}
