// Frame buffers and the shared set: sizes from the render size, the renderization scale and the light
// quality, the level pairs a size has, video memory counted and given back, the shadow buffers at the
// configured resolution after every rebuild, the binding and viewport caches, the brightness probe and
// the graphics system's cache of OpenGL switches.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/lighting/ColorCorrection.h"
#include "gfx/lighting/ProgressiveBlur.h"
#include "platform/WindowEvents.h"

#include "GfxResourceTest.h"

namespace
{

class FrameBuffersTest : public GfxResourceTest
{
protected:
    static Gfx::FrameBuffers& Set() { return Graphics().getFrameBuffers(); }

    static glm::ivec2 SizeOf(Gfx::FrameBuffer& buffer) { return buffer.getSize(); }

    // A layer "World" whose lighting scale sizes the light buffer (its set-up logs the programs this
    // folder does not hold).
    static std::shared_ptr<Gfx::Layer> MakeWorld(float lightingScale)
    {
        ConsoleCapture quiet;
        std::shared_ptr<Gfx::Layer> world = Graphics().CreateLayer("World");
        world->setLightingScale(lightingScale);
        return world;
    }
};

TEST_F(FrameBuffersTest, SizesFollowTheRenderSizeScaleAndLightQuality)
{
    MakeWorld(0.75f);
    Graphics().ResizeFrameBuffers(1280, 720);
    Gfx::FrameBuffers& set = Set();
    EXPECT_EQ(set.getWidth(), 1280u);
    EXPECT_EQ(set.getHeight(), 720u);

    const struct
    {
        const char* name;
        Gfx::FrameBuffer& buffer;
        glm::ivec2 size;
        std::size_t colours;
        bool depthStencil;
        glm::vec4 clear;
    } buffers[] = {
        {"G-buffer", set.mGBuffer, {1280, 720}, 5, true, glm::vec4(0.0f)},
        {"light", set.mLightBuffer, {960, 540}, 2, false, glm::vec4(0.0f)},
        {"half A", set.mHalfBufferA, {640, 360}, 1, false, {1, 1, 1, 0}},
        {"half B", set.mHalfBufferB, {640, 360}, 1, false, {1, 1, 1, 0}},
        {"scene", set.mSceneBuffer, {1280, 720}, 2, true, glm::vec4(0.0f)},
        {"post", set.mPostBuffer, {1280, 720}, 1, false, glm::vec4(0.0f)},
        {"scene copy", set.mSceneCopyBuffer, {1280, 720}, 1, false, glm::vec4(0.0f)},
        {"bloom", set.mBloomBuffer, {640, 360}, 1, false, glm::vec4(0.0f)},
    };
    for (const auto& b : buffers)
    {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(SizeOf(b.buffer), b.size);
        ASSERT_EQ(b.buffer.getColorAttachments().size(), b.colours);
        EXPECT_EQ(b.buffer.getColorTexture(0)->getWidth(), b.size.x);
        EXPECT_EQ(b.buffer.getRenderBuffer() != 0, b.depthStencil);
        EXPECT_EQ(b.buffer.getClearColor(), b.clear);
    }
    EXPECT_EQ(set.mWindowBuffer.getClearColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(SizeOf(set.mWindowBuffer), ISingleton<Window>::getInstance().getWindowSize());

    // Sixteen level pairs, pair k at 1/8k of the size, the last 10 x 5.
    ASSERT_EQ(set.getLevelPairCount(), 16u);
    for (unsigned k = 1; k <= 16; ++k)
        for (Gfx::FrameBuffer& buffer : set.mLevelBuffers[k - 1])
            EXPECT_EQ(SizeOf(buffer), glm::ivec2(1280 / (8 * k), 720 / (8 * k))) << "pair " << k;
    EXPECT_EQ(SizeOf(set.mLevelBuffers[15][1]), glm::ivec2(10, 5));

    // A window 100 high has pairs 1 to 12; 13 to 16 keep their earlier size and are not used.
    Graphics().ResizeFrameBuffers(200, 100);
    EXPECT_EQ(set.getLevelPairCount(), 12u);
    EXPECT_EQ(SizeOf(set.mLevelBuffers[11][0]), glm::ivec2(200 / 96, 100 / 96));
    EXPECT_EQ(SizeOf(set.mLevelBuffers[12][0]), glm::ivec2(1280 / 104, 720 / 104));

    // Half the render scale halves the set, not the window's frame buffer.
    Graphics().getGfxConfig().renderization_scale = 0.5f;
    Graphics().ResizeFrameBuffers(1280, 720);
    EXPECT_EQ(SizeOf(set.mGBuffer), glm::ivec2(640, 360));
    EXPECT_EQ(SizeOf(set.mLightBuffer), glm::ivec2(480, 270));
    EXPECT_EQ(SizeOf(set.mWindowBuffer), ISingleton<Window>::getInstance().getWindowSize());
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBuffersTest, ARebuildBeyondTheLimitsIsMadeAtThemWithOneWarning)
{
    // Start-up refuses such settings; a live value (or a larger window later) is brought within the
    // limits instead of converting a float far beyond an unsigned.
    MakeWorld(1e20f);
    ConsoleCapture log;
    Graphics().ResizeFrameBuffers(320, 180);
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
    EXPECT_EQ(CountOf(text, "WARNING Gfx::Graphics::ResizeFrameBuffers: "), 1) << text;
    EXPECT_EQ(SizeOf(Set().mGBuffer), glm::ivec2(320, 180));
    EXPECT_EQ(SizeOf(Set().mLightBuffer), Graphics().getRenderSizeLimit());
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FrameBufferSetTest, TheBlurUsesOnlyTheLevelPairsThatExist)
{
    const struct
    {
        unsigned width, height, pairs;
    } sizes[] = {{1280, 720, 16}, {640, 360, 16}, {200, 100, 12}, {64, 48, 5}, {16, 16, 1}, {8, 720, 0}};
    for (const auto& s : sizes)
        EXPECT_EQ(Gfx::FrameBuffers::CountLevelPairs(s.width, s.height), s.pairs)
            << s.width << "x" << s.height;

    const struct
    {
        unsigned levels, pairs, used;
    } blurs[] = {{10, 16, 10}, {10, 5, 6}, {20, 16, 16}, {0, 16, 1}, {10, 0, 1}, {1, 1, 1}}; // level 0 needs no pair
    for (const auto& b : blurs)
        EXPECT_EQ(Gfx::ProgressiveBlur::UsableLevels(b.levels, b.pairs), b.used)
            << b.levels << " of " << b.pairs;
}

TEST_F(FrameBuffersTest, VideoMemoryRisesAndFallsByTheAttachments)
{
    Gfx::VideoMemoryUsage& memory = Graphics().getVideoMemoryUsage();
    const std::int64_t colour = memory.get(0);
    const std::int64_t depth = memory.get(2);
    {
        Gfx::FrameBuffer gbuffer;
        gbuffer.Create(1280, 720);
        for (int i = 0; i < 5; ++i)
            gbuffer.AddColorAttachment(false);
        gbuffer.CreateDepthStencilBuffer();
        const std::int64_t expected = 5 * 1280 * 720 * 8 + 1280 * 720 * 4;
        EXPECT_EQ(memory.get(0) - colour, expected);
        EXPECT_EQ(gbuffer.getCountedBytes(), std::uint32_t(expected));
        gbuffer.Destroy();
        EXPECT_EQ(memory.get(0), colour);

        Gfx::FrameBuffer cubes;
        cubes.Create(512, 512);
        cubes.CreateDepthCubeArrayAttachment(15);
        EXPECT_EQ(memory.get(2) - depth, std::int64_t(512) * 512 * 4 * 90);
        cubes.Destroy();
        EXPECT_EQ(memory.get(2), depth);
    }

    // The whole set at 1280 x 720 with light quality 0.75 counts its attachments under kind 0 alone, and
    // the shadow buffers at the configured resolution under kind 2.
    MakeWorld(0.75f);
    Graphics().getGfxConfig().shadow_quality = 2; // 512
    Graphics().ResizeFrameBuffers(1280, 720);
    const std::int64_t W = 1280, H = 720;
    std::int64_t set = 5 * W * H * 8 + W * H * 4   // G-buffer
                       + 2 * 960 * 540 * 8         // light buffer
                       + 2 * (W / 2) * (H / 2) * 8 // half buffers
                       + 2 * W * H * 8 + W * H * 4 // scene buffer
                       + 2 * W * H * 8             // post and scene copy
                       + (W / 2) * (H / 2) * 8;    // bloom
    for (std::int64_t k = 1; k <= 16; ++k)
        set += 2 * (W / (8 * k)) * (H / (8 * k)) * 8;
    EXPECT_EQ(memory.get(0), set);
    const std::int64_t r = 512;
    EXPECT_EQ(memory.get(2), (2 * r) * (2 * r) * 4 * 3 + r * r * 4 * 90 + r * r * 4 + r * r * 4);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBuffersTest, EveryRebuildMakesTheShadowBuffersAtTheConfiguredResolution)
{
    Gfx::FrameBuffers& set = Set();
    Graphics().getGfxConfig().shadow_quality = 3; // 1024
    Graphics().ResizeFrameBuffers(640, 360);
    EXPECT_EQ(SizeOf(set.mDynamicPointShadows), glm::ivec2(1024));
    EXPECT_EQ(SizeOf(set.mCascadeShadows), glm::ivec2(2048));
    EXPECT_EQ(Graphics().getAppliedShadowResolution(), 1024u);

    // A window resize rebuilds the set; the shadows stay at the configured size (not 512).
    Graphics().OnWindowResizedEvent(WindowResizedEvent(320, 180, 320, 180));
    EXPECT_EQ(SizeOf(set.mGBuffer), glm::ivec2(320, 180));
    EXPECT_EQ(SizeOf(set.mDynamicSpotShadows), glm::ivec2(1024));
    EXPECT_EQ(SizeOf(set.mDynamicDirectionalShadows), glm::ivec2(1024));

    // Static shadows: only the kinds with lights are made, at 256.
    const std::int64_t depth = Graphics().getVideoMemoryUsage().get(2);
    Graphics().ResizeStaticShadowBuffers(0, 2, 0);
    EXPECT_EQ(set.mStaticPointShadows.getHandle(), 0u);
    EXPECT_EQ(set.mStaticDirectionalShadows.getHandle(), 0u);
    EXPECT_NE(set.mStaticSpotShadows.getHandle(), 0u);
    EXPECT_EQ(SizeOf(set.mStaticSpotShadows), glm::ivec2(256));
    EXPECT_EQ(Graphics().getVideoMemoryUsage().get(2) - depth, 256 * 256 * 4 * 2);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBuffersTest, BindingAndViewportGoThroughTheirCaches)
{
    GLint bound = -1;
    Gfx::FrameBuffer first;
    first.Create(100, 50);
    first.AddColorAttachment(false);
    first.Bind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), first.getHandle());
    first.Destroy();

