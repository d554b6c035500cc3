// The heater: dark until a signal, then light and sparks, a flame burst, and burning for good.

#include "feedback/LightPlayerDetectionCmp.h"

#include "FeedbackEffectsLevel.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "support/EmitterVoices.h"

class LightPlayerDetectionCmpTest : public FeedbackEffectsLevel
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, and then the fixture stops, since the entities below
        // would not be there. The children are fetched by the exact names that the heater's
        // warnings also use.
        FeedbackEffectsLevel::SetUp();
        if (IsSkipped())
            return;
        heater = Find("heater");
        ASSERT_TRUE(heater);
        cmp = heater->getComponent<LightPlayerDetectionCmp>();
        light = heater->getChild("Dova_heater_Light")->getComponent<PointLightCmp>();
        flame = heater->getChild("Dova_heater_Particles")->getComponent<ParticleSystemCmp>();
    }

    // Runs until the heater burns (or 3 s); the frames it took.
    unsigned RunUntilBurning()
    {
        // Capped at 150 frames, 3 s at the 0.02 s step, so a heater that never burns ends the loop
        // instead of hanging; callers check isBurning afterwards.
        unsigned frames = 0;
        while (!cmp->isBurning() && frames < 150)
        {
            engine->RunFrames(1);
            ++frames;
        }
        return frames;
    }

    std::shared_ptr<Entity> heater;
    std::shared_ptr<LightPlayerDetectionCmp> cmp;
    std::shared_ptr<PointLightCmp> light;
    std::shared_ptr<ParticleSystemCmp> flame;
};

TEST_F(LightPlayerDetectionCmpTest, ASignalLightsItThenSparksThenAFlameBurstThenItBurns)
{
    EXPECT_FALSE(light->isActive()) << "dark at start";
    EXPECT_FALSE(flame->getEmitter()->isEmitting());
    RunSeconds(0.5f);
    EXPECT_FALSE(cmp->isBurning()) << "nothing without a signal";

    // A release lights the heater as a press would: within the same call the light turns on, the
    // sparks spawn at the flame child's position and both sounds start.
    Signal(heater, false); // a release lights it too
    EXPECT_TRUE(light->isActive());
    std::shared_ptr<Entity> sparks = cmp->getSparkInstance();
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->getTransform().getTranlation(), glm::vec3(5.0f, 1.0f, 5.0f)) << "at the flame child";
    EXPECT_TRUE(LastVoice(heater, "light_sound"));
    EXPECT_TRUE(LastVoice(heater, "burst_sound"));
    EXPECT_FALSE(cmp->haveFlamesSpawned());

    // Burning comes only after the sparks and the burst have run, more than four frames, and only
    // then does the flame child emit.
    const unsigned frames = RunUntilBurning();
    EXPECT_TRUE(cmp->isBurning());
    EXPECT_TRUE(cmp->haveFlamesSpawned());
    EXPECT_GT(frames, 4u) << "the sparks and the burst take their time";
    EXPECT_TRUE(flame->getEmitter()->isEmitting());

    std::shared_ptr<Voice> sound = LastVoice(heater, "light_sound");
    // Once the heater burns, a further signal spawns no sparks and starts no light sound: the last
    // voice is still the same object.
    const int sparksBefore = Count("heater_sparks");
    Signal(heater, true);
    EXPECT_EQ(Count("heater_sparks"), sparksBefore) << "burning: no more sparks";
    EXPECT_EQ(LastVoice(heater, "light_sound"), sound) << "nor sound";
}

TEST_F(LightPlayerDetectionCmpTest, TwoQuickSignalsSparkTwiceAndTheBurstFollowsOnce)
{
    // The second signal comes one frame after the first; each spawns its own sparks, yet at most
    // one flame burst follows.
    Signal(heater);
    engine->RunFrames(1);
    Signal(heater);
    EXPECT_EQ(Count("heater_sparks"), 2);
    RunUntilBurning();
    EXPECT_TRUE(cmp->isBurning());
    RunSeconds(0.5f);
    EXPECT_LE(Count("heater_flames"), 1) << "one flame burst";
}

TEST_F(LightPlayerDetectionCmpTest, AHeaterWithoutChildrenWarnsOnceForEachAndStillTakesSignals)
{
    // Three signals 0.2 s apart on a heater with neither child: each missing child is warned about
    // once, the heater never burns and no sparks appear.
    std::shared_ptr<Entity> bare = Find("bare_heater");
    for (int i = 0; i < 3; ++i)
    {
        Signal(bare);
        RunSeconds(0.2f);
    }
    EXPECT_EQ(LogCount("the heater \"bare_heater\" has no child \"Dova_heater_Light\""), 1u);
    EXPECT_EQ(LogCount("the heater \"bare_heater\" has no child \"Dova_heater_Particles\""), 1u);
    EXPECT_FALSE(bare->getComponent<LightPlayerDetectionCmp>()->isBurning());
    EXPECT_EQ(Count("heater_sparks"), 0) << "no flame child, no sparks";
}
