// The first image: a scene of layers "World" and "Menu" drawn through their stage chains on a 640 x 360
// window of a 640 x 360 virtual desktop. Pixels are read from the window's back buffer just before the
// swap; every frame must leave OpenGL without an error.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "core/Listener.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/Layer.h"
#include "platform/GLFunctions.h"

#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"

namespace
{

constexpr int scWidth = 640;
constexpr int scHeight = 360;

// The hue of a colour in degrees (0 red, 120 green, 240 blue).
float Hue(float r, float g, float b)
{
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    if (high - low <= 0.0f)
        return 0.0f;
    float hue = 0.0f;
    if (high == r)
        hue = 60.0f * std::fmod((g - b) / (high - low), 6.0f);
    else if (high == g)
        hue = 60.0f * ((b - r) / (high - low) + 2.0f);
    else
        hue = 60.0f * ((r - g) / (high - low) + 4.0f);
    return hue < 0.0f ? hue + 360.0f : hue;
}

float HueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// The sky faces of the fixture: one plain colour of its own hue each.
struct Face
{
    const char* file;
    std::uint8_t r, g, b;
};
const Face scFaces[] = {
    {"sky_left", 220, 40, 40},    // +X red
    {"sky_right", 40, 200, 40},   // -X green
    {"sky_top", 210, 210, 40},    // +Y yellow
    {"sky_bottom", 200, 40, 200}, // -Y magenta
    {"sky_front", 40, 40, 220},   // +Z blue
    {"sky_back", 40, 200, 200},   // -Z cyan
};

void WriteTga(const std::string& path, const Face& face)
{
    constexpr std::uint8_t size = 4;
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, size, 0, size, 0, 24, 0x20};
    for (int i = 0; i < size * size; ++i)
        bytes.insert(bytes.end(), {face.b, face.g, face.r});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads pixels of the finished frame before the swap.
class FrameReader : public FrameReadback
{
public:
    Pixel centre;
    Pixel corner;
    std::vector<Pixel> grid;

protected:
    void ReadFrame() override
    {
        centre = ReadPixel(scWidth / 2, scHeight / 2);
        corner = ReadPixel(scWidth - 2, scHeight - 2);
        grid.clear();
        for (int x = 8; x < scWidth; x += 79)
            for (int y = 8; y < scHeight; y += 47)
                grid.push_back(ReadPixel(x, y));
    }
};

// A 640 x 360 desktop, the user's configuration (windowed at its size, no v-sync, effects off) and a data
// folder of the fixture documents, the game's programs and six plain-coloured sky faces.
class SkySceneRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings();
        MakeDataFolder("sky", "gfx_scenes/sky");
        std::filesystem::create_directories(*mFolder / "textures/sky");
        for (const Face& face : scFaces)
            WriteTga(*mFolder / "textures/sky/" + face.file + ".tga", face);

        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mReader = std::make_unique<FrameReader>();
        ASSERT_EQ(mEngine->RunFrames(1), 1u); // the scene's layers and cameras exist from here on
    }
    void TearDown() override
    {
        mReader.reset();
        RenderSceneTest::TearDown();
    }

    // Five frames; each one must end without an OpenGL error.
    void RunFiveFrames()
    {
        mReader->errors.clear();
        const unsigned before = mReader->frames;
        ASSERT_EQ(mEngine->RunFrames(5), 5u);
        EXPECT_EQ(mReader->frames - before, 5u);
        EXPECT_TRUE(mReader->NoGlErrors());
    }

    std::unique_ptr<FrameReader> mReader;
};

