// The user's graphics configuration: its defaults, the file in the user data folder, the fallback
// without one, bad values in a hand-edited file, saving, the quality tables and the per-frame handover
// to layer "World".

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL_video.h>
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "gfx/GraphicConfiguration.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "platform/Window.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"
#include "support/JsonText.h"
#include "support/XWindowGeometry.h"

namespace
{

using Gfx::GraphicConfiguration;

// Fixture for the configuration tests; each test reads and writes the one file at ConfigPath
// through LoadGfxConfig, SaveGfxConfig or TempHome.
class GraphicConfigurationTest : public EngineBusTest
{
protected:
    // Plain string concatenation with no separator, so the result names a file inside the folder
    // only when getUserDataFolder ends with one.
    static std::string ConfigPath() { return Utils::getUserDataFolder() + "murak_configuration"; }
};

// Pins every default field by field, then shows that a file holding an empty object loads equal to
// a default-constructed configuration without any warning.
TEST_F(GraphicConfigurationTest, DefaultsAndAnEmptyObjectGiveEveryDefault)
{
    GraphicConfiguration config;
    EXPECT_EQ(config.quality, 1u);
    EXPECT_EQ(config.renderization_scale, 1.0f);
    EXPECT_EQ(config.light_quality, 0.75f);
    EXPECT_EQ(config.shadow_quality, 1u);
    EXPECT_EQ(config.ssao_quality, 1u);
    EXPECT_TRUE(config.bloom_enabled);
    EXPECT_EQ(config.reflections_quality, 1u);
    EXPECT_EQ(config.water_quality, 1u);
    EXPECT_EQ(config.gamma, 50);
    EXPECT_EQ(config.resolution, glm::ivec2(1280, 720));
    EXPECT_TRUE(config.v_sync);
    EXPECT_EQ(config.window_mode, 0);
    EXPECT_EQ(config.language, "English");
    EXPECT_TRUE(config.sound_on);
    EXPECT_EQ(config.volume_master, 50);
    EXPECT_EQ(config.volume_effects, 100);
    EXPECT_EQ(config.volume_music, 100);

    // A file holding {} is not a missing file: windowed 1280 x 720, not the desktop fallback.
    TempHome::WriteFile(ConfigPath(), "{}");
    ConsoleCapture quiet;
    // Compares the whole struct through operator==, so any field that is not at its default fails
    // here.
    EXPECT_EQ(Gfx::LoadGfxConfig(), GraphicConfiguration());
    EXPECT_EQ(quiet.Take().find("WARNING"), std::string::npos);
}

// Each case, whether no file, text that does not parse or JSON that is not an object, must give
// the defaults except window_mode 2 and the desktop resolution.
TEST_F(GraphicConfigurationTest, WithoutAUsableFileItFallsBackToTheDesktopAndWritesNothing)
{
    // The window is opened only when a display variable is set; otherwise the desktop resolution
    // is read with no window, and the test checks only that the fallback uses the same value.
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr)
        ISingleton<Window>::InitializeInstance(); // the desktop size is measured when the window opens
    struct Case
    {
        const char* what;
        const char* text; // null: no file at all
        const char* log;
    } cases[] = {
        {"no file", nullptr, "Gfx::LoadGfxConfig: no configuration file"},
        {"not JSON", "{ \"quality\": ", "WARNING Gfx::LoadGfxConfig: The configuration file"},
        {"an array", "[1, 2]", "does not hold a JSON object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file first, so "no file" really has none; removing a missing
        // file only returns false.
        std::filesystem::remove(ConfigPath());
        if (c.text != nullptr)
            TempHome::WriteFile(ConfigPath(), c.text);
        ConsoleCapture log;
        const GraphicConfiguration config = Gfx::LoadGfxConfig();
        // The expected log text is matched as a substring, so the array case checks only the tail
        // of its message.
        EXPECT_NE(log.Take().find(c.log), std::string::npos);
        EXPECT_EQ(config.window_mode, 2);
        EXPECT_EQ(config.resolution, Window::getDesktopResolution());
        GraphicConfiguration expected;
        expected.window_mode = 2;
        expected.resolution = Window::getDesktopResolution();
        // A whole-struct comparison against a default with just the two fallback fields changed
        // shows nothing else moved.
        EXPECT_EQ(config, expected);
        // Loading never writes: without a file there is still none, a broken file stays as it was.
        if (c.text == nullptr)
            EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
        else
            EXPECT_EQ(TempHome::ReadFile(ConfigPath()), c.text);
    }
    // Reached only when the window was opened above; the measured desktop size must then be
    // positive.
    if (ISingleton<Window>::hasInstance())
    {
        EXPECT_GT(Window::getDesktopResolution().x, 0);
        ISingleton<Window>::ShutdownInstance();
    }
}

// Opens ResourceManager, Window and Graphics in that order and closes them in reverse; Graphics
// starts inside its own ConsoleCapture scope so its start-up output is dropped before the checks.
TEST_F(GraphicConfigurationTest, AFirstStartFillsTheDesktopExactlyAtItsOrigin)
{
    // No settings file, no window manager (xvfb-run has none): the window is the desktop's size at (0, 0),
    // and the size it records is the one SDL applied.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    ISingleton<ResourceManager>::InitializeInstance();
    ISingleton<Window>::InitializeInstance();
    {
        ConsoleCapture quiet;
        ISingleton<Gfx::Graphics>::InitializeInstance();
    }
    Window& window = ISingleton<Window>::getInstance();
    const glm::ivec2 desktop = Window::getDesktopResolution();
    glm::ivec2 applied(0, 0);
    // Reads the size SDL reports for the live window, which must match both the desktop and the
    // size the Window recorded.
    SDL_GetWindowSize(window.getWindow(), &applied.x, &applied.y);
    EXPECT_EQ(applied, desktop);
    EXPECT_EQ(window.getWindowSize(), desktop);
    EXPECT_EQ(window.getWindowPos(), glm::ivec2(0, 0));
    // Where the X server has it (what xwininfo shows), not only what SDL recorded.
    const std::optional<XWindowGeometry> geometry = XWindowGeometry::Of(window.getWindow());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->size, desktop);
    EXPECT_EQ(geometry->position, glm::ivec2(0, 0));
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    ISingleton<Window>::ShutdownInstance();
    ISingleton<ResourceManager>::ShutdownInstance();
}