    // OpenGL may hand the same name out again: the new buffer is still bound.
    Gfx::FrameBuffer second;
    second.Create(100, 50);
    second.AddColorAttachment(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Gfx::FrameBuffer::setBoundFrameBuffer(0);
    second.Bind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), second.getHandle());
    Set().mWindowBuffer.Bind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // A second buffer of the same size does not set the viewport again.
    Gfx::FrameBuffer same;
    same.Create(100, 50);
    second.SetViewport();
    glViewport(0, 0, 1, 1); // behind the cache's back
    same.SetViewport();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1);
    Gfx::FrameBuffer::InvalidateViewport();
    same.SetViewport();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(glm::ivec2(viewport[2], viewport[3]), glm::ivec2(100, 50));
    second.Destroy();
    same.Destroy();
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBuffersTest, TheBrightnessProbeStepsAtLeastOnePixel)
{
    // 50 x 50 samples a 25 x 25 grid; 10 x 10 (below 25 a side) every pixel instead of looping forever.
    for (int size : {50, 10, 1})
    {
        SCOPED_TRACE(size);
        Gfx::FrameBuffer buffer;
        buffer.Create(size, size);
        buffer.AddColorAttachment(false);
        buffer.setClearColor(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        buffer.Bind();
        buffer.SetViewport();
        buffer.Clear();
        Gfx::ColorCorrection correction;
        ConsoleCapture console;
        EXPECT_NEAR(correction.ComputeAverageBrightness(buffer), 0.5f, 1e-3f);
        EXPECT_EQ(console.Take(), "0.5\n");
        buffer.Destroy();
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBuffersTest, TheSwitchCacheSkipsRepeatsButAlwaysSetsBlending)
{
    Gfx::Graphics& graphics = Graphics();
    graphics.ClearStateFlags();
    graphics.EnableDepthTesting(true);
    glDisable(GL_DEPTH_TEST); // behind the cache's back
    graphics.EnableDepthTesting(true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)); // the cache held it on: nothing called
    EXPECT_TRUE(graphics.isDepthTestEnabled());

    // Blending is set every time; a mode above 3 sets no function but still switches.
    graphics.EnableBlending(true, Gfx::Graphics::ADDITIVE);
    glDisable(GL_BLEND);
    graphics.EnableBlending(true, Gfx::Graphics::ADDITIVE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    graphics.EnableBlending(false, static_cast<Gfx::Graphics::BLENDING_MODE>(7));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(destination, GL_ONE); // still the additive function

    graphics.SetCullState(Gfx::Graphics::CULL_FRONT);
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_FRONT);
    EXPECT_TRUE(graphics.isFrontFaceCullEnabled());
    EXPECT_FALSE(graphics.isBackFaceCullEnabled());
    graphics.SetCullState(Gfx::Graphics::CULL_NONE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    graphics.EnableWireframeRender(true);
    graphics.ClearStateFlags();
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_FALSE(graphics.isDepthTestEnabled() || graphics.isWireFrameEnabled() ||
                 graphics.isBlendingEnabled());
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
