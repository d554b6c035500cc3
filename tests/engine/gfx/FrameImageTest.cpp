// The lit demo room's frame at 640 x 360 with the default render quality (bloom, ambient occlusion,
// 128-texel shadow maps, reflections, the light buffer at 0.75 of the frame) keeps the image of its
// reference in tests/data/frame_images: the frame-cost work must not change what the player sees.

#include <memory>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/ReferenceImage.h"
#include "support/RenderSceneTest.h"

namespace
{

class FrameImageTest : public RenderSceneTest
{
};

TEST_F(FrameImageTest, TheLitRoomAtDefaultQualityKeepsItsImage)
{
    EngineHarness::UseLevelRunSettings(ParseJson(
        R"({ "bloom_enabled": true, "shadow_quality": 1, "ssao_quality": 1, "reflections_quality": 1 })"));
    MakeDataFolder("lit", "gfx_scenes/lit_room");
    mEngine = std::make_unique<EngineHarness>(mFolder->path());
    ASSERT_EQ(mEngine->RunFrames(1), 1u);
    Graphics().isSkyboxEnabled() = false;
    SceneCamera()->setTargetPos(glm::vec3(0.0f));
    WholeFrameReader reader(scScreenWidth, scScreenHeight);
    // Later frames draw from kept shadow maps and last frame's occlusion answers: they must look the same.
    ASSERT_EQ(mEngine->RunFrames(6), 6u);
    EXPECT_TRUE(reader.NoGlErrors());
    EXPECT_TRUE(KeepsReferenceImage("lit_room", reader.rgba, scScreenWidth, scScreenHeight));
}

} // namespace
