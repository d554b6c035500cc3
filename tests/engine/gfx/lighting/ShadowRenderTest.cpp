// Shadows in a yard on a 640 x 360 window: a large floor, four blocks held up over it, a point light, a
// spot light and a cascaded sun, one block for each light (the sun has a near and a far one). Pixels are
// read from the window's back buffer just before the swap (colour correction off); every frame must
// leave OpenGL without an error. Shadow quality 1 (128-texel maps) keeps llvmpipe quick.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/Texture.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/ReflectionMapCmp.h"
#include "gfx/lighting/ReflectionSystem.h"
#include "gfx/lighting/ShadowSystem.h"
#include "gfx/lighting/StaticShadowSystem.h"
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

GLint IntUniform(GLuint program, const char* name)
{
    GLint value = -1000;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

class ShadowRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings(ParseJson(R"({ "shadow_quality": 1, "light_quality": 1.0 })"));
        MakeDataFolder("shadows", "gfx_scenes/shadows");

        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mReader = std::make_unique<PointReader>();
        ASSERT_EQ(mEngine->RunFrames(1), 1u);
        Graphics().isSkyboxEnabled() = false;
        SceneCamera()->setTargetPos(glm::vec3(0.0f));
    }
    void TearDown() override
    {
        mReader.reset();
        RenderSceneTest::TearDown();
    }

    static Gfx::ShadowSystem& Shadows() { return Lighting().getShadowSystem(); }
    std::shared_ptr<Space> Yard() const { return mEngine->getScene()->getSpace("yard"); }
    template <typename T> std::shared_ptr<T> Light(const std::string& entity) const
    {
        return mEngine->FindByName(entity)->getComponent<T>();
    }

    std::vector<Pixel> RunFrames(unsigned count, const std::vector<glm::vec3>& at = {})
    {
        return RunFramesAt(*mReader, count, at);
    }

    // Only the named light entity stays active.
    void Solo(const std::string& entity)
    {
        for (const char* name : {"lamp", "spot", "sun"})
        {
            const std::shared_ptr<Entity> owner = mEngine->FindByName(name);
            for (const auto& component : owner->getComponents())
                component->setActive(entity == name);
        }
    }

    std::shared_ptr<Entity> NewEntity(const std::string& name, const glm::vec3& position)
    {
        std::shared_ptr<Entity> entity = Yard()->InstantiateArchetype("root.arche", position);
        entity->setName(name);
        return entity;
    }
    std::shared_ptr<RenderableCmp> AddRenderable(const std::shared_ptr<Entity>& entity, const char* model,
                                                 const char* renderer = "InstancedRenderer")
    {
        auto renderable = Memory::MakeShared<RenderableCmp>();
        Json::Value document;
        document["model_name"] = model;
        document["renderer_name"] = renderer;
        renderable->Load(document);
        entity->AddComponent(renderable);
        return renderable;
    }
    std::shared_ptr<PointLightCmp> AddPointLight(const std::string& name, const glm::vec3& position,
                                                 bool isStatic)
    {
        std::shared_ptr<Entity> entity = NewEntity(name, position);
        auto light = Memory::MakeShared<PointLightCmp>();
        Json::Value document;
        document["layer_name"] = "World";
        document["static"] = isStatic;
        document["diffuse_color"].append(0.2);
        document["attenuation"]["max_distance"] = 4.0;
        light->Load(document);
        entity->AddComponent(light);
        return light;
    }

    std::unique_ptr<PointReader> mReader;
};

// A floor pixel in a block's shadow and one outside it, at the same distance from the light.
struct ShadowCase
{
    const char* light;
    glm::vec3 shadowed;
    glm::vec3 open;
};
const ShadowCase scCases[] = {
    {"lamp", {-2.5f, 0.0f, 0.0f}, {-9.5f, 0.0f, 0.0f}},
    {"spot", {4.5f, 0.0f, 0.0f}, {7.5f, 0.0f, 0.0f}},
    {"sun", {2.6f, 0.0f, 10.5f}, {-2.6f, 0.0f, 10.5f}},    // near the camera: the first cascade
    {"sun", {1.4f, 0.0f, -44.3f}, {-10.0f, 0.0f, -44.3f}}, // far away: the last cascade
};

