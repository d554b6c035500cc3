// Texts and particles drawn through the layers' stage chains on a 640 x 360 window of a 640 x 360 virtual
// desktop: a white text on the "Menu" layer over a black "World", texts that draw nothing, chunked and
// non-ASCII texts, a particle fountain, the far-to-near order and the batching of particle systems.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "core/Listener.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "gfx/Camera2D.h"
#include "gfx/Camera3D.h"
#include "gfx/Font.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/InstancedRenderer.h"
#include "gfx/Layer.h"
#include "gfx/ParticleAnimators.h"
#include "gfx/ParticleRenderer.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/TextCmp.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"

#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/RenderSceneTest.h"

namespace
{

constexpr int scWidth = 640;
constexpr int scHeight = 360;

// The whole frame, read just before the swap.
class FrameGrabber : public WholeFrameReader
{
public:
    FrameGrabber() : WholeFrameReader(scWidth, scHeight) {}
    // Brightness (largest channel) of the pixel at x, y (y up).
    int Light(int x, int y) const
    {
        const Pixel p = at(x, y);
        return std::max({p.r, p.g, p.b});
    }
};

class TextParticleRenderTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        std::srand(5);
        EngineHarness::UseLevelRunSettings();
        MakeDataFolder("text", "gfx_scenes/text_particles");
        std::filesystem::create_directories(*mFolder / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   *mFolder / "fonts/Righteous-Regular.TTF");

        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mGrabber = std::make_unique<FrameGrabber>();
        ASSERT_EQ(mEngine->RunFrames(1), 1u);
        Graphics().isSkyboxEnabled() = false; // "World" stays black
    }
    void TearDown() override
    {
        mEntities.clear();
        mGrabber.reset();
        RenderSceneTest::TearDown();
    }

    template <typename R>
    static std::shared_ptr<R> Renderer(const std::string& layer, const std::string& name)
    {
        return std::dynamic_pointer_cast<R>(Layer(layer)->getRenderer(name));
    }

    std::shared_ptr<Entity> MakeEntity(const glm::vec3& position)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->getTransform().getTranlation() = position;
        mEntities.push_back(entity);
        return entity;
    }

    std::shared_ptr<TextCmp> MakeText(const std::string& json)
    {
        std::shared_ptr<TextCmp> text = Memory::MakeShared<TextCmp>();
        text->Load(ParseJson(json));
        MakeEntity(glm::vec3(0.0f))->AddComponent(text);
        return text;
    }

    // A particle system of the World layer with a point spawner, a linear animator and white colours.
    std::shared_ptr<ParticleSystemCmp> MakeSystem(const glm::vec3& position, const std::string& json)
    {
        std::shared_ptr<Entity> entity = MakeEntity(position);
        std::shared_ptr<ColorParticleAnimatorCmp> colours = Memory::MakeShared<ColorParticleAnimatorCmp>();
        colours->Load(ParseJson(R"({"colors": [[1, 1, 1, 1]]})"));
        entity->AddComponent(Memory::MakeShared<PointParticleSpawnerCmp>());
        entity->AddComponent(Memory::MakeShared<LinearParticleAnimatorCmp>());
        entity->AddComponent(colours);
        std::shared_ptr<ParticleSystemCmp> system = Memory::MakeShared<ParticleSystemCmp>();
        system->Load(ParseJson(json));
        entity->AddComponent(system);
        return system;
    }

    // A burst of `count` unlit "spark" particles that outlive any test.
    static std::string Sparks(int count)
    {
        return R"({"renderer_name": "ParticleUnlitRenderer", "particle_model": "spark", "Emitter": {"infinite": false,
            "to_emit": )" +
               std::to_string(count) + R"(, "emit_rate": 100000, "lifetime": 100}})";
    }

    static std::shared_ptr<Gfx::ParticleRenderer> UnlitParticles()
    {
        return Renderer<Gfx::ParticleRenderer>("World", "ParticleUnlitRenderer");
    }

    void RunFrames(unsigned frames)
    {
        mGrabber->errors.clear();
        ASSERT_EQ(mEngine->RunFrames(frames), frames);
        EXPECT_TRUE(mGrabber->NoGlErrors());
    }

    std::unique_ptr<FrameGrabber> mGrabber;
    std::vector<std::shared_ptr<Entity>> mEntities;
};

