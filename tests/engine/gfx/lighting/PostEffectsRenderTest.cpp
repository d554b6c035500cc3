// Bloom, blur, ambient occlusion and the brightness probe on a 640 x 360 window of a 640 x 360 virtual
// desktop. The test makes its own layers "World" and "Menu" before the scene loads (the scene names none)
// and gives each, before the graphics system initialises it, two test renderers under names the stages
// draw: one fills the G-buffer in "GBuffer rendering" for the layer's lighting (the scene's one
// directional light lights "World"), one draws unlit into the scene buffer in "Unlit objects rendering".
// Window pixels are read just before the swap; every frame must leave OpenGL without an error.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <json/value.h>

#include "core/Listener.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/IRenderer.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/Texture.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"

#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"

namespace
{

constexpr int scWidth = 640;
constexpr int scHeight = 360;

// A box or a sphere of the primitive meshes, placed relative to the camera's eye.
struct Shape
{
    const char* mesh;
    glm::vec3 offset;
    glm::vec3 scale;
    glm::vec3 colour;
    glm::vec3 emissive{0.0f};
};

// Draws its shapes with "test_surface.prog" whenever the stage that looks its name up calls it. Depth
// test and culling are off in the scene buffer (shapes are drawn back to front and must not fight the
// copied G-buffer depth); in the G-buffer the stage's depth test stays on.
class ShapeRenderer : public Gfx::IRenderer
{
public:
    ShapeRenderer(const std::string& name, bool intoScene) : IRenderer(name), mbIntoScene(intoScene) {}

    void Render() override
    {
        Gfx::OGLProgram* program = getProgram();
        const std::shared_ptr<Camera3D> camera = getCamera3D();
        if (!program || !camera || shapes.empty())
            return;
        Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
        graphics.SetCullState(Gfx::Graphics::CULL_NONE);
        if (mbIntoScene)
            graphics.EnableDepthTesting(false);
        program->Use();
        program->setUniformMat4("view_mtx", glm::value_ptr(camera->getViewMtx()));
        program->setUniformMat4("proj_mtx", glm::value_ptr(camera->getProjMtx()));
        program->setUniformInt("into_scene", mbIntoScene ? 1 : 0);
        for (const Shape& shape : shapes)
        {
            const Gfx::Mesh* mesh = ResourceWrapper<Gfx::Mesh>(shape.mesh, true).get();
            if (!mesh)
                continue;
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), camera->getEye() + shape.offset), shape.scale);
            program->setUniformMat4("model_mtx", glm::value_ptr(model));
            program->setUniformVec3("surface_colour", shape.colour.r, shape.colour.g, shape.colour.b);
            program->setUniformVec3("emissive_colour", shape.emissive.r, shape.emissive.g, shape.emissive.b);
            glBindVertexArray(mesh->mVAO);
            glDrawElements(GL_TRIANGLES, GLsizei(mesh->mIndexCount), GL_UNSIGNED_INT, nullptr);
        }
    }
    void PrepareRenderables() override {}
    void PrepareShadowCasters() override {}
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}

    std::vector<Shape> shapes;

private:
    bool mbIntoScene;
};

// A 4 x 4 image of one grey level: black for the six sky faces, white for the lamp's emissive texture.
void WriteTga(const std::string& path, std::uint8_t level)
{
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20};
    bytes.resize(bytes.size() + 4 * 4 * 3, level);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads rows of the finished frame before the swap, and the bloom buffer's centre.
class FrameReader : public FrameReadback
{
public:
    int rowY = scHeight / 2;
    int columnX = scWidth / 2;
    std::vector<Pixel> row;
    std::vector<Pixel> column;
    float bloomCentre = 0.0f;

protected:
    void ReadFrame() override
    {
        row.clear();
        for (int x = 0; x < scWidth; ++x)
            row.push_back(ReadPixel(x, rowY));
        column.clear();
        for (int y = 0; y < scHeight; ++y)
            column.push_back(ReadPixel(columnX, y));

        Gfx::FrameBuffers& buffers = ISingleton<Gfx::Graphics>::getInstance().getFrameBuffers();
        buffers.mBloomBuffer.Bind();
        float rgba[4] = {};
        glReadPixels(buffers.mBloomBuffer.getSize().x / 2, buffers.mBloomBuffer.getSize().y / 2, 1, 1,
                     GL_RGBA, GL_FLOAT, rgba);
        bloomCentre = rgba[0] + rgba[1] + rgba[2];
        buffers.mWindowBuffer.Bind();
    }
};

class PostEffectsRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings();
        MakeDataFolder("effects", "gfx_scenes/effects", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(*mFolder / "textures/sky");
        for (const char* face : {"sky_left", "sky_right", "sky_top", "sky_bottom", "sky_front", "sky_back"})
            WriteTga(*mFolder / "textures/sky/" + face + ".tga", 0);
        WriteTga(*mFolder / "textures/glow_e.tga", 255);

        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mReader = std::make_unique<FrameReader>();
        Graphics().isSkyboxEnabled() = false;
        mWorld = MakeLayer("World", "camera", mWorldGBuffer, mWorldScene);
        mMenu = MakeLayer("Menu", "camera", mMenuGBuffer, mMenuScene);
        ASSERT_EQ(mEngine->RunFrames(1), 1u); // the cameras and the light exist from here on
        ASSERT_EQ(mWorld->getLightingSystem().getDirectionalLights().size(), 1u);
        std::shared_ptr<Camera3D> camera =
            std::dynamic_pointer_cast<Camera3D>(Graphics().getCamera("camera"));
        ASSERT_TRUE(camera);
        camera->setTargetPos(camera->getEye() + glm::vec3(0.0f, 0.0f, -1.0f));
    }
    void TearDown() override
    {
        mReader.reset();
        RenderSceneTest::TearDown();
    }

    static Gfx::FrameBuffers& Buffers() { return Graphics().getFrameBuffers(); }

    // A layer with the two shape renderers ahead of its own, so its stages draw those.
    static std::shared_ptr<Gfx::Layer> MakeLayer(const std::string& name, const std::string& camera,
                                                 std::shared_ptr<ShapeRenderer>& gbuffer,
                                                 std::shared_ptr<ShapeRenderer>& scene)
    {
        std::shared_ptr<Gfx::Layer> layer = Memory::MakeShared<Gfx::Layer>();
        Json::Value data;
        data["name"] = name;
        data["camera_name"] = camera;
        layer->Load(data);
        gbuffer = std::make_shared<ShapeRenderer>("ParticleRenderer", false);
        scene = std::make_shared<ShapeRenderer>("ParticleUnlitRenderer", true);
        for (const std::shared_ptr<ShapeRenderer>& renderer : {gbuffer, scene})
        {
            layer->AddRenderer(renderer);
            renderer->setProgram("test_surface.prog");
        }
        Graphics().AddLayer(layer);
        return layer;
    }

    void RunFrames(unsigned count = 3)
    {
        mReader->errors.clear();
        ASSERT_EQ(mEngine->RunFrames(count), count);
        EXPECT_TRUE(mReader->NoGlErrors());
    }

    std::unique_ptr<FrameReader> mReader;
    std::shared_ptr<Gfx::Layer> mWorld;
    std::shared_ptr<Gfx::Layer> mMenu;
    std::shared_ptr<ShapeRenderer> mWorldGBuffer, mWorldScene, mMenuGBuffer, mMenuScene;
};

// A bright sphere of radius 0.5 five units ahead: about 31 pixels of radius on screen.
const Shape scEmissiveSphere{
    "Sphere", {0.0f, 0.0f, -5.0f}, glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(1.0f)};

