// The lit demo room on a 640 x 360 window of a 640 x 360 virtual desktop: a floor and crates through the
// instanced renderer, a statue through the deferred renderer, an unlit sign and a sprite, lit by a red
// point light, a white spot light and a sun. Pixels are read from the window's back buffer just before
// the swap (colour correction off, so the pixels are the scene image); every frame must leave OpenGL
// without an error.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/Scene.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/InstancedRenderer.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/SpotLightCmp.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"
#include "world/Space.h"

#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/RenderSceneTest.h"

namespace
{

class LitSceneRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings(ParseJson(R"({ "light_quality": 1.0 })"));
        MakeDataFolder("lit", "gfx_scenes/lit_room");

        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mReader = std::make_unique<PointReader>();
        ASSERT_EQ(mEngine->RunFrames(1), 1u); // the scene's layers, cameras, renderables and lights exist
        Graphics().isSkyboxEnabled() = false;
        SceneCamera()->setTargetPos(glm::vec3(0.0f));
    }
    void TearDown() override
    {
        mReader.reset();
        RenderSceneTest::TearDown();
    }

    std::shared_ptr<Space> Room() const { return mEngine->getScene()->getSpace("room"); }

    // Frames with colour correction off; each must end without an OpenGL error. Returns the pixels of the
    // last frame at the given world points.
    std::vector<Pixel> RunFrames(unsigned count, const std::vector<glm::vec3>& at = {})
    {
        return RunFramesAt(*mReader, count, at);
    }

    // A new entity of the room at the position (from the fixture's empty archetype), named.
    std::shared_ptr<Entity> NewEntity(const std::string& name, const glm::vec3& position)
    {
        std::shared_ptr<Entity> entity = Room()->InstantiateArchetype("root.arche", position);
        entity->setName(name);
        return entity;
    }
    std::shared_ptr<PointLightCmp> AddPointLight(const std::string& name, const glm::vec3& position,
                                                 float range)
    {
        std::shared_ptr<Entity> entity = NewEntity(name, position);
        auto light = Memory::MakeShared<PointLightCmp>();
        Json::Value document;
        document["layer_name"] = "World";
        document["diffuse_color"].append(0.2);
        document["attenuation"]["max_distance"] = range;
        light->Load(document);
        entity->AddComponent(light);
        return light;
    }

    template <typename T> static bool Holds(const std::vector<std::shared_ptr<T>>& list, const T* light)
    {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == light; });
    }

    std::unique_ptr<PointReader> mReader;
};

// World points of the room: the floor under the red light, the floor under the spot light, the sign, the
// sprite and the statue's front.
const glm::vec3 scUnderRed(-6.0f, 0.0f, 3.0f);
const glm::vec3 scUnderSpot(6.0f, 0.0f, 3.0f);
const glm::vec3 scSign(4.0f, 3.0f, 0.01f);
const glm::vec3 scSprite(-4.0f, 3.5f, 0.0f);
const glm::vec3 scStatue(0.0f, 1.0f, -1.0f);

TEST_F(LitSceneRenderTest, TheDemoRoomIsLitByItsThreeLights)
{
    const std::vector<Pixel> lit = RunFrames(3, {scUnderRed, scUnderSpot, scSign, scSprite, scStatue});
    ASSERT_EQ(Lighting().getPointLights().size(), 1u);
    ASSERT_EQ(Lighting().getSpotLights().size(), 1u);
    ASSERT_EQ(Lighting().getDirectionalLights().size(), 1u);
    // The sun's range comes from the space's property override.
    EXPECT_FLOAT_EQ(Lighting().getDirectionalLights()[0]->getAttenuation().getMaxDistance(), 1000.0f);
    ASSERT_EQ(lit.size(), 5u);
    SCOPED_TRACE(testing::Message() << "red " << lit[0] << " spot " << lit[1] << " sign " << lit[2]
                                    << " sprite " << lit[3] << " statue " << lit[4]);
    // Only the red light (and the faint sun) reaches the floor under it.
    EXPECT_GT(lit[0].r, 2 * lit[0].g);
    EXPECT_GT(lit[0].r, 2 * lit[0].b);
    EXPECT_GT(lit[0].r, 100);
    // The white spot light: a bright, grey floor.
    EXPECT_GT(lit[1].sum(), 3 * 120);
    EXPECT_NEAR(lit[1].r, lit[1].b, 12);
    // The unlit sign shows its albedo (0.2, 0.9, 0.3); the sprite its colour (0.9, 0.2, 0.9).
    EXPECT_NEAR(lit[2].r, 51, 8);
    EXPECT_NEAR(lit[2].g, 230, 8);
    EXPECT_NEAR(lit[2].b, 77, 8);
    EXPECT_NEAR(lit[3].r, 230, 8);
    EXPECT_NEAR(lit[3].g, 51, 8);
    EXPECT_NEAR(lit[3].b, 230, 8);
    // The statue, drawn by the deferred renderer, is lit.
    EXPECT_GT(lit[4].sum(), 30);

    // The point and spot lights moved far out of reach: the same faces darken, the red is gone.
    NewEntity("unused", glm::vec3(0.0f)); // an entity without components changes nothing
    mEngine->FindByName("red_light")->getTransform().getTranlation() = glm::vec3(-100.0f, 1.0f, 3.0f);
    mEngine->FindByName("spot_light")->getTransform().getTranlation() = glm::vec3(100.0f, 6.0f, 3.0f);
    const std::vector<Pixel> dark = RunFrames(3, {scUnderRed, scUnderSpot});
    SCOPED_TRACE(testing::Message() << "red " << dark[0] << " spot " << dark[1]);
    EXPECT_LT(dark[0].r + 40, lit[0].r);
    EXPECT_NEAR(dark[0].r, dark[0].g, 10);
    EXPECT_LT(dark[1].sum() + 150, lit[1].sum());
}