// A spawner that notes, while the particle renderer draws, which colour attachment the second draw
// buffer writes to and which texture unit 30 holds.
class DrawStateProbe : public ParticleSpawnerCmp
{
public:
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DrawStateProbe"; }
    void Spawn(Particles::Particle& particle, const glm::vec3& centre) const override
    {
        particle.position = centre;
        glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffer1);
        unit30 = Gfx::Texture::getBoundTexture(30);
        ++calls;
    }
    mutable GLint drawBuffer1 = -1;
    mutable GLuint unit30 = 0;
    mutable int calls = 0;
};

TEST_F(TextParticleRenderTest, WhiteTextOnTheMenuLayerLightsPixelsOnlyInsideItsBox)
{
    std::shared_ptr<TextCmp> text = MakeText(
        R"({"layer_name": "Menu", "text": "Menu", "position": [0, 12, 0], "scale": [0.001, 0.001]})");
    RunFrames(2);
    std::shared_ptr<Gfx::TextRenderer> renderer = Renderer<Gfx::TextRenderer>("Menu", "TextRenderer");
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->getLastDrawSizes(), std::vector<unsigned>{4u});

    // The expected box: the union of the characters' quads, in pixels.
    const Gfx::Font* font = text->getFont().get();
    ASSERT_NE(font, nullptr);
    std::vector<glm::mat4> quads;
    std::vector<std::int32_t> ids;
    Gfx::TextRenderer::LayoutText(*text, *font, glm::mat4(1.0f), float(scWidth) / scHeight, quads, ids);
    ASSERT_EQ(ids, (std::vector<std::int32_t>{'M' - 32, 'e' - 32, 'n' - 32, 'u' - 32}));
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const glm::mat4& q : quads)
        for (float cx : {-0.5f, 0.5f})
            for (float cy : {-0.5f, 0.5f})
            {
                const glm::vec4 ndc = q * glm::vec4(cx, cy, 0.0f, 1.0f);
                left = std::min(left, (ndc.x + 1.0f) * 0.5f * scWidth);
                right = std::max(right, (ndc.x + 1.0f) * 0.5f * scWidth);
                bottom = std::min(bottom, (ndc.y + 1.0f) * 0.5f * scHeight);
                top = std::max(top, (ndc.y + 1.0f) * 0.5f * scHeight);
            }
    ASSERT_GT(left, 0.0f);
    ASSERT_LT(right, float(scWidth));

    int inside = 0;
    for (int y = 0; y < scHeight; ++y)
        for (int x = 0; x < scWidth; ++x)
        {
            if (mGrabber->Light(x, y) < 40)
                continue;
            const bool inBox = x >= left - 1.0f && x <= right + 1.0f && y >= bottom - 1.0f && y <= top + 1.0f;
            EXPECT_TRUE(inBox) << "lit pixel " << x << ", " << y << " outside " << left << ".." << right
                               << " x " << bottom << ".." << top;
            if (!inBox)
                return;
            ++inside;
        }
    // Four letters at about 40 pixels: a good share of the box lights up.
    EXPECT_GT(inside, 500);
}

TEST_F(TextParticleRenderTest, AnUnlitPictureOnTheFlatMenuCameraIsDrawn)
{
    // The menus' pictures: a white quad of the "Menu" layer, whose camera is a Camera2D, half the view
    // across and inside its depth range.
    std::shared_ptr<RenderableCmp> picture = Memory::MakeShared<RenderableCmp>();
    picture->Load(
        ParseJson(R"({"layer_name": "Menu", "renderer_name": "UnlitRenderer", "model_name": "spark"})"));
    std::shared_ptr<Entity> entity = MakeEntity(glm::vec3(0.0f, 0.0f, -0.5f));
    entity->AddComponent(picture);
    std::shared_ptr<Camera2D> camera = std::dynamic_pointer_cast<Camera2D>(Layer("Menu")->getCamera());
    ASSERT_TRUE(camera);
    camera->setProjSize(glm::vec2(1.0f, 1.0f));
    RunFrames(2);
    ASSERT_EQ(Renderer<Gfx::InstancedRenderer>("Menu", "UnlitRenderer")->getRenderableCount(), 1u);
    EXPECT_EQ(Renderer<Gfx::InstancedRenderer>("Menu", "UnlitRenderer")->getLastDrawSizes(),
              std::vector<std::uint32_t>{1u});
    EXPECT_GT(mGrabber->Light(scWidth / 2, scHeight / 2), 200);
    EXPECT_LT(mGrabber->Light(4, 4), 40);
}

