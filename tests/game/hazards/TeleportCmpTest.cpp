/*
 * Exercises the level exit in the hazard level. Only feet and body contacts count; the first
 * starts one "teleport" voice. After about one second it sends a single LevelCompletedEvent for
 * "hazards.scene", while the exit's particle start velocity rises to (0, 8, 0). Later contacts add
 * nothing, and a SceneChangeEvent stops the voice. CompletedLevels stamps each completion with its
 * frame, so the delay is measured as frames times DT.
 */
#include "hazards/TeleportCmp.h"

#include <string>
#include <vector>

#include "app/SceneEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "HazardTestLevel.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"

namespace
{
// The scenes named by the LevelCompletedEvents sent, with the frame each came in.
class CompletedLevels : public Messaging::Listener
{
public:
    // Registers a global handler at construction, so only completions sent after this object
    // exists are recorded.
    explicit CompletedLevels(const EngineHarness& engine) : mEngine(engine)
    {
        get_event_handler().register_global_handler(this, &CompletedLevels::On);
    }
    std::vector<std::pair<unsigned, std::string>> events;

private:
    void On(const LevelCompletedEvent& e) { events.emplace_back(mEngine.getFrameCount(), e.getSceneName()); }
    const EngineHarness& mEngine;
};

class TeleportCmpTest : public HazardTestLevel
{
protected:
    // Walks exit, its child "Teleport_particles", the particle system and its emitter, assuming
    // each exists.
    glm::vec3 ParticleVelocity() const
    {
        return Find("exit")
            ->getChild("Teleport_particles")
            ->getComponent<ParticleSystemCmp>()
            ->getEmitter()
            ->getStartVel();
    }
};

TEST_F(TeleportCmpTest, ExitEndsTheLevelOnceWithOneVoiceAndAnAcceleratingStream)
{
    CompletedLevels completed(*engine);
    std::shared_ptr<Entity> exit = Find("exit");
    std::shared_ptr<Entity> feet = Find("feet");

    Contact<CollisionStartedEvent>(exit, Find("side_crate"));
    RunSeconds(0.5f);
    EXPECT_FALSE(LastVoice(exit, "teleport")) << "only feet and bodies count";
    EXPECT_TRUE(completed.events.empty());

    // Feet and body arrive in the same frame: one voice.
    const unsigned touched = engine->getFrameCount();
    Contact<CollisionStartedEvent>(exit, feet);
    std::shared_ptr<Voice> voice = LastVoice(exit, "teleport");
    ASSERT_TRUE(voice);
    Contact<CollisionStartedEvent>(exit, feet->getChild("body"));
    // The same voice pointer after the body's contact shows the second arrival started no new
    // voice.
    EXPECT_EQ(LastVoice(exit, "teleport"), voice);

    RunSeconds(0.5f);
    const glm::vec3 halfway = ParticleVelocity();
    // At 0.5 s the vertical speed lies strictly between 1.5 and 7.5, so it rises gradually rather
    // than jumping to its final 8.
    EXPECT_GT(halfway.y, 1.5f);
    EXPECT_LT(halfway.y, 7.5f);
    RunSeconds(0.6f);
    ASSERT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(completed.events[0].second, "hazards.scene");
    // Elapsed frames times DT must be within two frames of 1 s; for example, with a DT of 1/60, 58
    // to 62 frames pass.
    EXPECT_NEAR(static_cast<float>(completed.events[0].first - touched) * DT, 1.0f, 2.0f * DT);
    EXPECT_EQ(ParticleVelocity(), glm::vec3(0.0f, 8.0f, 0.0f));

    // A jump back on does nothing more.
    Contact<CollisionEndedEvent>(exit, feet);
    Contact<CollisionStartedEvent>(exit, feet);
    RunSeconds(0.5f);
    EXPECT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(LastVoice(exit, "teleport"), voice);

    // Any scene change silences it.
    ASSERT_TRUE(IsVoicePlaying(exit, "teleport"));
    Messaging::trigger_event(SceneChangeEvent());
    EXPECT_FALSE(IsVoicePlaying(exit, "teleport"));
}

TEST_F(TeleportCmpTest, ExitWithoutDelayEndsTheLevelAtTheNextUpdate)
{
    // The warning was logged when the level loaded, before the test body ran.
    EXPECT_EQ(LogCount("the exit \"exit_now\" has no child \"Teleport_particles\""), 1u);
    CompletedLevels completed(*engine);
    Contact<CollisionStartedEvent>(Find("exit_now"), Find("feet"));
    // One frame is enough, since this exit has no delay.
    engine->RunFrames(1);
    ASSERT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(completed.events[0].second, "hazards.scene");
}
} // namespace
