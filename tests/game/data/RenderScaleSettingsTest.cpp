// The settings file's "renderization_scale" in the water test scene ("water_test.scene"): a scale whose
// frame buffers the display and OpenGL cannot serve, and one the file holds wrongly, are refused with one
// warning quoting them and the default is used; the scales the graphics menu offers are kept. Either way
// the game runs its frames with its frame buffers within the limits.

#include <string>

#include <gtest/gtest.h>

#include "gfx/Graphics.h"
#include "platform/Window.h"
#include "support/ConsoleCapture.h"
#include "support/GameLevelTest.h"
#include "support/JsonText.h"

namespace
{
class RenderScaleSettingsTest : public GameLevelTest
{
};

TEST_F(RenderScaleSettingsTest, AScaleTheEngineCannotServeIsRefusedOnceAndTheSceneRuns)
{
    const struct
    {
        const char* value;   // as the file holds it
        float scale;         // what the game runs at
        const char* warning; // the one warning, quoting the value; null: kept without a word
    } cases[] = {
        {"1000", 1.0f, "\"renderization_scale\" 1000 makes the frame buffers"},
        {"1e20", 1.0f, "\"renderization_scale\" 1e+20 makes the frame buffers"},
        {"1e30", 1.0f, "\"renderization_scale\" 1e+30 makes the frame buffers"},
        {"0", 1.0f, "\"renderization_scale\" holds 0,"},
        {"-1", 1.0f, "\"renderization_scale\" holds -1,"},
        {"\"big\"", 1.0f, "\"renderization_scale\" holds \"big\","},
        {"0.25", 0.25f, nullptr},
        {"1.0", 1.0f, nullptr},
        {"2.0", 2.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        StartGame(17, ParseJson(std::string(R"({"renderization_scale": )") + c.value + "}"));
        if (IsSkipped())
            return;
        ChangeScene("water_test.scene", 2);
        ASSERT_EQ(SceneName(), "water_test");
        ASSERT_EQ(engine->RunFrames(3), 3u) << "the game runs its frames";

        const std::string log = engine->LogSinceStart();
        EXPECT_EQ(CountOf(log, "WARNING"), c.warning ? 1 : 0) << log;
        if (c.warning)
        {
            EXPECT_EQ(CountOf(log, c.warning), 1) << log;
        }
        Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
        EXPECT_EQ(graphics.getGfxConfig().renderization_scale, c.scale);
        const glm::vec2 window = ISingleton<Window>::getInstance().getWindowSize();
        const Gfx::FrameBuffers& set = graphics.getFrameBuffers();
        EXPECT_EQ(set.getWidth(), static_cast<unsigned>(window.x * c.scale));
        EXPECT_EQ(set.getHeight(), static_cast<unsigned>(window.y * c.scale));
        const glm::ivec2 limit = graphics.getRenderSizeLimit();
        EXPECT_LE(set.getWidth(), static_cast<unsigned>(limit.x));
        EXPECT_LE(set.getHeight(), static_cast<unsigned>(limit.y));
    }
}
} // namespace