TEST_F(LitSceneRenderTest, TheUnlitPathShowsTheAlbedo)
{
    Graphics().setLightingOn(false);
    const std::vector<Pixel> unlit = RunFrames(2, {scUnderRed, scUnderSpot, glm::vec3(-2.0f, 1.0f, 1.5f)});
    Graphics().setLightingOn(true);
    // The floor's albedo is 0.8 grey wherever it is, the crate's (0.7, 0.5, 0.3).
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(unlit[i].r, 204, 6) << unlit[i];
        EXPECT_NEAR(unlit[i].g, 204, 6) << unlit[i];
        EXPECT_NEAR(unlit[i].b, 204, 6) << unlit[i];
    }
    EXPECT_NEAR(unlit[2].r, 178, 6) << unlit[2];
    EXPECT_NEAR(unlit[2].g, 128, 6) << unlit[2];
    EXPECT_NEAR(unlit[2].b, 77, 6) << unlit[2];
    EXPECT_EQ(Lighting().getLastPasses().size(), 0u);
}

TEST_F(LitSceneRenderTest, A151CratesOfOneModelMakeTwoInstancedDraws)
{
    // 149 more crates on a grid in front of the camera: 151 with the room's two.
    for (int i = 0; i < 149; ++i)
        Room()->InstantiateArchetype("crate.arche",
                                     glm::vec3(-7.0f + float(i % 15), 0.2f, 4.0f - float(i / 15)));
    RunFrames(1);
    const auto instanced =
        std::dynamic_pointer_cast<Gfx::InstancedRenderer>(World()->getRenderer("InstancedRenderer"));
    ASSERT_TRUE(instanced);
    // "crate" sorts before "floor": its two draws come first, then the floor's one.
    EXPECT_EQ(instanced->getLastDrawSizes(), (std::vector<std::uint32_t>{150, 1, 1}));
    const Gfx::RenderableCmpGroup& crates = instanced->getGroupMap().at("crate");
    EXPECT_EQ(crates.getPools().getPools().size(), 2u);

    // An invisible crate keeps its registration: no slot, the dummy matrix, one instance fewer.
    const std::shared_ptr<RenderableCmp> hidden =
        mEngine->FindByName("crate_a")->getComponent<RenderableCmp>();
    hidden->setVisible(false);
    RunFrames(1);
    EXPECT_EQ(crates.size(), 151u);
    EXPECT_EQ(hidden->getRegisteredRenderer(), instanced);
    EXPECT_EQ(hidden->getRenderMatrixSlot(), &RenderableCmp::mDummyMatrix);
    EXPECT_EQ(instanced->getLastDrawSizes(), (std::vector<std::uint32_t>{150, 1}));
    hidden->setVisible(true);
    RunFrames(1);
    EXPECT_EQ(instanced->getLastDrawSizes(), (std::vector<std::uint32_t>{150, 1, 1}));
}