// Load takes already parsed JSON and applies only the keys present: a one-element resolution sets
// both axes ([800] gives 800 x 800), null leaves quality at 1, the unknown key is ignored and the
// absent window_mode stays 0.
TEST_F(GraphicConfigurationTest, LoadAppliesPresentKeysAndReadsAOneNumberResolutionForBoth)
{
    GraphicConfiguration config;
    config.Load(ParseJson(R"({"resolution": [800], "v_sync": false, "language": "Spanish",
                              "volume_music": 30, "light_quality": 0.5, "quality": null, "unknown": 3})"));
    EXPECT_EQ(config.resolution, glm::ivec2(800, 800));
    EXPECT_FALSE(config.v_sync);
    EXPECT_EQ(config.language, "Spanish");
    EXPECT_EQ(config.volume_music, 30);
    EXPECT_EQ(config.light_quality, 0.5f);
    EXPECT_EQ(config.quality, 1u); // null keeps the value
    EXPECT_EQ(config.window_mode, 0);
}

// Each document holds a single value of the wrong type or out of range (negative unsigned, zero
// scale, a zero width); the result must equal the defaults, with exactly one Load warning that
// quotes the key.
TEST_F(GraphicConfigurationTest, AValueThatCannotBeUsedKeepsItsDefaultWithAWarning)
{
    struct Case
    {
        const char* document;
        const char* key;
    } cases[] = {
        {R"({"v_sync": "yes"})", "\"v_sync\""},
        {R"({"quality": -1})", "\"quality\""},
        {R"({"shadow_quality": "high"})", "\"shadow_quality\""},
        {R"({"gamma": {}})", "\"gamma\""},
        {R"({"window_mode": "full"})", "\"window_mode\""},
        {R"({"language": 5})", "\"language\""},
        {R"({"resolution": "big"})", "\"resolution\""},
        {R"({"resolution": [0, 720]})", "\"resolution\""},
        {R"({"renderization_scale": 0})", "\"renderization_scale\""},
        {R"({"light_quality": -0.5})", "\"light_quality\""},
        {R"({"volume_master": [50]})", "\"volume_master\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.document);
        TempHome::WriteFile(ConfigPath(), c.document);
        ConsoleCapture log;
        const GraphicConfiguration config = Gfx::LoadGfxConfig();
        const std::string text = log.Take();
        EXPECT_EQ(config, GraphicConfiguration());
        EXPECT_EQ(CountOf(text, "WARNING Gfx::GraphicConfiguration::Load: "), 1) << text;
        EXPECT_NE(text.find(c.key), std::string::npos) << text;
    }
    // The other keys of the file still apply.
    TempHome::WriteFile(ConfigPath(), R"({"v_sync": "no", "volume_music": 10, "window_mode": 1})");
    ConsoleCapture log;
    const GraphicConfiguration config = Gfx::LoadGfxConfig();
    EXPECT_EQ(CountOf(log.Take(), "WARNING"), 1);
    EXPECT_TRUE(config.v_sync);
    EXPECT_EQ(config.volume_music, 10);
    EXPECT_EQ(config.window_mode, 1);
}

// Percent fields are clamped rather than rejected: 150 becomes 100 and -5 becomes 0, each with one
// warning naming the key; v_sync false in the same file shows the rest still applies.
TEST_F(GraphicConfigurationTest, PercentagesOutsideZeroToHundredAreClampedWithOneWarningEach)
{
    struct Case
    {
        const char* key;
        int value;
        int expected;
        // Pointer to the int member under test, read back below through config.*c.field.
        int GraphicConfiguration::*field;
    } cases[] = {
        {"gamma", 150, 100, &GraphicConfiguration::gamma},
        {"gamma", -5, 0, &GraphicConfiguration::gamma},
        {"volume_master", 101, 100, &GraphicConfiguration::volume_master},
        {"volume_effects", -1, 0, &GraphicConfiguration::volume_effects},
        {"volume_music", 1000, 100, &GraphicConfiguration::volume_music},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // Builds, for the first case, {"gamma": 150, "v_sync": false}.
        TempHome::WriteFile(ConfigPath(), "{\"" + std::string(c.key) + "\": " + std::to_string(c.value) +
                                              ", \"v_sync\": false}");
        ConsoleCapture log;
        const GraphicConfiguration config = Gfx::LoadGfxConfig();
        const std::string text = log.Take();
        EXPECT_EQ(config.*c.field, c.expected);
        EXPECT_FALSE(config.v_sync);
        EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
        EXPECT_NE(text.find("\"" + std::string(c.key) + "\""), std::string::npos) << text;
    }
    // The ends themselves are kept without a word.
    TempHome::WriteFile(ConfigPath(), R"({"gamma": 0, "volume_master": 100})");
    ConsoleCapture log;
    const GraphicConfiguration config = Gfx::LoadGfxConfig();
    EXPECT_EQ(CountOf(log.Take(), "WARNING"), 0);
    EXPECT_EQ(config.gamma, 0);
    EXPECT_EQ(config.volume_master, 100);
}

// Round trip with every field moved off its default, including a language string with non-ASCII
// bytes, followed by checks on the JSON types the file stores.
TEST_F(GraphicConfigurationTest, ASavedConfigurationLoadsBackEqual)
{
    GraphicConfiguration config;
    config.quality = 3;
    config.renderization_scale = 0.5f;
    config.light_quality = 0.3f;
    config.shadow_quality = 0;
    config.ssao_quality = 2;
    config.bloom_enabled = false;
    config.reflections_quality = 3;
    config.water_quality = 0;
    config.gamma = 77;
    config.resolution = glm::ivec2(640, 360);
    config.v_sync = false;
    config.window_mode = 1;
    config.language = "Espa\xC3\xB1ol";
    config.sound_on = false;
    config.volume_master = 0;
    config.volume_effects = 25;
    config.volume_music = 99;

    ASSERT_TRUE(Gfx::SaveGfxConfig(config));
    EXPECT_EQ(Gfx::LoadGfxConfig(), config);
    const Json::Value saved = ParseJson(TempHome::ReadFile(ConfigPath()));
    // 17 keys, one for each field checked in the defaults test; the resolution is written as a
    // two-element array.
    EXPECT_EQ(saved.size(), 17u);
    EXPECT_TRUE(saved["quality"].isUInt());
    EXPECT_TRUE(saved["renderization_scale"].isDouble());
    EXPECT_TRUE(saved["bloom_enabled"].isBool());
    EXPECT_EQ(saved["resolution"], ParseJson("[640, 360]"));
    EXPECT_EQ(saved["language"].asString(), config.language);
}

// A directory at the file's path makes the save fail: SaveGfxConfig returns false, logs a warning
// and leaves the directory in place.
TEST_F(GraphicConfigurationTest, AFailedSaveIsLoggedAndReportedAndKeepsWhatWasThere)
{
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::create_directories(ConfigPath());
    ConsoleCapture log;
    EXPECT_FALSE(Gfx::SaveGfxConfig(GraphicConfiguration()));
    const std::string text = log.Take();
    EXPECT_NE(text.find("WARNING Gfx::SaveGfxConfig: The configuration was not saved"), std::string::npos)
        << text;
    EXPECT_TRUE(std::filesystem::is_directory(ConfigPath()));
}

// Levels 0 to 3 map to fixed rows; level 0 is disabled but still carries values (resolution 2, 8
// steps, 8 samples), and level 7 shows what an index past the table yields for each kind.
TEST_F(GraphicConfigurationTest, QualityTables)
{
    struct Shadow
    {
        unsigned quality;
        bool enabled;
        unsigned resolution;
    } shadows[] = {{0, false, 2}, {1, true, 128}, {2, true, 512}, {3, true, 1024}, {7, true, 128}};
    for (const Shadow& c : shadows)
    {
        // Every SSAO row, including 0 and 7, checks min_radius 0.
        const Gfx::ShadowQualitySettings s = Gfx::getShadowQualitySettings(c.quality);
        EXPECT_EQ(s.enabled, c.enabled) << c.quality;
        EXPECT_EQ(s.resolution, c.resolution) << c.quality;
    }
    struct Reflection
    {
        unsigned quality;
        bool enabled;
        int steps;
    } reflections[] = {{0, false, 8}, {1, true, 25}, {2, true, 50}, {3, true, 100}, {7, true, 0}};
    for (const Reflection& c : reflections)
    {
        const Gfx::ReflectionQualitySettings r = Gfx::getReflectionQualitySettings(c.quality);
        EXPECT_EQ(r.enabled, c.enabled) << c.quality;
        EXPECT_EQ(r.max_steps, c.steps) << c.quality;
    }
    struct AO
    {
        unsigned quality;
        bool enabled;
        int samples;
        float maxRadius, strength;
        int iterations;
        float offset;
    } aos[] = {{0, false, 8, 0, 0, 0, 0},
               {1, true, 16, 50, 2.32f, 3, 1.73f},
               {2, true, 32, 50, 2.32f, 3, 1.73f},
               {3, true, 64, 50, 2.32f, 3, 1.73f},
               {7, true, 0, 0, 0, 0, 0}};
    for (const AO& c : aos)
    {
        const Gfx::SSAOQualitySettings a = Gfx::getSSAOQualitySettings(c.quality);
        EXPECT_EQ(a.enabled, c.enabled) << c.quality;
        EXPECT_EQ(a.sample_count, c.samples) << c.quality;
        EXPECT_EQ(a.min_radius, 0.0f) << c.quality;
        EXPECT_EQ(a.max_radius, c.maxRadius) << c.quality;
        EXPECT_EQ(a.strength, c.strength) << c.quality;
        EXPECT_EQ(a.blur_iterations, c.iterations) << c.quality;
        EXPECT_EQ(a.blur_offset, c.offset) << c.quality;
    }
}

// The graphics system reads the file at start-up and hands the render keys to layer "World" each frame.
class GraphicsHandoverTest : public GraphicConfigurationTest
{
protected:
    // The file has to be written before Graphics starts, because the graphics system reads it at
    // start-up; teardown shuts down in reverse order.
    void SetUp() override
    {
        GraphicConfigurationTest::SetUp();
        TempHome::WriteFile(ConfigPath(), R"({"bloom_enabled": false, "shadow_quality": 2})");
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
    }
    void TearDown() override
    {
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        GraphicConfigurationTest::TearDown();
    }
    static Gfx::Graphics& Graphics() { return ISingleton<Gfx::Graphics>::getInstance(); }
};

// Only the layer named "World" takes the file's bloom_enabled false; "Menu" keeps bloom on, and
// shadow_quality 2 is applied as resolution 512.
TEST_F(GraphicsHandoverTest, TheWorldLayerFollowsTheConfigurationEveryFrame)
{
    EXPECT_FALSE(Graphics().getGfxConfig().bloom_enabled); // read from the file
    std::shared_ptr<Gfx::Layer> world = Memory::MakeShared<Gfx::Layer>();
    world->setName("World");
    Graphics().AddLayer(world);
    std::shared_ptr<Gfx::Layer> menu = Memory::MakeShared<Gfx::Layer>();
    menu->setName("Menu");
    Graphics().AddLayer(menu);
    const unsigned rebuilds = Graphics().getFrameBufferRebuildCount();

    Graphics().RenderScene();
    EXPECT_FALSE(world->isBloomEnabled());
    EXPECT_TRUE(menu->isBloomEnabled()); // only "World" takes the configuration
    EXPECT_EQ(Graphics().getAppliedShadowResolution(), 512u);
    // The first frame differs from the remembered light quality and scale: the buffers are rebuilt.
    EXPECT_GT(Graphics().getFrameBufferRebuildCount(), rebuilds);

    // Unchanged settings re-create nothing; a changed light quality rebuilds once.
    const unsigned afterFirst = Graphics().getFrameBufferRebuildCount();
    // A second frame with unchanged settings must not rebuild the frame buffers.
    Graphics().RenderScene();
    EXPECT_EQ(Graphics().getFrameBufferRebuildCount(), afterFirst);
    // Three changes made before one frame: the light quality rebuilds the buffers once across the
    // next two frames, shadow_quality 0 is applied as resolution 2 from the table's disabled row,
    // and bloom reaches the World layer.
    Graphics().getGfxConfig().light_quality = 0.5f;
    Graphics().getGfxConfig().shadow_quality = 0;
    Graphics().getGfxConfig().bloom_enabled = true;
    Graphics().RenderScene();
    Graphics().RenderScene();
    EXPECT_EQ(Graphics().getFrameBufferRebuildCount(), afterFirst + 1);
    EXPECT_EQ(Graphics().getAppliedShadowResolution(), 2u);
    EXPECT_TRUE(world->isBloomEnabled());
}

// Without a "World" layer both frames skip the handover, warning only once, and the applied shadow
// resolution stays 0 because nothing was ever applied.
TEST_F(GraphicsHandoverTest, WithoutAWorldLayerTheHandoverIsSkippedWithOneWarning)
{
    Graphics().CreateLayer("Menu");
    ConsoleCapture log;
    Graphics().RenderScene();
    Graphics().RenderScene();
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
    EXPECT_NE(text.find("WARNING Gfx::Graphics::UpdateGraphicsConfig: No layer 'World'"), std::string::npos);
    EXPECT_EQ(Graphics().getAppliedShadowResolution(), 0u);
}

} // namespace