TEST_F(ShadowRenderTest, EachLightDarkensTheFloorBehindItsBlockAndQualityZeroTurnsShadowsOff)
{
    for (int quality : {1, 0})
    {
        Graphics().getGfxConfig().shadow_quality = unsigned(quality);
        for (const ShadowCase& c : scCases)
        {
            Solo(c.light);
            const std::vector<Pixel> pixels = RunFrames(2, {c.shadowed, c.open});
            ASSERT_EQ(pixels.size(), 2u);
            SCOPED_TRACE(testing::Message() << c.light << " quality " << quality << " shadowed " << pixels[0]
                                            << " open " << pixels[1]);
            EXPECT_GT(pixels[1].sum(), 150) << "the open floor is lit";
            if (quality == 0)
                EXPECT_NEAR(pixels[0].sum(), pixels[1].sum(), 12);
            else
                EXPECT_LT(pixels[0].sum() + 100, pixels[1].sum());
        }
    }
    // The sun's far pixel lies beyond the second split, its near one before the first.
    const float far = SceneCamera()->getFarPlane(), nearPlane = SceneCamera()->getNearPlane();
    const auto fraction = [&](const glm::vec3& p)
    { return (-(SceneCamera()->getViewMtx() * glm::vec4(p, 1.0f)).z - nearPlane) / (far - nearPlane); };
    EXPECT_LT(fraction(scCases[2].shadowed), 0.05f);
    EXPECT_GT(fraction(scCases[3].shadowed), 0.25f);
}

TEST_F(ShadowRenderTest, TheSunsCascadesAreThreeFiniteMapsAlongTheView)
{
    Solo("sun");
    RunFrames(1);
    const std::shared_ptr<DirectionLightCmp> sun = Light<DirectionLightCmp>("sun");
    ASSERT_EQ(Shadows().getCascadeMatrices().size(), 3u);
    ASSERT_EQ(Shadows().getCascadeSplitDistances().size(), 3u);
    EXPECT_EQ(sun->cascade_layer, 0);
    EXPECT_EQ(Shadows().getCascadeLayerCounter(), 3u);
    // Each split is the slice's depth in the light's view plus the light's range, growing with the slice.
    EXPECT_GT(Shadows().getCascadeSplitDistances()[0], 100.0f);
    EXPECT_LT(Shadows().getCascadeSplitDistances()[0], Shadows().getCascadeSplitDistances()[2]);
    const std::vector<glm::vec3> bounds = Shadows().ComputeCascadeBounds(*sun);
    ASSERT_EQ(bounds.size(), 6u);
    for (int c = 0; c < 3; ++c)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_GE(bounds[2 * c][axis], bounds[2 * c + 1][axis]);
    EXPECT_EQ(Gfx::ComputeBounds({}).size(), 0u);
    EXPECT_EQ(Gfx::ComputeBounds({{1, -2, 3}, {-1, 5, 0}}), (std::vector<glm::vec3>{{1, 5, 3}, {-1, -2, 0}}));
    // The up vectors of the straight-down and straight-up lights.
    EXPECT_EQ(Gfx::ShadowSystem::UpFor({0, -4, 0}), glm::vec3(0, 0, -1));
    EXPECT_EQ(Gfx::ShadowSystem::UpFor({0, 3, 0}), glm::vec3(0, 0, 1));
    EXPECT_EQ(Gfx::ShadowSystem::UpFor({0.1f, -1, 0}), glm::vec3(0, 1, 0));
}

