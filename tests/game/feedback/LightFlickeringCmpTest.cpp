// Lights that animate themselves: a flickering flame, a restless particle rate and a breathing lamp.

#include "feedback/LightFlickeringCmp.h"

#include <climits>

#include "FeedbackEffectsLevel.h"
#include "feedback/LightParticleChangeCmp.h"
#include "feedback/LightUniformFlickCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "support/EmitterVoices.h"

namespace
{
// Compares a colour channel by channel within 1e-4 and tags each failure with `what`, since the
// colours come out of float interpolation and exact equality would fail on rounding.
void ExpectColour(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

class LightFlickeringCmpTest : public FeedbackEffectsLevel
{
};

TEST_F(LightFlickeringCmpTest, ColourSwingsToTheDimColourIn03SecondsAndBack)
{
    std::shared_ptr<PointLightCmp> light = Cmp<PointLightCmp>("flicker");
    std::shared_ptr<LightFlickeringCmp> flicker = Cmp<LightFlickeringCmp>("flicker");
    const glm::vec3 bright(0.88f, 0.56f, 0.12f);
    const glm::vec3 dim(0.88f, 0.51f, 0.07f);
    // The flicker's sound is already started by the start-up frame, before the test runs any frame
    // of its own.
    EXPECT_TRUE(LastVoice(Find("flicker"), "light_sound")) << "its sound started";
    // The start-up frame ran one update of 0.02 s; the legs count from there.
    ExpectColour(light->diffuse_color, bright - (bright - dim) * (1.0f / 15.0f), "one step down");
    // One leg is 0.3 s, which is 15 updates at the 0.02 s step; the start-up frame took one, so 14
    // more reach the dim colour and each further 15 reverse the swing. Worked: green starts at
    // 0.56, reads 0.56 − 0.05/15 ≈ 0.5567 after one update and lands on 0.51 at 0.3 s.
    engine->RunFrames(14);
    ExpectColour(light->diffuse_color, dim, "0.3 s");
    engine->RunFrames(15);
    ExpectColour(light->diffuse_color, bright, "0.6 s");
    engine->RunFrames(15);
    ExpectColour(light->diffuse_color, dim, "0.9 s");
}

TEST_F(LightFlickeringCmpTest, RadiusRunsBetweenTheBaseAndRandomPeaks)
{
    std::shared_ptr<PointLightCmp> light = Cmp<PointLightCmp>("flicker");
    std::shared_ptr<LightFlickeringCmp> flicker = Cmp<LightFlickeringCmp>("flicker");
    // The radius is rewritten on the first update, so the 7 from the level data never survives;
    // the reading is already under 2.6, close to the 2.5 cap on peaks.
    EXPECT_LT(light->getAttenuation().getMinDistance(), 2.6f) << "the configured 7 is replaced at once";
    float lowest = 10.0f;
    float highest = 0.0f;
    // Over 100 frames (2 s) the radius is sampled each frame and the peak is checked every frame
    // to stay in [1, 2.5); the extremes show that falls end exactly at the base of 1 and rises
    // never pass 2.5.
    for (int frame = 0; frame < 100; ++frame)
    {
        engine->RunFrames(1);
        const float radius = light->getAttenuation().getMinDistance();
        lowest = std::min(lowest, radius);
        highest = std::max(highest, radius);
        ASSERT_GE(flicker->getPeak(), 1.0f);
        ASSERT_LT(flicker->getPeak(), 2.5f);
    }
    EXPECT_FLOAT_EQ(lowest, 1.0f) << "every fall ends at the base";
    EXPECT_GT(highest, 1.0f);
    EXPECT_LE(highest, 2.5f);
}

TEST_F(LightFlickeringCmpTest, AParticleRateIsDrawnEvery50Updates)
{
    std::shared_ptr<ParticleSystemCmp> restless = Cmp<ParticleSystemCmp>("restless");
    // The start-up frame was update 1.
    engine->RunFrames(48);
    // Updates count from the start-up frame, so 48 frames make 49 updates and the rate is still 1;
    // the 50th update draws a new rate, which for this entity comes out 5.
    EXPECT_EQ(restless->getEmitter()->getEmitRate(), 1) << "49 updates: unchanged";
    engine->RunFrames(1);
    EXPECT_EQ(restless->getEmitter()->getEmitRate(), 5);
    // Setting the rate back by hand shows that the draw repeats at the next 50-update boundary
    // instead of happening once.
    restless->getEmitter()->setEmitRate(1);
    engine->RunFrames(50);
    EXPECT_EQ(restless->getEmitter()->getEmitRate(), 5) << "again 50 updates later";

    // upside_down has its bounds written reversed; they end up swapped into 3..9 with exactly one
    // warning, and the drawn rate falls inside the swapped range.
    std::shared_ptr<LightParticleChangeCmp> upsideDown = Cmp<LightParticleChangeCmp>("upside_down");
    EXPECT_EQ(upsideDown->emit_min, 3);
    EXPECT_EQ(upsideDown->emit_max, 9);
    const int rate = Cmp<ParticleSystemCmp>("upside_down")->getEmitter()->getEmitRate();
    EXPECT_GE(rate, 3);
    EXPECT_LE(rate, 9);
    EXPECT_EQ(LogCount("\"emit_max\" 3 of \"upside_down\" is below \"emit_min\" 9; the two are swapped"), 1u);
}

// RateFor maps one draw onto emit_min..emit_max inclusive. The table pins the ends (draw 0 gives
// the minimum, 32767 the maximum on narrow ranges) and a middle (3..9 with 16384, about half of
// 32767, gives 6). It also covers an equal and an all-negative range, plus two wide ranges that
// both land 32767 above the minimum: 0..100000, and the full int range, where max − min does not
// fit in an int.
TEST(LightParticleChangeCmp, RatesSpanTheRangeWithoutOverflow)
{
    struct Case
    {
        int min, max, draw, rate;
    };
    const Case cases[] = {{0, 0, 32767, 0},
                          {5, 5, 1234, 5},
                          {0, 9, 0, 0},
                          {0, 9, 32767, 9},
                          {3, 9, 16384, 6},
                          {-4, -2, 32767, -2},
                          {0, 100000, 32767, 32767},
                          {INT_MIN, INT_MAX, 32767, INT_MIN + 32767}};
    for (const Case& c : cases)
    {
        // A fresh component per case, so no bounds carry over from the previous row.
        LightParticleChangeCmp cmp;
        cmp.emit_min = c.min;
        cmp.emit_max = c.max;
        EXPECT_EQ(cmp.RateFor(c.draw), c.rate) << c.min << ".." << c.max << " draw " << c.draw;
    }
}

TEST_F(LightFlickeringCmpTest, ABreathingLightsObjectsRead075HalfWayThroughAGrowingLeg)
{
    std::shared_ptr<LightUniformFlickCmp> breather = Cmp<LightUniformFlickCmp>("breather");
    std::shared_ptr<PointLightCmp> light = Cmp<PointLightCmp>("breather");
    std::shared_ptr<RenderableCmp> glow = Cmp<RenderableCmp>("glow_box");
    std::shared_ptr<RenderableCmp> narrow = Cmp<RenderableCmp>("narrow_glow_box");
    // At elapsed 0 each box reads the low end of its own range: 0.5 for glow_box and 0.2 for
    // narrow_glow_box.
    EXPECT_FLOAT_EQ(glow->getEmissIntensity(), 0.5f) << "the first update: elapsed 0";
    EXPECT_FLOAT_EQ(narrow->getEmissIntensity(), 0.2f) << "its own range from the overrides";
    // The start-up update left elapsed at 0.02; 24 more put it at 0.5 before the 26th.
    engine->RunFrames(25);
    EXPECT_NEAR(glow->getEmissIntensity(), 0.75f, 1e-5f);
    EXPECT_NEAR(narrow->getEmissIntensity(), 0.3f, 1e-5f);
    EXPECT_NEAR(light->getAttenuation().getMinDistance(), 2.0f, 0.07f) << "the eased radius at its midpoint";
    EXPECT_TRUE(breather->isGrowing());
    // 25 more updates finish the 1 s growing leg: the radius stands at the long end of 3 and the
    // colour at its end value.
    engine->RunFrames(25);
    EXPECT_FLOAT_EQ(breather->getRadius(), 3.0f);
    ExpectColour(light->diffuse_color, glm::vec3(1.0f, 0.6f, 0.2f), "colour end at the long radius");
    engine->RunFrames(1);
    EXPECT_FALSE(breather->isGrowing()) << "then shrinks";
    // Within a frame of its end (the float sum of the steps may end the leg one update early).
    engine->RunFrames(25);
    EXPECT_NEAR(breather->getRadius(), 1.0f, 0.003f) << "in its 0.5 s";
    EXPECT_NEAR(light->diffuse_color.x, 0.2f, 0.002f) << "colour start at the short radius";
}

TEST_F(LightFlickeringCmpTest, LampsWithoutLightsAreWarnedOnce)
{
    // Half a second is 25 updates, yet each missing-light warning appears exactly once, so it is
    // not repeated on later updates.
    RunSeconds(0.5f);
    EXPECT_EQ(LogCount("\"dark_flicker\" has no PointLightCmp to flicker"), 1u);
    EXPECT_EQ(LogCount("\"dark_flicker\" has no PointLightCmp to breathe"), 1u);
}
