// The screens a first start shows before the menus, from the game's data: the studio name with its
// "presents" and the title with its "Press Space" prompt fit inside the screen and do not overlap.
// A text's glyphs keep their pixel proportions and scale with the window's width, so where they land on
// the screen depends on the aspect alone: 16:9 covers 640 x 360 to 3840 x 2160, 4:3 640 x 480 and up.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "core/Utils.h"
#include "gfx/Camera.h"
#include "gfx/Font.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "gfx/TextRenderer.h"
#include "support/GameLevelTest.h"
#include "support/JsonText.h"

namespace
{

// The rectangle a text's inked glyphs cover on the screen, in normalised device coordinates.
struct Box
{
    std::string text;
    glm::vec2 low{1e9f};
    glm::vec2 high{-1e9f};

    bool Overlaps(const Box& other) const
    {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
};

Box InkBox(const TextCmp& text, const glm::mat4& viewProjection, float aspect)
{
    Box box;
    box.text = text.getText().c_str();
    const Gfx::Font* font = text.getFont().get();
    if (font == nullptr)
        return box;
    std::vector<glm::mat4> matrices;
    std::vector<std::int32_t> ids;
    Gfx::TextRenderer::LayoutText(text, *font, viewProjection, aspect, matrices, ids);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const Gfx::Font::Glyph* glyph =
            font->getGlyph(static_cast<unsigned char>(ids[i] + Gfx::Font::scFirstCode));
        if (glyph == nullptr || glyph->width == 0 || glyph->rows == 0)
            continue;
        // The quad spans an atlas cell ([-0.5, 0.5] square); the glyph's bitmap fills its top-left corner.
        const float right =
            -0.5f + static_cast<float>(glyph->width) / static_cast<float>(font->getCellWidth());
        const float bottom =
            0.5f - static_cast<float>(glyph->rows) / static_cast<float>(font->getCellHeight());
        for (const glm::vec2 corner : {glm::vec2(-0.5f, 0.5f), glm::vec2(right, bottom)})
        {
            const glm::vec4 clip = matrices[i] * glm::vec4(corner, 0.0f, 1.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            box.low = glm::min(box.low, ndc);
            box.high = glm::max(box.high, ndc);
        }
    }
    return box;
}

// Every text of the "Menu" layer that the screen shows (the title's blinking prompt included).
std::vector<std::shared_ptr<TextCmp>> ShownTexts(bool withHiddenPrompt)
{
    std::vector<std::shared_ptr<TextCmp>> texts;
    const std::shared_ptr<Gfx::Layer> menu = Gfx::Graphics::getInstance().getLayer("Menu");
    const auto renderer =
        menu ? std::dynamic_pointer_cast<Gfx::TextRenderer>(menu->getRenderer("TextRenderer")) : nullptr;
    if (!renderer)
        return texts;
    for (const std::shared_ptr<TextCmp>& text : renderer->getTexts())
        if (!text->getText().empty() && (text->isActive() || withHiddenPrompt))
            texts.push_back(text);
    return texts;
}

void ExpectFitting(const std::string& screen, const std::vector<std::shared_ptr<TextCmp>>& texts,
                   std::size_t expected)
{
    ASSERT_EQ(texts.size(), expected) << screen;
    const std::shared_ptr<Gfx::Layer> menu = Gfx::Graphics::getInstance().getLayer("Menu");
    const std::shared_ptr<Camera> camera = menu->getCamera();
    ASSERT_TRUE(camera);
    const glm::mat4 viewProjection = camera->getProjMtx() * camera->getViewMtx();
    for (const float aspect : {16.0f / 9.0f, 4.0f / 3.0f})
    {
        std::vector<Box> boxes;
        for (const std::shared_ptr<TextCmp>& text : texts)
            boxes.push_back(InkBox(*text, viewProjection, aspect));
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            const Box& box = boxes[i];
            SCOPED_TRACE(screen + " '" + box.text + "' at aspect " + std::to_string(aspect));
            ASSERT_LT(box.low.x, box.high.x) << "nothing drawn";
            EXPECT_GT(box.low.x, -0.95f);
            EXPECT_LT(box.high.x, 0.95f);
            EXPECT_GT(box.low.y, -0.95f);
            EXPECT_LT(box.high.y, 0.95f);
            // Centred: as much room on the left as on the right.
            EXPECT_NEAR(box.low.x + box.high.x, 0.0f, 0.05f);
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(box.Overlaps(boxes[j])) << "overlaps '" << boxes[j].text << "'";
        }
    }
}

class IntroScreensTest : public GameLevelTest
{
protected:
    // The smallest window of the range above, drawn at full scale.
    void SetUp() override
    {
        StartGame(33, ParseJson(R"({ "resolution": [640, 360], "renderization_scale": 1.0 })"));
    }
};

} // namespace

TEST_F(IntroScreensTest, TheStudioNameAndTheTitleWithItsPromptFitTheScreenWithoutOverlapping)
{
    ASSERT_EQ(SceneName(), "intro");
    ExpectFitting("intro", ShownTexts(false), 2u); // "Larkspur Crew", "presents"
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "title"; }, 400));
    engine->RunFrames(1);
    ExpectFitting("title", ShownTexts(true), 2u); // "Larkspur", "Press Space"
}