TEST_F(ShadowRenderTest, ASunWithoutDirectionOrCascadeDepthCastsNoShadowWithOneWarning)
{
    Solo("sun");
    const std::shared_ptr<DirectionLightCmp> sun = Light<DirectionLightCmp>("sun");
    const GLuint lighting = Lighting().getLightingProgram()->getHandle();
    const struct
    {
        const char* what;
        glm::vec3 direction;
        float range;
        const char* warning;
    } cases[] = {
        {"no direction", glm::vec3(0.0f), 100.0f, "has a zero direction"},
        {"a negative range", glm::vec3(0.2f, -1.0f, 0.1f), -1000.0f,
         "has a cascade with an empty depth range"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sun->Direction = c.direction;
        sun->getAttenuation().setMaxDistance(c.range);
        ConsoleCapture log;
        const std::vector<Pixel> pixels = RunFrames(3, {scCases[2].shadowed, scCases[2].open});
        const std::string text = log.Take();
        std::size_t count = 0;
        for (std::size_t at = text.find(c.warning); at != std::string::npos;
             at = text.find(c.warning, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << text;
        EXPECT_NE(text.find("Light of entity \"sun\""), std::string::npos) << text;
        // The light casts no shadow (-2) and no matrix holds a NaN.
        GLint shadow = 0;
        glGetUniformiv(lighting, 138, &shadow);
        EXPECT_EQ(shadow, -2);
        for (const glm::mat4& m : Shadows().getCascadeMatrices())
            for (int i = 0; i < 16; ++i)
                EXPECT_FALSE(std::isnan(m[i / 4][i % 4]));
        ASSERT_EQ(pixels.size(), 2u);
        EXPECT_NEAR(pixels[0].sum(), pixels[1].sum(), 12) << pixels[0] << " " << pixels[1];
    }
}

TEST_F(ShadowRenderTest, TwoStaticPointLightsAreBakedIntoTwoCubesAndTheDynamicOneIntoNone)
{
    const auto first = AddPointLight("static_a", glm::vec3(-3.0f, 2.0f, 4.0f), true);
    const auto dynamic = AddPointLight("dynamic", glm::vec3(0.0f, 2.0f, 4.0f), false);
    const auto second = AddPointLight("static_b", glm::vec3(3.0f, 2.0f, 4.0f), true);
    Solo("none");
    // A static block under the yard's spot light, and two more spots to bake (a spot light's document sets no
    // "static": spots are static).
    AddRenderable(NewEntity("static_block", glm::vec3(6.0f, 2.5f, -1.0f)), "block", "StaticRenderer");
    for (const char* name : {"spot_a", "spot_b"})
    {
        std::shared_ptr<Entity> entity = NewEntity(name, glm::vec3(0.0f, 6.0f, -8.0f));
        auto spot = Memory::MakeShared<SpotLightCmp>();
        Json::Value document;
        document["layer_name"] = "World";
        document["direction"].append(0);
        document["direction"].append(-1);
        document["direction"].append(0);
        document["attenuation"]["max_distance"] = 10.0;
        spot->Load(document);
        entity->AddComponent(spot);
    }
    RunFrames(1);
    Graphics().OnSceneInitialized();
    EXPECT_EQ(first->getShadows().shadow_index, 0);
    EXPECT_EQ(second->getShadows().shadow_index, 1);
    EXPECT_EQ(dynamic->getShadows().shadow_index, -1);
    // The yard's own spot is culled (inactive): it is numbered after the drawn ones, and baked all the same.
    EXPECT_EQ(Light<SpotLightCmp>("spot_a")->getShadows().shadow_index, 0);
    EXPECT_EQ(Light<SpotLightCmp>("spot_b")->getShadows().shadow_index, 1);
    EXPECT_EQ(Light<SpotLightCmp>("spot")->getShadows().shadow_index, 2);
    EXPECT_EQ(Light<DirectionLightCmp>("sun")->getShadows().shadow_index, 0);

    Gfx::FrameBuffers& buffers = Graphics().getFrameBuffers();
    const auto layers = [](Gfx::FrameBuffer& buffer, GLenum target)
    {
        GLint size[3] = {};
        glBindTexture(target, buffer.getDepthTexture().getHandle());
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &size[0]);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &size[1]);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_DEPTH, &size[2]);
        glBindTexture(target, 0);
        return std::vector<GLint>{size[0], size[1], size[2]};
    };
    EXPECT_EQ(layers(buffers.mStaticPointShadows, GL_TEXTURE_CUBE_MAP_ARRAY),
              (std::vector<GLint>{256, 256, 12}));
    EXPECT_EQ(layers(buffers.mStaticSpotShadows, GL_TEXTURE_2D_ARRAY), (std::vector<GLint>{256, 256, 3}));
    EXPECT_EQ(layers(buffers.mStaticDirectionalShadows, GL_TEXTURE_2D_ARRAY),
              (std::vector<GLint>{256, 256, 1}));
    // The last bakes wrote cube 1 (layers 6..11) and spot layer 2, whose light reaches the static block.
    Gfx::StaticShadowSystem& baked = Lighting().getStaticShadowSystem();
    EXPECT_EQ(IntUniform(baked.getDynamicCasters().getProgram().get()->getHandle(), "layer_offset"), 2);
    EXPECT_EQ(baked.getDynamicCasters().getLastBatches(), (std::vector<std::uint32_t>{1}));
    const GLuint cube = ResourceWrapper<Gfx::OGLProgram>("cube_shadow.prog", false).get()->getHandle();
    EXPECT_EQ(IntUniform(cube, "layer_offset"), 6);

    // The per-frame spot pass after the bake draws into layer 0 again, without an OpenGL error.
    Solo("spot");
    RunFrames(1);
    const GLuint plain = ResourceWrapper<Gfx::OGLProgram>("shadow.prog", false).get()->getHandle();
    EXPECT_EQ(IntUniform(plain, "layer_offset"), 0);
    // The instanced block's shadow comes from the per-frame map, the static block's from the baked one.
    const std::vector<Pixel> pixels =
        RunFrames(1, {scCases[1].shadowed, glm::vec3(6.0f, 0.0f, -2.0f), glm::vec3(6.0f, 0.0f, 2.0f)});
    ASSERT_EQ(pixels.size(), 3u);
    SCOPED_TRACE(testing::Message() << pixels[0] << " " << pixels[1] << " open " << pixels[2]);
    EXPECT_GT(pixels[2].sum(), 150);
    EXPECT_LT(pixels[0].sum() + 100, pixels[2].sum());
    EXPECT_LT(pixels[1].sum() + 100, pixels[2].sum());
}