// The first and last lit pixel of a row (-1, -1 when none is lit).
std::pair<int, int> LitSpan(const std::vector<Pixel>& row, int threshold)
{
    int first = -1, last = -1;
    for (int x = 0; x < int(row.size()); ++x)
        if (row[std::size_t(x)].sum() > threshold)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST_F(PostEffectsRenderTest, AnEmissiveSphereGlowsOutsideItsSilhouetteOnlyWithBloom)
{
    // The scene's lamp: a sphere of radius 0.5 five units ahead, drawn by the deferred renderer with a
    // black diffuse colour and a white emissive ("_e") texture; the lighting's merge adds the emissive
    // colour to the scene image.
    const std::shared_ptr<Entity> lamp = mEngine->FindByName("lamp");
    ASSERT_TRUE(lamp);
    lamp->getComponent<RenderableCmp>()->setVisible(true);
    RunFrames();
    const std::vector<Pixel> plain = mReader->row;
    const auto [left, right] = LitSpan(plain, 60);
    ASSERT_GT(left, 0);
    ASSERT_GT(right - left, 40) << "the sphere covers about 62 pixels";

    Graphics().getGfxConfig().bloom_enabled = true;
    RunFrames();
    EXPECT_TRUE(mWorld->isBloomEnabled());
    const std::vector<Pixel> bloomed = mReader->row;
    for (int d = 3; d <= 6; ++d)
        for (int x : {left - d, right + d})
        {
            SCOPED_TRACE("pixel " + std::to_string(x));
            EXPECT_LE(plain[std::size_t(x)].sum(), 6) << "no glow without bloom";
            EXPECT_GE(bloomed[std::size_t(x)].sum(), 60) << "glow with bloom";
        }
    // The glow fades with the distance from the sphere.
    EXPECT_GT(bloomed[std::size_t(right + 3)].sum(), bloomed[std::size_t(right + 40)].sum());
}

TEST_F(PostEffectsRenderTest, MenuNeverBloomsAndKeepsItsBloomFlag)
{
    // World shows nothing; Menu holds the bright sphere with its bloom flag on.
    mMenuScene->shapes = {scEmissiveSphere};
    ASSERT_TRUE(mMenu->isBloomEnabled());
    RunFrames(1);
    Graphics().ClearOptimizationStats();
    RunFrames(1);
    EXPECT_TRUE(mMenu->isBloomEnabled());
    EXPECT_FALSE(mMenu->getColorCorrection().getEnable());
    // Menu draws no bright pass: the bloom buffer holds World's, which shows nothing bright.
    EXPECT_EQ(mReader->bloomCentre, 0.0f);
    const unsigned asMenu = Graphics().getDrawCallCount();
    // The sphere itself is there, blended over World.
    EXPECT_GT(mReader->row[scWidth / 2].sum(), 60);

    // The same layer under another name blooms: the bright pass, its blur (two half-size passes, the
    // smaller levels by compute, the composite) and the merge of bloom (skipped without bloom) draw on
    // top of what it drew as "Menu".
    mMenu->setName("Menu2");
    Graphics().ClearOptimizationStats();
    RunFrames(1);
    EXPECT_GT(mReader->bloomCentre, 0.0f);
    EXPECT_EQ(Graphics().getDrawCallCount(), asMenu + 1u + 3u + 1u);
    mMenu->setName("Menu");
}

TEST_F(PostEffectsRenderTest, ABlurredWorldSpreadsAHardEdge)
{
    // A lit box covering the left half of the view: a hard vertical edge at the centre.
    mWorldScene->shapes = {{"Cube", {-5.0f, 0.0f, -5.0f}, {10.0f, 10.0f, 0.1f}, glm::vec3(0.5f)}};
    const auto inBetween = [](const std::vector<Pixel>& row)
    {
        const int full = row[10].sum();
        int count = 0;
        for (const Pixel& pixel : row)
            if (pixel.sum() > full / 10 && pixel.sum() < full * 9 / 10)
                ++count;
        return count;
    };
    RunFrames();
    ASSERT_GT(mReader->row[10].sum(), 150);
    const int sharp = inBetween(mReader->row);
    EXPECT_LE(sharp, 2);

    mWorld->getBlurred() = true;
    RunFrames();
    const int blurred = inBetween(mReader->row);
    EXPECT_GE(blurred, 8) << "sharp edge: " << sharp;
}

TEST_F(PostEffectsRenderTest, AmbientOcclusionDarkensAnInnerCorner)
{
    // A floor one unit below the eye meeting a wall six units ahead, both plain grey, lit by the sun.
    mWorldGBuffer->shapes = {
        {"Cube", {0.0f, 0.0f, -6.1f}, {20.0f, 20.0f, 0.2f}, glm::vec3(0.1f)},
        {"Cube", {0.0f, -1.1f, -6.0f}, {20.0f, 0.2f, 12.0f}, glm::vec3(0.1f)},
    };
    const std::shared_ptr<Camera3D> camera =
        std::dynamic_pointer_cast<Camera3D>(Graphics().getCamera("camera"));
    ASSERT_TRUE(camera);
    const glm::vec4 clip = camera->getProjMtx() * camera->getViewMtx() *
                           glm::vec4(camera->getEye() + glm::vec3(0, -1, -6), 1.0f);
    const int cornerY = int((clip.y / clip.w * 0.5f + 0.5f) * float(scHeight));
    mReader->columnX = scWidth / 3;
    // Just above and below the corner line, and far above it on the open wall.
    const auto near = [&]
    {
        int sum = 0;
        for (int d : {-3, -2, 2, 3})
            sum += mReader->column[std::size_t(cornerY + d)].sum();
        return sum;
    };

    RunFrames();
    const int off = near();
    const int openOff = mReader->column[std::size_t(cornerY + 80)].sum();
    ASSERT_GT(off, 4 * 60);

    Graphics().getGfxConfig().ssao_quality = 1;
    RunFrames();
    EXPECT_TRUE(mWorld->getSSAOEnabled());
    EXPECT_EQ(mWorld->getSSAO().sample_count, 16);
    const int on = near();
    EXPECT_LT(on, off * 93 / 100) << "corner off " << off << ", on " << on;
    EXPECT_GT(mReader->column[std::size_t(cornerY + 80)].sum(), openOff * 97 / 100)
        << "the open wall stays lit";

    // A quality outside the table asks for 0 samples: no occlusion, no NaN, no black frame.
    Graphics().getGfxConfig().ssao_quality = 7;
    RunFrames();
    EXPECT_TRUE(mWorld->getSSAOEnabled());
    EXPECT_EQ(mWorld->getSSAO().sample_count, 0);
    EXPECT_NEAR(near(), off, 12);

    // The pass alone on the G-buffer the frame left (Menu hidden, so World's is the last one drawn),
    // unblurred, by sample count: 0 (and below) samples with a working radius still give exactly 1 at the
    // corner, never NaN.
    mMenu->setVisible(false);
    RunFrames(1);
    Gfx::SSAO& ssao = mWorld->getSSAO();
    ssao.blur_result = false;
    ssao.min_radius = 0.5f;
    ssao.max_radius = 8.0f;
    ssao.strength = 2.0f;
    const struct
    {
        int samples;
        bool occluded;
    } counts[] = {{16, true}, {0, false}, {-3, false}, {1000, true}};
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.samples);
        ssao.sample_count = c.samples;
        Gfx::FrameBuffer& b = ssao.Render(Buffers().mGBuffer);
        b.Bind();
        float rgba[4] = {};
        glReadPixels(scWidth / 6, cornerY / 2 + 1, 1, 1, GL_RGBA, GL_FLOAT, rgba);
        EXPECT_FALSE(std::isnan(rgba[0]));
        if (c.occluded)
            EXPECT_LT(rgba[0], 0.95f);
        else
            EXPECT_EQ(rgba[0], 1.0f);
    }
    ssao.blur_result = true;
}