TEST_F(SkySceneRenderTest, TheCentreShowsTheSkyFaceInFrontOfTheCamera)
{
    const std::shared_ptr<Camera3D> camera =
        std::dynamic_pointer_cast<Camera3D>(Graphics().getCamera("camera"));
    ASSERT_TRUE(camera);
    ASSERT_EQ(Layer("World")->getStages().getStages().size(), 8u);
    ASSERT_EQ(Layer("Menu")->getStages().getStages().size(), 7u);

    // The camera looks along +Z, then along +X, then along +X with the layer blurred (the pause menu's
    // progressive blur keeps a plain face's hue).
    const struct
    {
        glm::vec3 direction;
        bool blurred;
        const Face& face;
    } cases[] = {
        {{0, 0, 1}, false, scFaces[4]}, {{1, 0, 0}, false, scFaces[0]}, {{1, 0, 0}, true, scFaces[0]}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.face.file) + (c.blurred ? " blurred" : ""));
        camera->setTargetPos(camera->getEye() + c.direction);
        Layer("World")->getBlurred() = c.blurred;
        RunFiveFrames();
        const Pixel centre = mReader->centre;
        EXPECT_FALSE(centre.isBlack(20)) << centre.r << " " << centre.g << " " << centre.b;
        // The image fills the window up to its far corner.
        EXPECT_FALSE(mReader->corner.isBlack(20));
        EXPECT_LT(HueDistance(Hue(float(centre.r), float(centre.g), float(centre.b)),
                              Hue(float(c.face.r), float(c.face.g), float(c.face.b))),
                  30.0f)
            << centre.r << " " << centre.g << " " << centre.b;
        // The sky shows its painted colour through the colour correction, not a washed-out one.
        EXPECT_NEAR(centre.r, c.face.r, 12);
        EXPECT_NEAR(centre.g, c.face.g, 12);
        EXPECT_NEAR(centre.b, c.face.b, 12);
        // The sky, World's colour correction and Menu's, one draw each (bloom is off, so neither a bright
        // pass nor a bloom merge); the blur adds its two half-size passes and the composite (its further
        // levels are computed, not drawn).
        EXPECT_EQ(Graphics().getDrawCallCount(), c.blurred ? 3u + 2u + 1u : 3u);
    }
}

TEST_F(SkySceneRenderTest, ABlackToneMakesTheFrameBlack)
{
    Layer("World")->getColorCorrection().tone = glm::vec3(0.0f);
    RunFiveFrames();
    for (const Pixel& pixel : mReader->grid)
        EXPECT_TRUE(pixel.isBlack()) << pixel.r << " " << pixel.g << " " << pixel.b;
}

TEST_F(SkySceneRenderTest, AHiddenWorldLeavesOnlyTheMenuBlendedOverTheClearColour)
{
    Layer("World")->setVisible(false);
    RunFiveFrames();
    // The Menu layer drew (its colour correction pass, which corrects nothing; without bloom no bloom
    // merge) and blended its empty, transparent image over the black clear colour.
    EXPECT_EQ(Graphics().getDrawCallCount(), 1u);
    EXPECT_FALSE(Layer("Menu")->getColorCorrection().getEnable());
    EXPECT_TRUE(Layer("Menu")->isBloomEnabled()); // switched off only while its chain runs
    for (const Pixel& pixel : mReader->grid)
        EXPECT_TRUE(pixel.isBlack()) << pixel.r << " " << pixel.g << " " << pixel.b;
}

TEST_F(SkySceneRenderTest, ALayerWithoutACameraIsSkippedWithOneWarning)
{
    const std::shared_ptr<Gfx::Layer> hud = Graphics().CreateLayer("HUD");
    ConsoleCapture log;
    RunFiveFrames();
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING Gfx::Graphics::RenderScene: Layer 'HUD' has no camera"), 1) << text;
    EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
    EXPECT_EQ(Graphics().getDrawCallCount(), 3u); // World and Menu as before
}

TEST_F(SkySceneRenderTest, BloomAndSSAOActionsToggleEveryLayerWorldIncluded)
{
    const std::shared_ptr<Gfx::Layer> world = Layer("World");
    const std::shared_ptr<Gfx::Layer> menu = Layer("Menu");
    ASSERT_FALSE(world->isBloomEnabled()); // "bloom_enabled": false
    ASSERT_TRUE(menu->isBloomEnabled());   // the scene's layers switch bloom on
    ASSERT_FALSE(menu->getSSAOEnabled());

    ScriptedInput::KeyDown(SDLK_b);
    ScriptedInput::KeyDown(SDLK_o);
    RunFiveFrames();
    // Every layer keeps the toggle; "World" keeps it over the configuration's handover.
    EXPECT_TRUE(world->isBloomEnabled());
    EXPECT_TRUE(world->getSSAOEnabled()); // "ssao_quality": 0, inverted
    EXPECT_FALSE(menu->isBloomEnabled());
    EXPECT_TRUE(menu->getSSAOEnabled());
}

} // namespace
