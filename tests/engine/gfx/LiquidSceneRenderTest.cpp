// Water, lava and reflection probes on a 640 x 360 window of a 640 x 360 virtual desktop: a pool of
// water (2 x 3 tiles) in front of a crate under the sky box, a lava slab, a mirror ball and two
// reflection probes, one of them the child of a moved entity. Whole frames are read from the window's
// back buffer before the swap (colour correction off); every frame must leave OpenGL without an error.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <json/value.h>

#include "app/Scene.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/LavaRenderer.h"
#include "gfx/Layer.h"
#include "gfx/LiquidRenderer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/Texture.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/LiquidLogicCmp.h"
#include "gfx/lighting/ReflectionMapCmp.h"
#include "gfx/lighting/ReflectionSystem.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"
#include "world/Space.h"

#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/RenderSceneTest.h"

namespace
{

constexpr int scWidth = 640;
constexpr int scHeight = 360;

class LiquidSceneRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        MakeDataFolder("liquid", "gfx_scenes/liquids");
        mFolder->Copy(TempDataFolder::GameData("textures"), "textures",
                      std::filesystem::copy_options::recursive);
    }
    // Starts the engine with that reflections quality and runs one frame.
    void Start(unsigned reflectionsQuality)
    {
        Json::Value settings;
        settings["light_quality"] = 1.0;
        settings["reflections_quality"] = reflectionsQuality;
        EngineHarness::UseLevelRunSettings(settings);
        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mGrabber = std::make_unique<WholeFrameReader>(scWidth, scHeight);
        ASSERT_EQ(mEngine->RunFrames(1), 1u); // the scene's layers and cameras exist from here
        Frames(1);
    }
    void TearDown() override
    {
        mGrabber.reset();
        RenderSceneTest::TearDown();
    }

    void Frames(unsigned count)
    {
        mGrabber->errors.clear();
        World()->getColorCorrection().getEnable() = false;
        SceneCamera()->setTargetPos(glm::vec3(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(mEngine->RunFrames(count), count);
        EXPECT_TRUE(mGrabber->NoGlErrors());
    }

    static std::shared_ptr<Gfx::LiquidRenderer> Liquids()
    {
        return std::dynamic_pointer_cast<Gfx::LiquidRenderer>(World()->getRenderer("LiquidRenderer"));
    }
    static Gfx::ReflectionSystem& Reflections() { return World()->getLightingSystem().getReflectionSystem(); }
    std::shared_ptr<Space> Pool() const { return mEngine->getScene()->getSpace("pool"); }

    // The frame's pixels over a grid of points of the water (x -6..6, z -4..4 at y 0).
    std::vector<Pixel> WaterPixels() const
    {
        std::vector<Pixel> pixels;
        for (float x = -6.0f; x <= 6.0f; x += 1.0f)
            for (float z = -4.0f; z <= 4.0f; z += 1.0f)
            {
                const glm::ivec2 at = ScreenOf(glm::vec3(x, 0.0f, z));
                pixels.push_back(mGrabber->at(at.x, at.y));
            }
        return pixels;
    }
    static Pixel Mean(const std::vector<Pixel>& pixels)
    {
        Pixel mean;
        for (const Pixel& p : pixels)
        {
            mean.r += p.r;
            mean.g += p.g;
            mean.b += p.b;
        }
        const int n = int(pixels.size());
        return {mean.r / n, mean.g / n, mean.b / n};
    }
    static int Difference(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
    {
        int sum = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
        return sum;
    }
    // The value of an int uniform as last set on a program.
    static GLint UniformInt(const char* program, const char* name)
    {
        Gfx::OGLProgram* found = ResourceWrapper<Gfx::OGLProgram>(program, false).get();
        if (found == nullptr)
            return -1000;
        GLint value = -1000;
        glGetUniformiv(found->getHandle(), found->getUniformLocation(name), &value);
        return value;
    }
    static GLint UniformInt(const char* program, GLint location)
    {
        Gfx::OGLProgram* found = ResourceWrapper<Gfx::OGLProgram>(program, false).get();
        GLint value = -1000;
        if (found)
            glGetUniformiv(found->getHandle(), location, &value);
        return value;
    }

    std::unique_ptr<WholeFrameReader> mGrabber;
};

TEST_F(LiquidSceneRenderTest, WaterMovesAndIsBluishAgainstTheSky)
{
    Start(3);
    ASSERT_TRUE(Liquids());
    ASSERT_EQ(Liquids()->getRenderableCount(), 1u);
    const std::vector<Pixel> first = WaterPixels();
    EXPECT_EQ(Liquids()->getLastDrawnCount(), 1u);
    Frames(29);
    const std::vector<Pixel> later = WaterPixels();

    const auto liquid = mEngine->FindByName("water")->getComponent<LiquidLogicCmp>();
    EXPECT_NEAR(liquid->getTime(), 3.0f * 0.016f * float(mEngine->getFrameCount()), 0.1f)
        << "the surface waves once a frame";
    const int changed = Difference(first, later);
    EXPECT_GT(changed, int(first.size()) * 3) << "the waves and the scrolling normals move the surface";

    const Pixel water = Mean(later);
    EXPECT_GT(water.b, water.r + 20) << "water " << water.r << " " << water.g << " " << water.b;
    EXPECT_GE(water.b, water.g);
    // The sky at the top of the window is another colour than the water.
    const Pixel sky = mGrabber->at(scWidth / 2, scHeight - 4);
    EXPECT_GT(std::abs(sky.r - water.r) + std::abs(sky.g - water.g) + std::abs(sky.b - water.b), 60)
        << "sky " << sky.r << " " << sky.g << " " << sky.b;
}

TEST_F(LiquidSceneRenderTest, TwoByThreeTilesAreOneInstancedDraw)
{
    Start(0);
    const std::shared_ptr<Entity> water = mEngine->FindByName("water");
    ASSERT_TRUE(water);
    const std::shared_ptr<LiquidLogicCmp> liquid = water->getComponent<LiquidLogicCmp>();
    ASSERT_TRUE(liquid);
    EXPECT_EQ(liquid->tiles, glm::ivec2(2, 3));
    EXPECT_NE(liquid->getMesh().getVAO(), 0u);
    EXPECT_EQ(liquid->getMesh().mIndexCount, 5400u);

    Gfx::OGLProgram* program = Liquids()->getProgram();
    ASSERT_NE(program, nullptr);
    const unsigned before = Graphics().getDrawCallCount();
    liquid->SetUniforms(*program, *SceneCamera());
    EXPECT_EQ(Graphics().getDrawCallCount(), before + 1) << "all six tiles in one draw";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Centres of the tiles: x 8 / 2 = +-4 around 0, z -10/3, 0, 10/3 (the surface does not spin here).
    const std::vector<glm::mat4> tiles = liquid->ComputeTileMatrices(glm::mat4(1.0f));
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_NEAR(tiles[0][3].x, -4.0f, 1e-4f);
    EXPECT_NEAR(tiles[0][3].z, -10.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(tiles[5][3].x, 4.0f, 1e-4f);
    EXPECT_NEAR(tiles[5][3].z, 10.0f / 3.0f, 1e-4f);
}

// More tiles than the water program's matrix array holds are drawn as fewer, larger tiles over the same
// area, with one warning however many frames draw them.
TEST_F(LiquidSceneRenderTest, TooManyTilesAreClampedToTheProgramsArrayWithOneWarning)
{
    Start(0);
    const std::shared_ptr<LiquidLogicCmp> liquid =
        mEngine->FindByName("water")->getComponent<LiquidLogicCmp>();
    ASSERT_TRUE(liquid);
    liquid->tiles = glm::ivec2(40, 30);
    Frames(3);
    EXPECT_EQ(Liquids()->getLastDrawnCount(), 1u);
    EXPECT_EQ(liquid->getDrawnTiles(), glm::ivec2(14, 10));
    EXPECT_EQ(liquid->ComputeTileMatrices(glm::mat4(1.0f)).size(), 140u);
    const std::string log = mEngine->LogSinceStart();
    EXPECT_EQ(CountOf(log,
                      "WARNING LiquidLogicCmp::SetUniforms: The liquid surface of entity \"water\" has "
                      "40 x 30 tiles, more than the 150 the water program holds; it is drawn with 14 x 10."),
              1)
        << log;
}

// Every directional light's range reaches the water, also one whose range starts where it ends: the slot
// must not keep the range sent there before.
TEST_F(LiquidSceneRenderTest, EveryLightSendsItsRangeToTheWater)
{
    Start(0);
    const std::shared_ptr<DirectionLightCmp> sun =
        mEngine->FindByName("sun")->getComponent<DirectionLightCmp>();
    ASSERT_TRUE(sun);
    const auto range = []()
    {
        GLfloat value = -1.0f;
        if (Gfx::OGLProgram* water = ResourceWrapper<Gfx::OGLProgram>("water_shader.prog", false).get())
            glGetUniformfv(water->getHandle(), 51, &value);
        return value;
    };
    sun->attenuation.setMinDistance(0.0f);
    sun->attenuation.setMaxDistance(100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(range(), 10000.0f);
    sun->attenuation.setMinDistance(120.0f);
    sun->attenuation.setMaxDistance(120.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(range(), 14400.0f);
}

TEST_F(LiquidSceneRenderTest, ReflectionsQualityPicksTheSubroutineAndTheSteps)
{
    struct Case
    {
        unsigned quality;
        bool reflections;
        int steps;
    };
    // 7 is no quality the configuration knows: reflections with 0 steps, which must still draw water.
    const Case cases[] = {{0, false, 8}, {3, true, 100}, {7, true, 0}};
    std::vector<std::vector<Pixel>> frames;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        Start(c.quality);
        Frames(1);
        EXPECT_EQ(Liquids()->reflections, c.reflections);
        EXPECT_EQ(Liquids()->max_steps, c.steps);
        EXPECT_EQ(UniformInt("water_shader.prog", "max_steps"), c.steps);
        frames.push_back(WaterPixels());
        const Pixel water = Mean(frames.back());
        EXPECT_GT(water.b, 30) << "no black water";
        mGrabber.reset();
        mEngine.reset();
    }
    // Screen-space reflections show the crate in the water; with 0 steps the sky is reflected as at 0.
    EXPECT_GT(Difference(frames[0], frames[1]), 200);
    EXPECT_LT(Difference(frames[0], frames[2]), Difference(frames[0], frames[1]) / 4);
}

TEST_F(LiquidSceneRenderTest, LavaPulsesFromZeroToPointSixAndBackEveryFourSeconds)
{
    Start(0);
    const auto world = std::dynamic_pointer_cast<Gfx::LavaRenderer>(World()->getRenderer("LavaRenderer"));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->getRenderableCount(), 1u);
    EXPECT_TRUE(world->isAnimationSetUp());

    // A second lava renderer on the same layer sets its own key frames up and starts from 0; each Render
    // advances it by the fixed 16 ms step.
    auto second = std::make_shared<Gfx::LavaRenderer>("SecondLava");
    World()->AddRenderer(second);
    second->setProgram("lava_shader.prog");
    second->setLit(true);
    EXPECT_FLOAT_EQ(second->getLavaValue(), 0.0f);
    second->RegisterRenderable(mEngine->FindByName("lava")->getComponent<RenderableCmp>());
    EXPECT_FALSE(second->isAnimationSetUp());
    struct Sample
    {
        unsigned renders;
        float value;
    };
    // In all 62 x 16 ms = 0.992 s (about halfway up the smooth step: 0.3), 125 = 2 s, 250 = 4 s, 375 = 6 s.
    const Sample samples[] = {{1, 0.0f}, {61, 0.296f}, {63, 0.6f}, {125, 0.0f}, {125, 0.6f}};
    unsigned total = 0;
    for (const Sample& sample : samples)
    {
        for (unsigned i = 0; i < sample.renders; ++i)
            second->Render();
        total += sample.renders;
        EXPECT_NEAR(second->getLavaValue(), sample.value, 0.01f) << "after " << total << " renders";
    }
    EXPECT_TRUE(second->isAnimationSetUp());
    EXPECT_EQ(second->getTimeAnimation().frames.size(), 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A model that does not resolve is refused; the last renderable of a model leaves an empty group.
    auto unknown = Memory::MakeShared<RenderableCmp>();
    Json::Value document;
    document["model_name"] = "no_such_model";
    unknown->Load(document);
    second->RegisterRenderable(unknown);
    EXPECT_EQ(second->getGroupMap().size(), 1u);
    EXPECT_NE(mEngine->LogSinceStart().find("The renderable has an invalid model."), std::string::npos);
    second->UnregisterRenderable(mEngine->FindByName("lava")->getComponent<RenderableCmp>());
    EXPECT_EQ(second->getRenderableCount(), 0u);
    EXPECT_EQ(second->getGroupMap().size(), 1u);
    second->Render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LiquidSceneRenderTest, TwoProbesBakeTwelveLayersAtEverySceneStart)
{
    Start(0);
    Gfx::ReflectionSystem& reflections = Reflections();
    ASSERT_EQ(reflections.getMaps().size(), 2u);
    EXPECT_TRUE(reflections.isBaked());
    EXPECT_EQ(reflections.getBakeCount(), 1u);
    // The child probe bakes from its world position.
    ASSERT_EQ(reflections.getPositions().size(), 2u);
    EXPECT_EQ(reflections.getPositions()[0], glm::vec3(-4.0f, 2.0f, 0.0f));
    EXPECT_EQ(reflections.getPositions()[1], glm::vec3(4.0f, 2.0f, 0.0f));

    const auto layers = []()
    {
        const Gfx::Texture* array = Graphics().getFrameBuffers().mReflectionBuffer.getColorTexture(0);
        if (array == nullptr)
            return -1;
        Gfx::Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, array->getHandle());
        GLint depth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_TEXTURE_DEPTH, &depth);
        Gfx::Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, 0);
        return int(depth);
    };
    EXPECT_EQ(layers(), 12);
    EXPECT_EQ(UniformInt("merge_lighting.prog", 100), 2) << "the merge samples both probes";
    // The bake gave the layer its camera and its window-sized buffers back.
    EXPECT_EQ(World()->FindCamera(), std::static_pointer_cast<::Camera>(SceneCamera()));
    EXPECT_EQ(Graphics().getFrameBuffers().mSceneBuffer.getSize(), glm::ivec2(scWidth, scHeight));

    mEngine->app().RestartScene();
    Frames(2);
    EXPECT_EQ(Reflections().getBakeCount(), 2u);
    EXPECT_TRUE(Reflections().isBaked());
    EXPECT_EQ(Reflections().getMaps().size(), 2u) << "the old probes left, the new ones came";
    EXPECT_EQ(layers(), 12);
}

TEST_F(LiquidSceneRenderTest, ProbesAddedOrRemovedAfterTheBake)
{
    Start(0);
    // A probe added after the bake has no layers yet: the merge still gets the two baked ones only.
    std::shared_ptr<Entity> late = Pool()->InstantiateArchetype("probe.arche", glm::vec3(0.0f, 3.0f, 0.0f));
    ASSERT_TRUE(late);
    EXPECT_EQ(Reflections().getMaps().size(), 3u);
    EXPECT_TRUE(Reflections().isBaked());
    Frames(1);
    EXPECT_EQ(UniformInt("merge_lighting.prog", 100), 2);

    // Removing a probe clears the baked flag; the merge then uses no map.
    mEngine->FindByName("probe_a")->Destroy();
    Frames(1);
    EXPECT_EQ(Reflections().getMaps().size(), 2u);
    EXPECT_FALSE(Reflections().isBaked());
    Frames(1);
    EXPECT_EQ(UniformInt("merge_lighting.prog", 100), 0);
}

TEST_F(LiquidSceneRenderTest, SurfaceWithoutItsLogicIsSkippedWithOneWarning)
{
    Start(0);
    std::shared_ptr<Entity> bare = Pool()->InstantiateArchetype("root.arche", glm::vec3(0.0f, 1.0f, 0.0f));
    bare->setName("bare_water");
    auto renderable = Memory::MakeShared<RenderableCmp>();
    Json::Value document;
    document["model_name"] = "water";
    document["renderer_name"] = "LiquidRenderer";
    renderable->Load(document);
    bare->AddComponent(renderable);
    ASSERT_EQ(Liquids()->getRenderableCount(), 2u);

    Frames(3);
    EXPECT_EQ(Liquids()->getLastDrawnCount(), 1u) << "the pool is drawn, the bare surface is not";
    const std::string log = mEngine->LogSinceStart();
    const std::string warning = "\"bare_water\" has no LiquidLogicCmp";
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "one warning, not one per frame";

    // An invisible surface is not drawn either; unregistering twice warns the second time.
    mEngine->FindByName("water")->getComponent<RenderableCmp>()->setVisible(false);
    Frames(1);
    EXPECT_EQ(Liquids()->getLastDrawnCount(), 0u);
    Liquids()->UnregisterRenderable(renderable);
    Liquids()->UnregisterRenderable(renderable);
    EXPECT_NE(mEngine->LogSinceStart().find("Trying to unregister a renderable that is not registered. "
                                            "Entity name is \"bare_water\"."),
              std::string::npos);
    EXPECT_EQ(Liquids()->getRenderableCount(), 1u);
}

} // namespace