TEST_F(PostEffectsRenderTest, TheNoiseTextureIsBoundThroughTheUnitCache)
{
    Gfx::SSAO& ssao = mWorld->getSSAO();
    const GLuint noise = ssao.getNoiseTexture();
    ASSERT_NE(noise, 0u);
    ssao.enabled = true;
    const auto unitTwo = []
    {
        GLint active = 0, bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE2);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glActiveTexture(GLenum(active));
        return GLuint(bound);
    };
    // After the pass unit 2 holds the noise in the cache and in OpenGL alike; when another texture has
    // gone through the cache onto unit 2 meanwhile, the next pass binds the noise again.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(&ssao.Render(Buffers().mGBuffer), &Buffers().mHalfBufferB);
        EXPECT_EQ(Gfx::Texture::getBoundTexture(2), noise);
        EXPECT_EQ(unitTwo(), noise);
        Buffers().mGBuffer.getColorTexture(0)->Bind(2);
        ASSERT_NE(unitTwo(), noise);
    }

    // The texture holds the generated vectors in order.
    std::vector<float> texels(4 * 4 * 3);
    Gfx::Texture::BindName(2, GL_TEXTURE_2D, noise);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    ASSERT_EQ(ssao.getNoise().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(texels[3 * i + std::size_t(c)], ssao.getNoise()[i][c], 1e-3f) << i;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, OcclusionSwitchedOffLeavesHalfBufferBOpen)
{
    // Something left in B by an earlier pass; the occlusion, off, clears it and draws nothing.
    Gfx::FrameBuffer& b = Buffers().mHalfBufferB;
    const glm::vec4 clear = b.getClearColor();
    b.setClearColor(glm::vec4(0.25f));
    b.Bind();
    b.Clear();
    b.setClearColor(clear);

    Gfx::SSAO& ssao = mWorld->getSSAO();
    ssao.enabled = false;
    Graphics().ClearOptimizationStats();
    EXPECT_EQ(&ssao.Render(Buffers().mGBuffer), &b);
    EXPECT_EQ(Graphics().getDrawCallCount(), 0u);
    b.Bind();
    float rgba[4] = {};
    glReadPixels(b.getSize().x / 2, b.getSize().y / 3, 1, 1, GL_RGBA, GL_FLOAT, rgba);
    EXPECT_EQ(glm::vec4(rgba[0], rgba[1], rgba[2], rgba[3]), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, GaussianBlurDrawsTwoPassesPerIterationOrTwoComposed)
{
    // Pass by pass, an iteration is a pass in each direction; composed, two passes do any number of
    // iterations of a half-size input, while a full-size input is always blurred pass by pass.
    Gfx::GaussianBlur& blur = mWorld->getSSAO().getBlur();
    struct Case
    {
        bool composed;
        bool halfSize;
        unsigned iterations;
        unsigned draws;
    };
    for (const Case& c :
         {Case{false, true, 0, 0}, Case{false, true, 1, 2}, Case{false, true, 3, 6}, Case{true, true, 0, 0},
          Case{true, true, 1, 2}, Case{true, true, 3, 2}, Case{true, false, 3, 6}})
    {
        SCOPED_TRACE(std::to_string(c.iterations) + (c.composed ? " composed" : " pass by pass") +
                     (c.halfSize ? "" : ", full size"));
        Gfx::FrameBuffer& target = c.halfSize ? Buffers().mHalfBufferB : Buffers().mPostBuffer;
        blur.iterations = c.iterations;
        blur.setComposed(c.composed);
        Graphics().ClearOptimizationStats();
        EXPECT_EQ(&blur.Render(target), &target);
        EXPECT_EQ(Graphics().getDrawCallCount(), c.draws);
    }
    blur.setComposed(true);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GaussianBlurKernelTest, TheComposedKernelIsTrimmedSumsToOneAndRefusesWhatItCannotReach)
{
    struct Case
    {
        unsigned iterations;
        float offset;
        std::size_t radius;
    };
    // One pass at offset 1: the five taps on whole texels, nothing trimmed but the outermost pair.
    EXPECT_EQ(Gfx::GaussianBlur::ComposedKernel(1, 1.0f).size(), 4u + 1u);
    for (const Case& c : {Case{2, 1.693f, 12}, Case{3, 1.693f, 16}, Case{3, 1.73f, 16}, Case{3, 1.5f, 14}})
    {
        SCOPED_TRACE(std::to_string(c.iterations) + " at " + std::to_string(c.offset));
        const std::vector<float> kernel = Gfx::GaussianBlur::ComposedKernel(c.iterations, c.offset);
        ASSERT_EQ(kernel.size(), c.radius + 1);
        float sum = kernel[0];
        for (std::size_t i = 1; i < kernel.size(); ++i)
            sum += 2.0f * kernel[i];
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        EXPECT_GT(kernel.back(), 0.0f);
    }
    EXPECT_TRUE(Gfx::GaussianBlur::ComposedKernel(0, 1.693f).empty());
    EXPECT_TRUE(Gfx::GaussianBlur::ComposedKernel(3, 6.0f).empty());
    EXPECT_TRUE(Gfx::GaussianBlur::ComposedKernel(1000000, 1.693f).empty());
    EXPECT_TRUE(Gfx::GaussianBlur::ComposedKernel(3, std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_TRUE(Gfx::GaussianBlur::ComposedKernel(3, 1e30f).empty());
}

TEST_F(PostEffectsRenderTest, AComposedGaussianBlurMatchesItsPassesButNearTheEdge)
{
    // An occlusion-like pattern of hard-edged patches in 0..1 in half buffer B, blurred as the ambient
    // occlusion blurs it. Away from the edge (three passes' reach) both ways agree up to the half floats'
    // rounding; near it the composed kernel reads the clamped source instead of clamped blurred images,
    // which this harsh pattern shows at its worst (the level's and the lit room's frames differ by at
    // most 2/255).
    Gfx::FrameBuffer& b = Buffers().mHalfBufferB;
    const glm::ivec2 size = b.getSize();
    std::vector<float> pattern(std::size_t(size.x) * std::size_t(size.y) * 4);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const float open = float((x / 9 + y / 6) % 4) / 3.0f;
            float* texel = &pattern[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4];
            texel[0] = texel[1] = texel[2] = open;
            texel[3] = 1.0f;
        }
    Gfx::GaussianBlur& blur = mWorld->getSSAO().getBlur();
    const auto blurred = [&](bool composed, float offset)
    {
        Gfx::Texture::BindName(0, GL_TEXTURE_2D, b.getColorTexture(0)->getHandle());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, pattern.data());
        blur.iterations = 3;
        blur.offset = offset;
        blur.setComposed(composed);
        blur.Render(b);
        blur.setComposed(true);
        std::vector<float> read(pattern.size());
        b.Bind();
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, read.data());
        return read;
    };
    for (const float offset : {1.693f, 1.73f})
    {
        SCOPED_TRACE(offset);
        const std::vector<float> passes = blurred(false, offset);
        const std::vector<float> composed = blurred(true, offset);
        const int reach = 3 * 8;
        float worstInside = 0.0f;
        float worst = 0.0f;
        double sum = 0.0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const std::size_t at =
                        (std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4 + std::size_t(c);
                    const float difference = std::abs(passes[at] - composed[at]);
                    sum += difference;
                    worst = std::max(worst, difference);
                    if (x >= reach && y >= reach && x < size.x - reach && y < size.y - reach)
                        worstInside = std::max(worstInside, difference);
                }
        EXPECT_LT(worstInside, 2e-3f);
        EXPECT_LT(worst, 0.08f);
        EXPECT_LT(sum / double(passes.size()), 2e-3);
        // The pattern was blurred at all: a patch's edge inside is no longer hard.
        EXPECT_GT(std::abs(passes[std::size_t(size.x / 2 * 4)] - pattern[std::size_t(size.x / 2 * 4)]),
                  1e-3f);
    }
    Buffers().mWindowBuffer.Bind();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The red channel of a buffer, and its linear, edge-clamped read at a point.
struct RedLevel
{
    glm::ivec2 size;
    std::vector<float> red;

    static RedLevel Read(Gfx::FrameBuffer& buffer)
    {
        RedLevel level{buffer.getSize(), {}};
        level.red.resize(std::size_t(level.size.x) * std::size_t(level.size.y));
        buffer.Bind();
        glReadPixels(0, 0, level.size.x, level.size.y, GL_RED, GL_FLOAT, level.red.data());
        return level;
    }

    float Texel(int x, int y) const
    {
        x = std::clamp(x, 0, size.x - 1);
        y = std::clamp(y, 0, size.y - 1);
        return red[std::size_t(y) * std::size_t(size.x) + std::size_t(x)];
    }

    float At(glm::vec2 uv) const
    {
        const glm::vec2 texel = uv * glm::vec2(size) - 0.5f;
        const glm::ivec2 base(glm::floor(texel));
        const glm::vec2 f = texel - glm::floor(texel);
        const float low = Texel(base.x, base.y) * (1 - f.x) + Texel(base.x + 1, base.y) * f.x;
        const float high = Texel(base.x, base.y + 1) * (1 - f.x) + Texel(base.x + 1, base.y + 1) * f.x;
        return low * (1 - f.y) + high * f.y;
    }
};

TEST_F(PostEffectsRenderTest, ProgressiveBlurNeverReadsALevelItDidNotDraw)
{
    // The last level pair's second buffer holds white from some earlier use; a blur of a black image
    // with 10 levels draws pairs 1 to 9 (in one dispatch) and must stay black.
    Gfx::FrameBuffers& buffers = Buffers();
    Gfx::FrameBuffer& stale = buffers.mLevelBuffers[9][1];
    const glm::vec4 clear = stale.getClearColor();
    stale.setClearColor(glm::vec4(1.0f));
    stale.Bind();
    stale.Clear();
    stale.setClearColor(clear);

    Gfx::FrameBuffer& image = buffers.mPostBuffer;
    image.Bind();
    image.Clear();
    Gfx::ProgressiveBlur& blur = mWorld->getProgressiveBlur();
    ASSERT_EQ(blur.levels, 10u);
    Graphics().ClearOptimizationStats();
    blur.Render(image);
    EXPECT_EQ(Graphics().getDrawCallCount(), 2u + 1u);

    image.Bind();
    float rgba[4] = {};
    glReadPixels(image.getSize().x / 2, image.getSize().y / 2, 1, 1, GL_RGBA, GL_FLOAT, rgba);
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, ProgressiveBlurLevelsAtOnceMatchTheLevelsDrawnPassByPass)
{
    // A pattern with hard edges and values above 1; both ways of drawing the smaller levels must fill
    // every pair and the blurred image alike, up to the half floats' rounding (and the composite's reading
    // of the smaller levels through their sum).
    Gfx::FrameBuffers& buffers = Buffers();
    Gfx::FrameBuffer& image = buffers.mPostBuffer;
    const glm::ivec2 size = image.getSize();
    std::vector<float> pattern(std::size_t(size.x) * std::size_t(size.y) * 4);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int c = 0; c < 4; ++c)
                pattern[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4 + std::size_t(c)] =
                    float((x / (7 + c) + y / (5 + 2 * c)) % 3) * (c == 0 ? 2.5f : 1.0f);

    using Images = std::vector<std::vector<float>>;
    // `spreadTexels`: drawn at once, the pass size from which a pass gets a dispatch of its own.
    const int defaultSpread = mWorld->getProgressiveBlur().getSpreadTexels();
    const auto blurred = [&](bool atOnce, int spreadTexels)
    {
        Gfx::Texture::BindName(0, GL_TEXTURE_2D, image.getColorTexture(0)->getHandle());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, pattern.data());
        Gfx::ProgressiveBlur& blur = mWorld->getProgressiveBlur();
        blur.setLevelsAtOnce(atOnce);
        blur.setSpreadTexels(spreadTexels);
        blur.Render(image);
        blur.setLevelsAtOnce(true);
        blur.setSpreadTexels(defaultSpread);
        Images read;
        std::vector<Gfx::FrameBuffer*> targets{&image};
        for (unsigned k = 0; k + 1 < blur.levels; ++k)
            for (Gfx::FrameBuffer& pair : buffers.mLevelBuffers[k])
                targets.push_back(&pair);
        for (Gfx::FrameBuffer* target : targets)
        {
            const glm::ivec2 at = target->getSize();
            read.emplace_back(std::size_t(at.x) * std::size_t(at.y) * 4);
            target->Bind();
            glReadPixels(0, 0, at.x, at.y, GL_RGBA, GL_FLOAT, read.back().data());
        }
        return read;
    };
    const Images passByPass = blurred(false, defaultSpread);
    std::vector<RedLevel> smaller;
    for (unsigned k = 0; k + 1 < mWorld->getProgressiveBlur().levels; ++k)
        smaller.push_back(RedLevel::Read(buffers.mLevelBuffers[k][1]));
    ASSERT_EQ(passByPass.size(), 1u + 2u * 9u);
    // At 640 x 360 every level is drawn by the one work group, or (spread) the two largest levels' passes
    // each by a dispatch of their own.
    ASSERT_GT(defaultSpread, 80 * 45);
    for (const int spreadTexels : {defaultSpread, 800})
    {
        SCOPED_TRACE("passes from " + std::to_string(spreadTexels) + " texels spread");
        const Images atOnce = blurred(true, spreadTexels);
        {
            // Drawn at once, the first pair's first buffer ends up holding the smaller levels added up, each
            // read linearly at that buffer's texel centres, for the composite to read in one go.
            SCOPED_TRACE("the smaller levels added up");
            const glm::ivec2 at = buffers.mLevelBuffers[0][0].getSize();
            float worst = 0.0f;
            for (int y = 0; y < at.y; ++y)
                for (int x = 0; x < at.x; ++x)
                {
                    const glm::vec2 uv((float(x) + 0.5f) / float(at.x), (float(y) + 0.5f) / float(at.y));
                    float sum = 0.0f;
                    for (const RedLevel& level : smaller)
                        sum += level.At(uv);
                    const float summed = atOnce[1][(std::size_t(y) * std::size_t(at.x) + std::size_t(x)) * 4];
                    worst = std::max(worst, std::abs(summed - sum) / std::max(1.0f, sum));
                }
            EXPECT_LT(worst, 4e-3f);
        }
        for (std::size_t i = 0; i < passByPass.size(); ++i)
        {
            if (i == 1)
                continue;
            SCOPED_TRACE(i == 0 ? std::string("the blurred image") : "level buffer " + std::to_string(i));
            float worst = 0.0f;
            for (std::size_t t = 0; t < passByPass[i].size(); ++t)
                worst = std::max(worst, std::abs(passByPass[i][t] - atOnce[i][t]) /
                                            std::max(1.0f, std::abs(passByPass[i][t])));
            EXPECT_LT(worst, 4e-3f);
        }
    }
    Buffers().mWindowBuffer.Bind();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, AProgressiveBlurWritesTheMeanOfTheHalfSizeImageAndEachSmallerLevel)
{
    // A white left half: the half-size level keeps the edge sharp, the smaller ones spread it. Each
    // pixel of the result is the mean of the ten levels read at that point, each level once, whichever
    // way the smaller levels are drawn.
    Gfx::FrameBuffers& buffers = Buffers();
    Gfx::FrameBuffer& image = buffers.mPostBuffer;
    const glm::ivec2 size = image.getSize();
    std::vector<float> half(std::size_t(size.x) * std::size_t(size.y) * 4, 0.0f);
    for (int y = 0; y < size.y; ++y)
        std::fill_n(half.begin() + std::ptrdiff_t(y) * size.x * 4, size.x * 2, 1.0f);
    Gfx::ProgressiveBlur& blur = mWorld->getProgressiveBlur();

    for (const bool atOnce : {true, false})
    {
        SCOPED_TRACE(atOnce ? "levels at once" : "levels pass by pass");
        Gfx::Texture::BindName(0, GL_TEXTURE_2D, image.getColorTexture(0)->getHandle());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, half.data());
        blur.setLevelsAtOnce(atOnce);
        blur.Render(image);
        blur.setLevelsAtOnce(true);
        std::vector<RedLevel> levels{RedLevel::Read(buffers.mHalfBufferB)};
        for (unsigned k = 0; k + 1 < blur.levels; ++k)
            levels.push_back(RedLevel::Read(buffers.mLevelBuffers[k][1]));
        const RedLevel result = RedLevel::Read(image);
        for (const int x : {size.x / 2 - 3, size.x / 2, size.x / 2 + 2, size.x / 4})
        {
            SCOPED_TRACE(x);
            const glm::vec2 uv((float(x) + 0.5f) / float(size.x), 0.5f);
            float mean = 0.0f;
            for (const RedLevel& level : levels)
                mean += level.At(uv) / float(levels.size());
            EXPECT_NEAR(result.red[std::size_t(size.y / 2) * std::size_t(size.x) + std::size_t(x)], mean,
                        4e-3f);
        }
    }
    Buffers().mWindowBuffer.Bind();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, TheBrightnessProbeSamplesA26By26GridOfA1280By720Target)
{
    // Luminance 1 exactly on the grid x = 0, 51, ..., 1275 and y = 0, 28, ..., 700, 0 elsewhere, and one
    // grid point NaN: the probe finds 675 lit points and divides by 25 x 25.
    Gfx::FrameBuffer target;
    target.Create(1280, 720);
    target.AddColorAttachment(false);
    std::vector<float> texels(std::size_t(1280) * 720 * 4, 0.0f);
    for (int y = 0; y < 720; y += 28)
        for (int x = 0; x < 1280; x += 51)
            for (int c = 0; c < 4; ++c)
                texels[(std::size_t(y) * 1280 + std::size_t(x)) * 4 + std::size_t(c)] = 1.0f;
    texels[(std::size_t(28) * 1280 + 51) * 4] = std::numeric_limits<float>::quiet_NaN();
    Gfx::Texture::BindName(0, GL_TEXTURE_2D, target.getColorTexture(0)->getHandle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1280, 720, GL_RGBA, GL_FLOAT, texels.data());

    ConsoleCapture log;
    const float average = mWorld->getColorCorrection().ComputeAverageBrightness(target);
    EXPECT_NEAR(average, 675.0f / 625.0f, 1e-4f);
    EXPECT_NE(log.Take().find(std::to_string(average).substr(0, 4)), std::string::npos);
    target.Destroy();
    Buffers().mWindowBuffer.Bind();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PostEffectsRenderTest, TheBloomAndSSAOActionsToggleEveryLayerAndOutlastTheConfiguration)
{
    RunFrames(1);
    ASSERT_FALSE(mWorld->isBloomEnabled()); // "bloom_enabled" false
    ASSERT_TRUE(mMenu->isBloomEnabled());
    ASSERT_FALSE(mWorld->getSSAOEnabled()); // "ssao_quality" 0
    const auto press = [this](SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        RunFrames(1);
        ScriptedInput::KeyUp(key);
        RunFrames(2);
    };
    press(SDLK_b);
    EXPECT_TRUE(mWorld->isBloomEnabled());
    EXPECT_FALSE(mMenu->isBloomEnabled());
    press(SDLK_o);
    EXPECT_TRUE(mWorld->getSSAOEnabled());
    EXPECT_TRUE(mMenu->getSSAOEnabled());
    press(SDLK_b);
    press(SDLK_o);
    EXPECT_FALSE(mWorld->isBloomEnabled());
    EXPECT_TRUE(mMenu->isBloomEnabled());
    EXPECT_FALSE(mWorld->getSSAOEnabled());
    EXPECT_FALSE(mMenu->getSSAOEnabled());
    // The configuration file's values are untouched.
    EXPECT_FALSE(Graphics().getGfxConfig().bloom_enabled);
    EXPECT_EQ(Graphics().getGfxConfig().ssao_quality, 0u);
}

} // namespace
