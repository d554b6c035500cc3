// Render stages and the layers' stage chains: "World" with its eight stages and the others with seven,
// the stage flags, the ordered list handing a frame buffer from stage to stage, and the named table; the
// bloom threshold a layers document sets.

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/FrameBuffer.h"
#include "gfx/Graphics.h"
#include "gfx/IRenderer.h"
#include "gfx/Layer.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/ShadowSystem.h"
#include "gfx/RenderStages.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/JsonText.h"
#include "support/WindowlessGraphicsTest.h"

namespace
{

// The graphics system without a window: layers can be made, nothing is drawn.
class LayerStagesTest : public WindowlessGraphicsTest
{
protected:
    // Builds a layer of that name through the graphics singleton; the console capture lasts only
    // for this call.
    static std::shared_ptr<Gfx::Layer> Make(const std::string& name)
    {
        ConsoleCapture quiet; // no programs in this resource manager
        return ISingleton<Gfx::Graphics>::getInstance().CreateLayer(name);
    }
};

TEST_F(LayerStagesTest, WorldHasEightStagesAndEveryOtherLayerSeven)
{
    using G = Gfx::Graphics;
    // Expected flags of each World stage, in the order the stage list must hold them. Only the sky
    // box culls front faces, and only text blends and skips the depth test.
    const struct
    {
        const char* name;
        bool depth, wireframe, blending;
        int cull;
    } world[] = {
        {"GBuffer rendering", true, false, false, G::CULL_BACK},
        {"Light rendering", true, false, false, G::CULL_BACK},
        {"Liquid rendering", true, false, false, G::CULL_BACK},
        {"SkyBox rendering", true, false, false, G::CULL_FRONT},
        {"Unlit objects rendering", true, false, false, G::CULL_BACK},
        {"Volumetric particles rendering", true, false, false, G::CULL_BACK},
        {"Text rendering", false, false, true, G::CULL_NONE},
        {"Post processing", true, false, false, G::CULL_BACK},
    };
    const std::vector<Gfx::RenderStage>& stages = Make("World")->getStages().getStages();
    // This is an ASSERT because the loop below indexes world[i] up to the stage count, and a
    // longer list would read past the eight-entry table.
    ASSERT_EQ(stages.size(), 8u);
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        SCOPED_TRACE(world[i].name);
        EXPECT_EQ(stages[i].name, world[i].name);
        EXPECT_EQ(stages[i].depth_test, world[i].depth);
        EXPECT_EQ(stages[i].wireframe, world[i].wireframe);
        EXPECT_EQ(stages[i].blending, world[i].blending);
        EXPECT_EQ(stages[i].cull_state, world[i].cull);
    }

    // Names are compared exactly: only "World" gets the sky.
    for (const char* name : {"Menu", "world", "World2", ""})
    {
        // The empty name is checked too, and it also gets the seven-stage chain.
        const std::vector<Gfx::RenderStage>& others = Make(name)->getStages().getStages();
        ASSERT_EQ(others.size(), 7u) << name;
        for (const Gfx::RenderStage& stage : others)
            EXPECT_NE(stage.name, "SkyBox rendering") << name;
        // The sky stage is the one left out, and post processing stays last in every chain.
        EXPECT_EQ(others.back().name, "Post processing");
    }
}

// Every layer makes the same eleven renderers, in this order, with these "lit" flags. The
// shadow passes draw the lit ones other than the static renderer, so lava and liquids cast no shadow.
TEST_F(LayerStagesTest, EveryLayerHasTheElevenRenderersInOrderWithTheirLitFlags)
{
    // One row per renderer in the order getRenderers() must return them. The lit flag decides
    // which renderers the shadow check below expects.
    const struct
    {
        const char* name;
        bool lit;
    } table[] = {
        {"DeferredRenderer", true},
        {"InstancedRenderer", true},
        {"StaticRenderer", true},
        {"LavaRenderer", false},
        {"TextRenderer", false},
        {"UnlitRenderer", false},
        {"SpriteRenderer", false},
        {"LiquidRenderer", false},
        {"ParticleRenderer", true},
        {"ParticleUnlitRenderer", false},
        {"VolumetricParticleRenderer", false},
    };
    // Both World and another name are checked, because the renderer set must not depend on the
    // layer name the way the stages do.
    for (const char* layerName : {"World", "Menu"})
    {
        SCOPED_TRACE(layerName);
        const std::shared_ptr<Gfx::Layer> layer = Make(layerName);
        const auto& renderers = layer->getRenderers();
        // std::size of the table is 11. Asserting the count keeps table[i] in range in the loop.
        ASSERT_EQ(renderers.size(), std::size(table));
        for (std::size_t i = 0; i < renderers.size(); ++i)
        {
            SCOPED_TRACE(table[i].name);
            EXPECT_EQ(renderers[i]->getName(), table[i].name);
            EXPECT_EQ(renderers[i]->isLit(), table[i].lit);
        }

        // Names of the dynamic shadow casters, in list order. The expected list is the lit rows of
        // the table minus StaticRenderer.
        std::vector<std::string> casters;
        for (const auto& renderer :
             layer->getLightingSystem().getShadowSystem().getDynamicCasters().getRenderers())
            casters.push_back(renderer->getName());
        EXPECT_EQ(casters,
                  (std::vector<std::string>{"DeferredRenderer", "InstancedRenderer", "ParticleRenderer"}));
    }
}