// At a scene start the static shadows are baked before the reflection probes: a probe under a static block
// sees the floor in the block's baked shadow, a probe beside it sees the floor lit. A static block casts
// only through the baked map, so probes baked first would see both floors lit.
TEST_F(ShadowRenderTest, ReflectionProbesAreBakedAfterTheStaticShadows)
{
    Solo("spot");
    AddRenderable(NewEntity("static_block", glm::vec3(6.0f, 2.5f, -1.0f)), "block", "StaticRenderer");
    for (const glm::vec3& at : {glm::vec3(6.0f, 1.0f, -2.0f), glm::vec3(6.0f, 1.0f, 2.0f)})
        NewEntity("probe", at)->AddComponent(Memory::MakeShared<ReflectionMapCmp>());
    RunFrames(1);
    Graphics().OnSceneInitialized();
    ASSERT_EQ(Lighting().getReflectionSystem().getBakeCount(), 1u);

    // The middle texel of each probe's downward face (face 3 of probe p is layer 6p + 3).
    const Gfx::Texture* maps = Graphics().getFrameBuffers().mReflectionBuffer.getColorTexture(0);
    ASSERT_NE(maps, nullptr);
    constexpr int size = 128;
    std::vector<std::uint8_t> texels(std::size_t(size) * size * 12 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Gfx::Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, maps->getHandle());
    glGetTexImage(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    Gfx::Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, 0);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const auto floorSeenBy = [&](int probe)
    {
        const std::size_t at = ((std::size_t(6 * probe + 3) * size + size / 2) * size + size / 2) * 3;
        return Pixel{texels[at], texels[at + 1], texels[at + 2]};
    };
    const Pixel shadowed = floorSeenBy(0);
    const Pixel open = floorSeenBy(1);
    SCOPED_TRACE(testing::Message() << "under the block " << shadowed << ", beside it " << open);
    EXPECT_GT(open.sum(), 150);
    EXPECT_LT(shadowed.sum() + 100, open.sum());
}

