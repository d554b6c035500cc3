// The glows of the game seen from the player's camera at the default render quality (bloom on), in the
// water level (the altars' level): a collectible at the top of its shine, the water altar's spray and the
// seed's burst, each brought beside the protagonist where a player meets them, leave nearly all of the
// frame as it was, so they never hide the protagonist or the level behind a glare. The share of the frame
// each brightens (against the same frame without it) is measured over the frames it shows. With
// LARKSPUR_SAVE_FRAMES naming a folder, the frame with the largest share of each and the frame before are
// written there.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "frontend/PauseMenuCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/ReferenceImage.h"
#include "support/RenderSceneTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"
#include "world/Space.h"

namespace
{
// A pixel the effect brightens by more than this (the sum of its three channels, 0 to 765) is covered.
constexpr int scBrightening = 30;

// Keeps the frame with the largest share of pixels brighter than in `baseline` by more than scBrightening.
class CoverReader : public WholeFrameReader
{
public:
    CoverReader(int width, int height, std::vector<std::uint8_t> baseline)
        : WholeFrameReader(width, height), mBaseline(std::move(baseline))
    {
    }

    double largest = 0.0;
    std::vector<std::uint8_t> brightest;

protected:
    void ReadFrame() override
    {
        WholeFrameReader::ReadFrame();
        std::size_t covered = 0;
        for (std::size_t i = 0; i + 3 < rgba.size() && i + 3 < mBaseline.size(); i += 4)
        {
            const int now = rgba[i] + rgba[i + 1] + rgba[i + 2];
            const int before = mBaseline[i] + mBaseline[i + 1] + mBaseline[i + 2];
            if (now - before > scBrightening)
                ++covered;
        }
        const double share = double(covered) / double(rgba.size() / 4);
        if (share >= largest || brightest.empty())
        {
            largest = share;
            brightest = rgba;
        }
    }

private:
    std::vector<std::uint8_t> mBaseline;
};

class GlowFeedbackImageTest : public RenderSceneTest
{
protected:
    // The game's data starting on the water level at the default render quality (through the intro the
    // level's tone would stay at black), run until it has faded in and the camera has settled behind the
    // protagonist.
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        PauseMenuCmp::setPauseOnFocusLoss(false);
        EngineHarness::UseLevelRunSettings(ParseJson(
            R"({ "bloom_enabled": true, "shadow_quality": 1, "ssao_quality": 1, "reflections_quality": 1 })"));
        mFolder = std::make_unique<TempDataFolder>("glow");
        mFolder->Copy(TempDataFolder::GameData(""), "", std::filesystem::copy_options::recursive);
        std::ofstream(*mFolder / "Application.json") << R"({ "first_scene": "Nexus_with_water.scene" })";
        mEngine = std::make_unique<EngineHarness>(mFolder->path(), 17);
        ASSERT_EQ(mEngine->RunFrames(30), 30u);
        mProtagonist = mEngine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(mProtagonist);
        ReadBaseline();
    }

    // A point `ahead` units in front of the protagonist (away from the camera), `side` to its right.
    glm::vec3 InFront(float ahead, float side, float up) const
    {
        return mProtagonist->getTransform().getTranlation() + glm::vec3(side, up, -ahead);
    }

    // The frame as it is before the effect is brought in.
    void ReadBaseline()
    {
        WholeFrameReader reader(scScreenWidth, scScreenHeight);
        ASSERT_EQ(mEngine->RunFrames(1), 1u);
        mBaseline = reader.rgba;
    }

    // Runs `frames` frames reading each: the largest share of the frame the effect brightens must stay
    // under `limit`.
    void ExpectSmallCover(unsigned frames, const std::string& name, double limit)
    {
        CoverReader reader(scScreenWidth, scScreenHeight, mBaseline);
        ASSERT_EQ(mEngine->RunFrames(frames), frames);
        EXPECT_TRUE(reader.NoGlErrors());
        if (const char* folder = std::getenv("LARKSPUR_SAVE_FRAMES"))
        {
            WritePng(std::string(folder) + "/" + name + ".png", reader.brightest, scScreenWidth,
                     scScreenHeight);
            WritePng(std::string(folder) + "/" + name + "_before.png", mBaseline, scScreenWidth,
                     scScreenHeight);
        }
        RecordProperty("covered_percent", std::to_string(100.0 * reader.largest));
        EXPECT_LT(reader.largest, limit) << name << ": " << 100.0 * reader.largest << " %";
    }

    std::shared_ptr<Entity> mProtagonist;
    std::vector<std::uint8_t> mBaseline;
};

TEST_F(GlowFeedbackImageTest, ACollectibleAtTheTopOfItsShineCoversLittleOfTheFrame)
{
    std::shared_ptr<Entity> collectible =
        mProtagonist->getSpace()->InstantiateArchetype("collectible.arche", InFront(1.0f, 0.6f, 0.3f));
    ASSERT_TRUE(collectible);
    // Its shine rises for 1.5 s from its start, then falls: the frames read hold its brightest. It covers
    // about 0.9 % of the frame; with a shine from 1 to 4 and the bloom from a luminance of 0.6, 7 %.
    ExpectSmallCover(100, "collectible", 0.03);
}

TEST_F(GlowFeedbackImageTest, TheWaterAltarsSprayCoversLittleOfTheFrame)
{
    std::shared_ptr<Entity> altar = mEngine->FindByName("water_altar");
    ASSERT_TRUE(altar);
    std::shared_ptr<Entity> spray = altar->getChild("Water_altar_particles");
    ASSERT_TRUE(spray && spray->getComponent<ParticleSystemCmp>());
    Particles::ParticleEmitter& emitter = *spray->getComponent<ParticleSystemCmp>()->getEmitter();
    // The altar without its spray is the frame the spray is measured against.
    altar->getTransform().getTranlation() = InFront(1.2f, 1.2f, 0.0f);
    emitter.setEmit(false);
    ASSERT_EQ(mEngine->RunFrames(80), 80u); // the spray's particles live about a second
    ReadBaseline();
    emitter.setEmit(true);
    ASSERT_EQ(mEngine->RunFrames(30), 30u);
    // About 0.25 % of the frame; with particles free to grow up to a unit and the bloom from a luminance of
    // 0.6, 1.1 %.
    ExpectSmallCover(30, "water_altar", 0.005);
}

TEST_F(GlowFeedbackImageTest, TheSeedsBurstCoversLittleOfTheFrame)
{
    // The burst the seed leaves where it lands, which is beside the protagonist it becomes.
    ASSERT_TRUE(
        mProtagonist->getSpace()->InstantiateArchetype("seed_explosion.arche", InFront(0.5f, 0.0f, 0.3f)));
    // Its particles live about a second. About 2.7 % of the frame; with particles free to grow up to a unit
    // and the bloom from a luminance of 0.6, 5 %.
    ExpectSmallCover(60, "seed_burst", 0.04);
}

} // namespace
