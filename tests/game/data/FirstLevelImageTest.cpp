// The first level's frame at 640 x 360 with the default render quality (bloom, ambient occlusion,
// 128-texel shadow maps, reflections, the light buffer at 0.75 of the frame), the protagonist standing at
// the start, keeps the image of its reference in tests/data/frame_images: the frame-cost work must not
// change what the player sees.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/PauseMenuCmp.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/ReferenceImage.h"
#include "support/RenderSceneTest.h"
#include "support/TempDataFolder.h"

namespace
{

class FirstLevelImageTest : public RenderSceneTest
{
};

TEST_F(FirstLevelImageTest, TheFirstLevelAtDefaultQualityKeepsItsImage)
{
    PauseMenuCmp::setPauseOnFocusLoss(false);
    EngineHarness::UseLevelRunSettings(ParseJson(
        R"({ "bloom_enabled": true, "shadow_quality": 1, "ssao_quality": 1, "reflections_quality": 1 })"));
    // The game's data starting on the level (the intro would hold the level's tone at black).
    mFolder = std::make_unique<TempDataFolder>("first-level");
    mFolder->Copy(TempDataFolder::GameData(""), "", std::filesystem::copy_options::recursive);
    std::ofstream(*mFolder / "Application.json") << R"({ "first_scene": "Nexus.scene" })";
    mEngine = std::make_unique<EngineHarness>(mFolder->path(), 17);
    WholeFrameReader reader(scScreenWidth, scScreenHeight);
    // The level has faded in, the crates have landed and the camera has settled behind the protagonist.
    ASSERT_EQ(mEngine->RunFrames(90), 90u);
    EXPECT_TRUE(reader.NoGlErrors());
    EXPECT_TRUE(KeepsReferenceImage("first_level", reader.rgba, scScreenWidth, scScreenHeight));
}

} // namespace