TEST_F(TextParticleRenderTest, EmptyAndInactiveTextsDrawNothingAndLongTextsDrawInChunks)
{
    std::shared_ptr<Gfx::TextRenderer> renderer = Renderer<Gfx::TextRenderer>("Menu", "TextRenderer");
    ASSERT_TRUE(renderer);
    std::shared_ptr<TextCmp> text = MakeText(R"({"layer_name": "Menu", "text": "", "scale": [0.0001]})");
    RunFrames(1);
    EXPECT_TRUE(renderer->getLastDrawSizes().empty());
    const unsigned baseline = Graphics().getDrawCallCount();

    text->getText() = "twenty bytes of text";
    ASSERT_EQ(text->getText().size(), 20u);
    RunFrames(1);
    EXPECT_EQ(renderer->getLastDrawSizes(), std::vector<unsigned>{20u});
    EXPECT_EQ(Graphics().getDrawCallCount(), baseline + 1);

    text->setActive(false);
    RunFrames(1);
    EXPECT_TRUE(renderer->getLastDrawSizes().empty());
    EXPECT_EQ(Graphics().getDrawCallCount(), baseline);

    text->setActive(true);
    text->getText() = std::string(300, 'x').c_str();
    RunFrames(1);
    EXPECT_EQ(renderer->getLastDrawSizes(), (std::vector<unsigned>{128u, 128u, 44u}));

    // UTF-8 Spanish: the accented letter is one character drawn with its plain letter; the inverted
    // question mark stands for itself as '?'; a stray byte only advances.
    text->getText() = "\xC2\xBF"
                      "Configuraci\xC3\xB3n?\xFF";
    RunFrames(1);
    EXPECT_EQ(renderer->getLastDrawSizes(), std::vector<unsigned>{15u});
    std::size_t bytes = 0;
    const std::string spanish = "\xC3\xB3";
    EXPECT_EQ(Gfx::TextRenderer::GlyphCode(spanish.data(), spanish.size(), 0, bytes), 'o');
    EXPECT_EQ(bytes, 2u);
    EXPECT_EQ(Gfx::TextRenderer::GlyphCode(spanish.data(), 1, 0, bytes), 0); // cut short
    EXPECT_EQ(bytes, 1u);
}

TEST_F(TextParticleRenderTest, AFountainRisesAboveItsOrigin)
{
    // The camera sits at the origin looking along +Z; the fountain 6 units ahead, 1 below the centre.
    MakeSystem(glm::vec3(0.0f, -1.0f, 6.0f),
               R"({"renderer_name": "ParticleUnlitRenderer", "blend_mode": "ALPHA",
        "particle_model": "spark", "Emitter": {"emit_rate": 60, "lifetime": 1.5, "lifetime_variance": 0,
        "size_start": [0.15], "size_start_variance": [0], "size_end": [0.15], "size_end_variance": [0],
        "velocity_start": [0, 2, 0], "velocity_start_variance": [0.3, 0.2, 0.3], "velocity_end": [0, 1, 0]}})");
    RunFrames(30);
    // The origin projects to y = 180 - (1 / 6) / tan(30 deg) x 180, about 128 (y up): the particles light a
    // column rising from there, nothing lies below it and nothing far to the side.
    const int originY = 128;
    int above = 0, below = 0, aside = 0;
    for (int y = 0; y < scHeight; ++y)
        for (int x = 0; x < scWidth; ++x)
        {
            if (mGrabber->Light(x, y) <= 40)
                continue;
            if (std::abs(x - scWidth / 2) > 30)
                ++aside;
            else if (y > originY + 10)
                ++above;
            else if (y < originY - 10)
                ++below;
        }
    EXPECT_GT(above, 100);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(aside, 0);
}