TEST_F(LitSceneRenderTest, SixteenPointLightsMakeTwoLightingPassesAndSendEveryAttenuationBlock)
{
    // 15 more point lights over the floor in view: 16 with the red one.
    std::vector<std::shared_ptr<PointLightCmp>> lights;
    for (int i = 0; i < 15; ++i)
        lights.push_back(
            AddPointLight("lamp" + std::to_string(i), glm::vec3(-7.0f + float(i), 1.0f, 2.0f), 3.0f));
    // The last one's fall-off starts at its range: its block must still replace slot 0's values.
    lights.back()->getAttenuation().setMinDistance(3.0f);
    RunFrames(1);
    ASSERT_EQ(Lighting().getPointLights().size(), 16u);
    const std::vector<Gfx::LightingSystem::PassCounts>& passes = Lighting().getLastPasses();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].points, 15);
    EXPECT_EQ(passes[0].spots, 1);
    EXPECT_EQ(passes[0].directionals, 1);
    EXPECT_EQ(passes[1].points, 1);
    EXPECT_EQ(passes[1].spots, 0);
    EXPECT_EQ(passes[1].directionals, 0);

    // Read back from the program: the second pass's count and slot 0's attenuation block.
    const GLuint program = Lighting().getLightingProgram()->getHandle();
    GLint count = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "num_pointlights"), &count);
    EXPECT_EQ(count, 1);
    const PointLightCmp* last = Lighting().getPointLights()[15].get();
    GLfloat block[2] = {};
    glGetUniformfv(program, 13, &block[0]);
    glGetUniformfv(program, 14, &block[1]);
    EXPECT_FLOAT_EQ(block[0], last->getAttenuation().getMinDistanceSq());
    EXPECT_FLOAT_EQ(block[1], last->getAttenuation().getMaxDistanceSq());
}

TEST_F(LitSceneRenderTest, ASecondPassOfPointLightsLightsEverythingItsLightsReach)
{
    // 15 faint lights along the back fill the first pass with the red one; the bright light under test and
    // the last faint one make the second pass, which only draws the screen area their reach covers.
    for (int i = 0; i < 15; ++i)
        AddPointLight("lamp" + std::to_string(i), glm::vec3(-7.0f + float(i), 1.0f, -4.0f), 1.0f);
    RunFrames(1);
    for (const glm::vec3 at : {glm::vec3(5.0f, 1.0f, 3.0f), glm::vec3(-9.0f, 1.0f, 5.0f)})
    {
        SCOPED_TRACE(testing::Message() << "light at " << at.x << ", " << at.z);
        const std::shared_ptr<PointLightCmp> light = AddPointLight("tested", at, 3.0f);
        light->diffuse_intensity = 4.0f;
        const glm::vec3 floor(at.x, 0.0f, at.z);
        const glm::vec3 edge(at.x + 2.5f, 0.0f, at.z);
        const glm::vec3 away(0.0f, 0.0f, 6.0f);
        const std::vector<Pixel> lit = RunFrames(2, {floor, edge, away});
        ASSERT_EQ(Lighting().getLastPasses().size(), 2u);
        ASSERT_EQ(Lighting().getPointLights().back(), light) << "the light is drawn in the second pass";
        light->setActive(false);
        const std::vector<Pixel> dark = RunFrames(2, {floor, edge, away});
        ASSERT_EQ(lit.size(), 3u);
        ASSERT_EQ(dark.size(), 3u);
        EXPECT_GT(lit[0].sum(), dark[0].sum() + 60) << "under the light";
        EXPECT_GT(lit[1].sum(), dark[1].sum()) << "near the edge of its reach";
        EXPECT_EQ(lit[2].sum(), dark[2].sum()) << "out of its reach";
        light->getOwner()->Destroy();
        RunFrames(1);
    }
}