TEST_F(ShadowRenderTest, ThreeHundredTwentyCastersInReachMakeBatchesOf150150And20)
{
    Solo("lamp");
    // A 16 x 20 grid of small balls around the lamp, all within its reach.
    for (int i = 0; i < 320; ++i)
        AddRenderable(NewEntity("ball" + std::to_string(i),
                                glm::vec3(-9.0f + 0.4f * float(i % 16), 0.2f, -4.0f + 0.4f * float(i / 16))),
                      "ball");
    Graphics().ClearOptimizationStats();
    RunFrames(1);
    const std::vector<std::uint32_t>& batches = Shadows().getDynamicCasters().getLastBatches();
    ASSERT_GE(batches.size(), 3u);
    // "ball" sorts first in the instanced renderer; then the lamp's block and the floor, one each.
    EXPECT_EQ(std::vector<std::uint32_t>(batches.begin(), batches.begin() + 3),
              (std::vector<std::uint32_t>{150, 150, 20}));
    EXPECT_EQ(batches, (std::vector<std::uint32_t>{150, 150, 20, 1, 1}));
    EXPECT_EQ(Graphics().getShadowDrawCallCount(), 5u);
}

TEST_F(ShadowRenderTest, DeferredCastersAreRangeTestedAndDrawnWithTheirOwnModel)
{
    Solo("lamp");
    // The first deferred renderable is a small ball; the second a block scaled large enough to reach the
    // lamp from 11 units away only with its own model's range.
    AddRenderable(NewEntity("ball", glm::vec3(-5.0f, 0.5f, 2.0f)), "ball", "DeferredRenderer");
    std::shared_ptr<Entity> wall = NewEntity("wall", glm::vec3(-6.0f, 2.0f, -11.0f));
    wall->getTransform().getScale() = glm::vec3(4.0f, 4.0f, 0.5f);
    AddRenderable(wall, "block", "DeferredRenderer");
    RunFrames(1);
    const std::shared_ptr<Gfx::IRenderer> deferred = World()->getRenderer("DeferredRenderer");
    Gfx::ShadowSystem::ShadowPass pass;
    pass.getRenderers().push_back(deferred);
    ResourceWrapper<Gfx::OGLProgram> cube("cube_shadow.prog", false);
    cube.get()->Use();
    pass.Render(cube, {Light<PointLightCmp>("lamp")});
    EXPECT_EQ(pass.getLastBatches(), (std::vector<std::uint32_t>{1, 1})) << "one draw per model";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowRenderTest, AnUnshadowedSlotKeepsItsCubeAndFaceFlagsFollowTheLight)
{
    Solo("none");
    Graphics().getShadowSideCullingEnabled() = false;
    std::vector<std::shared_ptr<PointLightCmp>> lights;
    for (int i = 0; i < 5; ++i)
        lights.push_back(
            AddPointLight("lamp" + std::to_string(i), glm::vec3(-4.0f + 2.0f * float(i), 1.5f, 2.0f), false));
    lights[3]->getShadows().enable_shadows = false;
    lights[4]->getShadows().front = false;
    RunFrames(1);
    Graphics().getShadowSideCullingEnabled() = true;
    ASSERT_EQ(Lighting().getPointLights().size(), 5u);
    ASSERT_EQ(Lighting().getPointLights()[4], lights[4]);
    // The last light drawn is slot 4: cube 4 (slot 3 keeps its cube), its +Z face switched off.
    const GLuint cube = ResourceWrapper<Gfx::OGLProgram>("cube_shadow.prog", false).get()->getHandle();
    EXPECT_EQ(IntUniform(cube, "layer_offset"), 24);
    GLint flags[7] = {};
    for (int i = 0; i < 7; ++i)
        glGetUniformiv(cube, 10 + i, &flags[i]);
    EXPECT_EQ(std::vector<GLint>(flags, flags + 7), (std::vector<GLint>{1, 1, 1, 1, 1, 0, 1}));
    // The lighting program is told that slot 3 has no shadow.
    GLint shadow = 0;
    glGetUniformiv(Lighting().getLightingProgram()->getHandle(), 10 + 8 * 3 + 6, &shadow);
    EXPECT_EQ(shadow, -2);
}