TEST_F(TextParticleRenderTest, SystemsAreDrawnFarthestFirstAndBatchedByModelAndBlendMode)
{
    const std::string hundred = Sparks(100);
    std::shared_ptr<ParticleSystemCmp> middle = MakeSystem(glm::vec3(0, 0, 3), hundred);
    std::shared_ptr<ParticleSystemCmp> far = MakeSystem(glm::vec3(0, 0, 5), hundred);
    std::shared_ptr<ParticleSystemCmp> near = MakeSystem(glm::vec3(0, 0, 1), hundred);
    near->setBlendMode(Gfx::Graphics::ALPHA); // same model, another blend mode: a batch of its own
    RunFrames(1);
    std::shared_ptr<Gfx::ParticleRenderer> renderer = UnlitParticles();
    ASSERT_TRUE(renderer);
    const auto& order = renderer->getDrawList();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].system, far.get());
    EXPECT_EQ(order[1].system, middle.get());
    EXPECT_EQ(order[2].system, near.get());
    // 100 + 100 additive particles in two draws (150 and 50), then the 100 alpha-blended ones.
    EXPECT_EQ(renderer->getLastDrawSizes(), (std::vector<unsigned>{150u, 50u, 100u}));

    // An inactive system waits in the other list and is neither updated nor drawn.
    far->setActive(false);
    RunFrames(1);
    EXPECT_EQ(renderer->getInactiveSystems().size(), 1u);
    EXPECT_EQ(renderer->getLastDrawSizes(), (std::vector<unsigned>{100u, 100u}));
}

TEST_F(TextParticleRenderTest, SystemsAtOneDistanceKeepTheirOrderAndAMovedSystemTakesItsNewPlace)
{
    const std::string few = Sparks(10);
    std::shared_ptr<ParticleSystemCmp> first = MakeSystem(glm::vec3(0, 0, 3), few);
    std::shared_ptr<ParticleSystemCmp> second = MakeSystem(glm::vec3(0, 0, 3), few);
    std::shared_ptr<ParticleSystemCmp> near = MakeSystem(glm::vec3(0, 0, 1), few);
    std::shared_ptr<ParticleSystemCmp> third = MakeSystem(glm::vec3(0, 0, 3), few);
    std::shared_ptr<Gfx::ParticleRenderer> renderer = UnlitParticles();
    ASSERT_TRUE(renderer);
    const auto order = [&renderer]
    {
        std::vector<const ParticleSystemCmp*> systems;
        for (const Gfx::ParticleRenderer::DrawEntry& entry : renderer->getDrawList())
            systems.push_back(entry.system);
        return systems;
    };
    for (unsigned frame = 0; frame < 2; ++frame)
    {
        RunFrames(1);
        EXPECT_EQ(order(), (std::vector<const ParticleSystemCmp*>{first.get(), second.get(), third.get(),
                                                                  near.get()}));
    }
    near->getOwner()->getTransform().getTranlation() = glm::vec3(0, 0, 6);
    RunFrames(1);
    EXPECT_EQ(order(),
              (std::vector<const ParticleSystemCmp*>{near.get(), first.get(), second.get(), third.get()}));
}

} // namespace

namespace
{

TEST_F(TextParticleRenderTest, VolumetricParticlesNeverDrawIntoTheAttachmentTheySample)
{
    std::shared_ptr<Entity> entity = MakeEntity(glm::vec3(0.0f, 0.0f, 4.0f));
    std::shared_ptr<DrawStateProbe> probe = Memory::MakeShared<DrawStateProbe>();
    entity->AddComponent(probe);
    entity->AddComponent(Memory::MakeShared<LinearParticleAnimatorCmp>());
    entity->AddComponent(Memory::MakeShared<ColorParticleAnimatorCmp>());
    std::shared_ptr<ParticleSystemCmp> system = Memory::MakeShared<ParticleSystemCmp>();
    system->Load(ParseJson(R"({"renderer_name": "VolumetricParticleRenderer", "particle_model": "spark",
        "Emitter": {"emit_rate": 200}})"));
    entity->AddComponent(system);
    RunFrames(3);
    ASSERT_GT(probe->calls, 0);
    Gfx::FrameBuffer& scene = Graphics().getFrameBuffers().mSceneBuffer;
    ASSERT_NE(scene.getColorTexture(1), nullptr);
    EXPECT_EQ(probe->unit30, scene.getColorTexture(1)->getHandle()); // sampled ...
    EXPECT_EQ(probe->drawBuffer1, GL_NONE);                          // ... but not drawn into
}

} // namespace
