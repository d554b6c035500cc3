// An entity whose feedback components all carry malformed documents and overrides: each bad value is
// warned about and skipped, the level runs, and nothing turns into a NaN.

#include <cmath>

#include "FeedbackEffectsLevel.h"
#include "feedback/LightFlickeringCmp.h"
#include "feedback/LightParticleChangeCmp.h"
#include "feedback/LightUniformFlickCmp.h"
#include "feedback/MovingWallDustCmp.h"
#include "feedback/PlaySoundWhenMovingCmp.h"

class MalformedFeedbackDataTest : public FeedbackEffectsLevel
{
};

TEST_F(MalformedFeedbackDataTest, EachBadValueIsWarnedAndSkipped)
{
    // Half a second of updates, yet each message counts exactly once: every bad value is warned
    // about a single time, not on every update.
    RunSeconds(0.5f);
    for (const char* key :
         {"\"radio_time\" must be a number", "\"radio_min\" must be a number",
          "\"emit_max\" must be an integer", "\"water_reference\" must be {\"entity_id\": N}",
          "\"dust_particles\" must be a string", "\"particles_to_left\" must be a boolean",
          "\"strong_flames\" must be a string", "\"rest_threshold\" -1 is below 0",
          "the override \"min_max_emissive\"", "the override \"objects_to_interp_emissive\"",
          "the override \"emit_min\""})
        EXPECT_EQ(LogCount(key), 1u) << key;
    // Each rejected value leaves the default in place: radio_min 1, emissive minimum 0.5, an empty
    // object list, radio_time 0.15, emit_min 0, particles_to_left false and rest_threshold 0.0001.
    // The radii computed from them are numbers, not NaN.
    std::shared_ptr<LightUniformFlickCmp> breather = Cmp<LightUniformFlickCmp>("bad_docs");
    EXPECT_FLOAT_EQ(breather->radio_min, 1.0f);
    EXPECT_FLOAT_EQ(breather->min_max_emissive.min, 0.5f);
    EXPECT_TRUE(breather->objects_to_interp_emissive.empty());
    EXPECT_FALSE(std::isnan(breather->getRadius()));
    EXPECT_FLOAT_EQ(Cmp<LightFlickeringCmp>("bad_docs")->radio_time, 0.15f);
    EXPECT_FALSE(std::isnan(Cmp<LightFlickeringCmp>("bad_docs")->getRadius()));
    EXPECT_EQ(Cmp<LightParticleChangeCmp>("bad_docs")->emit_min, 0);
    EXPECT_FALSE(Cmp<MovingWallDustCmp>("bad_docs")->particles_to_left);
    EXPECT_FLOAT_EQ(Cmp<PlaySoundWhenMovingCmp>("bad_docs")->rest_threshold, 0.0001f);
}