TEST_F(ShadowRenderTest, SixteenShadowedPointLightsRenderWithoutAnOpenGLError)
{
    Solo("none");
    for (int i = 0; i < 16; ++i)
        AddPointLight("lamp" + std::to_string(i), glm::vec3(-8.0f + float(i), 1.5f, 2.0f), false);
    RunFrames(2);
    ASSERT_EQ(Lighting().getPointLights().size(), 16u);
    EXPECT_EQ(Lighting().getLastPasses().size(), 2u);
    // The second pass drew the sixteenth light into cube 0.
    const GLuint cube = ResourceWrapper<Gfx::OGLProgram>("cube_shadow.prog", false).get()->getHandle();
    EXPECT_EQ(IntUniform(cube, "layer_offset"), 0);
    EXPECT_GT(Graphics().getShadowDrawCallCount(), 0u);
}

} // namespace

namespace
{

// A map is drawn again only when its light or a caster within its reach moved; otherwise the frame keeps
// last frame's map, which still darkens the floor where it should.
TEST_F(ShadowRenderTest, ALampsMapIsRedrawnOnlyWhenItOrACasterInReachMoves)
{
    for (const char* lightName : {"lamp", "spot"})
    {
        SCOPED_TRACE(lightName);
        Solo(lightName);
        const ShadowCase& c = lightName == std::string("lamp") ? scCases[0] : scCases[1];
        const std::shared_ptr<Entity> block = mEngine->FindByName(std::string(lightName) + "_block");
        const std::shared_ptr<Entity> light = mEngine->FindByName(lightName);
        const std::shared_ptr<Entity> far = mEngine->FindByName("far_block");
        const glm::vec3 blockAt = block->getTransform().getTranlation();
        RunFrames(2);
        const std::vector<Pixel> kept = RunFrames(1, {c.shadowed, c.open});
        EXPECT_EQ(Graphics().getShadowDrawCallCount(), 0u) << "nothing moved";
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_LT(kept[0].sum() + 100, kept[1].sum()) << "the kept map still casts the shadow";

        far->getTransform().getTranlation() += glm::vec3(1.0f, 0.0f, 0.0f);
        RunFrames(1);
        EXPECT_EQ(Graphics().getShadowDrawCallCount(), 0u) << "a caster out of reach moved";

        block->getTransform().getTranlation() = blockAt + glm::vec3(0.0f, 0.0f, 8.0f);
        const std::vector<Pixel> moved = RunFrames(1, {c.shadowed, c.open});
        EXPECT_GT(Graphics().getShadowDrawCallCount(), 0u) << "the light's block moved";
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_NEAR(moved[0].sum(), moved[1].sum(), 12) << "its shadow went with it";

        block->getTransform().getTranlation() = blockAt;
        RunFrames(1);
        light->getTransform().getTranlation() += glm::vec3(0.0f, 0.5f, 0.0f);
        RunFrames(1);
        EXPECT_GT(Graphics().getShadowDrawCallCount(), 0u) << "the light moved";
        light->getTransform().getTranlation() -= glm::vec3(0.0f, 0.5f, 0.0f);
        RunFrames(1);
    }
}

} // namespace