TEST_F(LitSceneRenderTest, HiddenLightsAreCulledAndComeBackWithCullingOff)
{
    // A wall in front of the back of the room, and a small light behind it.
    std::shared_ptr<Entity> wall = NewEntity("wall", glm::vec3(0.0f, 1.0f, -10.0f));
    wall->getTransform().getScale() = glm::vec3(12.0f, 6.0f, 1.0f);
    auto wallRenderable = Memory::MakeShared<RenderableCmp>();
    Json::Value document;
    document["model_name"] = "wall";
    wallRenderable->Load(document);
    wall->AddComponent(wallRenderable);

    const auto behindWall = AddPointLight("behind_wall", glm::vec3(0.0f, 1.0f, -13.0f), 1.5f);
    const auto behindCamera = AddPointLight("behind_camera", glm::vec3(0.0f, 6.0f, 64.0f), 3.0f);
    const auto aroundCamera = AddPointLight("around_camera", glm::vec3(0.0f, 6.0f, 15.0f), 3.0f);
    // A sun behind the camera without any range is never culled.
    std::shared_ptr<Entity> sunEntity = NewEntity("low_sun", glm::vec3(0.0f, 6.0f, 64.0f));
    auto sun = Memory::MakeShared<DirectionLightCmp>();
    Json::Value sunDocument;
    sunDocument["layer_name"] = "World";
    sun->Load(sunDocument);
    sunEntity->AddComponent(sun);

    // The room has no other layer: the G-buffer keeps World's depth after the frame, for the queries below.
    RunFrames(2);
    const Gfx::LightingSystem& lighting = Lighting();
    const Frustum& frustum = SceneCamera()->getFrustum();
    EXPECT_TRUE(frustum.isOutside(behindCamera->getRangeCube()));
    EXPECT_FALSE(frustum.isOutside(behindWall->getRangeCube())) << "only the occlusion query hides it";
    EXPECT_TRUE(Holds(Lighting().getCulledPointLights(), behindCamera.get()));
    EXPECT_TRUE(Holds(Lighting().getCulledPointLights(), behindWall.get()));
    EXPECT_TRUE(Holds(Lighting().getPointLights(), aroundCamera.get()));
    EXPECT_TRUE(Holds(Lighting().getDirectionalLights(), sun.get()));
    EXPECT_EQ(lighting.getLastPasses().size(), 2u); // two suns, one pass each

    // The occlusion query on its own: the box behind the wall is hidden, the one around the red light not.
    Gfx::OcclusionQuery& query = World()->getOcclusionQuery();
    EXPECT_FALSE(
        query.AnySamplesPassed(Transform3D(glm::vec3(0, 1, -13), glm::vec3(3.0f), glm::quat(1, 0, 0, 0))));
    EXPECT_TRUE(
        query.AnySamplesPassed(Transform3D(glm::vec3(-6, 1, 3), glm::vec3(8.0f), glm::quat(1, 0, 0, 0))));
    EXPECT_FALSE(
        query.AnySamplesPassed(Transform3D(glm::vec3(-6, 1, 3), glm::vec3(0.0f), glm::quat(1, 0, 0, 0))));

    // With light culling off every active light is drawn again; an inactive one is not.
    Graphics().getLightCullingEnabled() = false;
    aroundCamera->setActive(false);
    RunFrames(1);
    Graphics().getLightCullingEnabled() = true;
    EXPECT_TRUE(Holds(Lighting().getPointLights(), behindCamera.get()));
    EXPECT_TRUE(Holds(Lighting().getPointLights(), behindWall.get()));
    EXPECT_TRUE(Holds(Lighting().getCulledPointLights(), aroundCamera.get()));
    EXPECT_EQ(Lighting().getCulledPointLights().size(), 1u);
}

TEST_F(LitSceneRenderTest, BadRegistrationsAreSkippedWithOneWarningEach)
{
    ConsoleCapture log;
    const struct
    {
        const char* name;
        const char* key;
        const char* value;
        const char* warning;
    } cases[] = {
        {"ghost", "model_name", "no_such_model",
         "WARNING Gfx::InstancedRenderer::RegisterRenderable: The renderable has an invalid model. Entity "
         "name is "
         "\"ghost\"."},
        {"lost", "layer_name", "Nowhere", "WARNING Gfx::Graphics::getLayer"},
        {"stray", "renderer_name", "NoSuchRenderer",
         "WARNING Gfx::Layer::getRenderer: Renderer 'NoSuchRenderer' not found."},
    };
    std::vector<std::shared_ptr<Entity>> entities;
    const unsigned before = World()->getRenderableCount();
    for (const auto& c : cases)
    {
        std::shared_ptr<Entity> entity = NewEntity(c.name, glm::vec3(0.0f, 1.0f, 0.0f));
        auto renderable = Memory::MakeShared<RenderableCmp>();
        Json::Value document;
        if (std::string(c.key) != "model_name")
            document["model_name"] = "crate";
        document[c.key] = c.value;
        renderable->Load(document);
        entity->AddComponent(renderable);
        EXPECT_FALSE(renderable->getRegisteredRenderer()) << c.name;
        entities.push_back(entity);
    }
    // A light of a layer that does not exist.
    std::shared_ptr<Entity> lamp = NewEntity("lamp", glm::vec3(0.0f));
    auto light = Memory::MakeShared<PointLightCmp>();
    Json::Value lightDocument;
    lightDocument["layer_name"] = "Nowhere";
    light->Load(lightDocument);
    lamp->AddComponent(light);
    EXPECT_FALSE(light->isRegistered());
    entities.push_back(lamp);

    EXPECT_EQ(World()->getRenderableCount(), before);
    RunFrames(1);
    for (const std::shared_ptr<Entity>& entity : entities)
        entity->Destroy();
    RunFrames(2);
    const std::string text = log.Take();
    for (const auto& c : cases)
        EXPECT_EQ(CountOf(text, c.warning), c.key == std::string("layer_name") ? 2 : 1) << c.name << "\n"
                                                                                        << text;
    EXPECT_EQ(CountOf(text, "WARNING Gfx::InstancedRenderer::UnregisterRenderable"), 0) << text;
    // The unknown model's own look-up, the bad model, the two layers (renderable and light), the renderer.
    EXPECT_EQ(CountOf(text, "WARNING"), 5) << text;
}

} // namespace