TEST_F(LayerStagesTest, TheListHandsEachStageWhatThePreviousReturned)
{
    Gfx::FrameBuffer a, b, c;
    Gfx::RenderStages stages; // no graphics: no GL state is touched
    // With no stages, Render returns the very buffer it was given.
    EXPECT_EQ(&stages.Render(a), &a);

    std::vector<std::string> calls;
    stages.AddStage(
        true, false, false, 0,
        [&](Gfx::FrameBuffer& in) -> Gfx::FrameBuffer&
        {
            // The check compares pointers, so it proves the first stage receives the buffer passed
            // to Render, not a copy.
            calls.push_back(&in == &a ? "first got a" : "first got other");
            return b;
        },
        "first");
    stages.AddStage(
        true, false, false, 0,
        [&](Gfx::FrameBuffer& in) -> Gfx::FrameBuffer&
        {
            // The second stage must receive b, the buffer the first stage returned.
            calls.push_back(&in == &b ? "second got b" : "second got other");
            // A stage added while the list runs runs in the same pass.
            if (stages.getStages().size() == 2)
                stages.AddStage(
                    false, false, true, 2,
                    [&](Gfx::FrameBuffer&) -> Gfx::FrameBuffer&
                    {
                        // This is recorded third, which shows a stage appended while the list runs
                        // is still reached in the same Render pass.
                        calls.push_back("added");
                        return c;
                    },
                    "added");
            // Returning the input hands b on to the added stage, and its c becomes the result.
            return in;
        },
        "second");
    // The trace is: a goes to first, which returns b; b goes to second, which returns b; b goes to
    // added, which returns c. So Render yields c.
    EXPECT_EQ(&stages.Render(a), &c);
    EXPECT_EQ(calls, (std::vector<std::string>{"first got a", "second got b", "added"}));
}

TEST_F(LayerStagesTest, ANamedStageRegisteredTwiceKeepsTheSecond)
{
    Gfx::FrameBuffer in, first, second;
    Gfx::RenderStages stages;
    stages.AddNamedStage([&](Gfx::FrameBuffer&) -> Gfx::FrameBuffer& { return first; }, "Blur", false, false,
                         false, 0);
    // The same name is registered again with every flag set and cull state 1, so the checks below
    // can tell which registration the table kept.
    stages.AddNamedStage([&](Gfx::FrameBuffer&) -> Gfx::FrameBuffer& { return second; }, "Blur", true, true,
                         true, 1);
    // This is an ASSERT so the dereferences below only run when the named stage exists.
    ASSERT_NE(stages.getNamedStage("Blur"), nullptr);
    EXPECT_TRUE(stages.getNamedStage("Blur")->wireframe);
    EXPECT_EQ(stages.getNamedStage("Blur")->cull_state, 1);
    // RenderStage runs the stored function, so the second lambda's buffer comes back.
    EXPECT_EQ(&stages.RenderStage("Blur", in), &second);
    EXPECT_EQ(&stages.RenderStage("blur", in), &in); // never registered: the input comes back
    // Named stages are kept apart from the ordered list, which stays empty.
    EXPECT_TRUE(stages.getStages().empty());
}

TEST_F(LayerStagesTest, TheLayersDocumentSetsTheBloomThresholdAndRefusesWhatIsNoFiniteNumberOfZeroOrMore)
{
    // 0.6 is the threshold when nothing valid is given. An absent key or null keeps it silently.
    // Negatives, strings, booleans and arrays are refused with a warning, and so is 1e300, which
    // no float can hold.
    const struct
    {
        const char* entry;
        float threshold;
        bool warned;
    } cases[] = {
        {R"({"name": "World", "bloom_threshold": 1.25})", 1.25f, false},
        {R"({"name": "World", "bloom_threshold": 0})", 0.0f, false},
        {R"({"name": "World", "bloom_threshold": 3})", 3.0f, false},
        {R"({"name": "World"})", 0.6f, false},
        {R"({"name": "World", "bloom_threshold": null})", 0.6f, false},
        {R"({"name": "World", "bloom_threshold": -0.5})", 0.6f, true},
        {R"({"name": "World", "bloom_threshold": "high"})", 0.6f, true},
        {R"({"name": "World", "bloom_threshold": true})", 0.6f, true},
        {R"({"name": "World", "bloom_threshold": [1]})", 0.6f, true},
        {R"({"name": "World", "bloom_threshold": 1e300})", 0.6f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // A new layer for each case, so no threshold carries over from the previous entry.
        Gfx::Layer layer;
        // The capture starts right before Load, so the log holds only what this entry produced.
        ConsoleCapture console;
        layer.Load(ParseJson(c.entry));
        const std::string log = console.Take();
        EXPECT_FLOAT_EQ(layer.getBloom().threshold, c.threshold);
        // A refused value must give exactly one warning naming the key and the layer. An accepted
        // or absent one must give no warning of any kind.
        if (c.warned)
            EXPECT_EQ(CountOf(log, "WARNING Gfx::Layer::Load: \"bloom_threshold\" of the layer 'World'"), 1)
                << log;
        else
            EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    }
}

} // namespace
