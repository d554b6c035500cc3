// The text component: its defaults and keys, property overrides, and its place in the layers' text
// renderers as it registers, moves and leaves. Runs without a window.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Property.h"
#include "core/PropertySystem.h"
#include "gfx/Font.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "gfx/TextRenderer.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"
#include "support/JsonText.h"

namespace
{

class TextCmpTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<PropertySystem>::InitializeInstance();
        TextCmp::_Register_Properties_Checker();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        ConsoleCapture quiet; // no programs and no font files here
        ISingleton<Gfx::Graphics>::getInstance().CreateLayer("World");
        ISingleton<Gfx::Graphics>::getInstance().CreateLayer("Menu");
        mEntity = Memory::MakeShared<Entity>();
    }
    void TearDown() override
    {
        mEntity.reset();
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<PropertySystem>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    static std::shared_ptr<Gfx::TextRenderer> Renderer(const std::string& layer)
    {
        return std::dynamic_pointer_cast<Gfx::TextRenderer>(
            ISingleton<Gfx::Graphics>::getInstance().getLayer(layer)->getRenderer("TextRenderer"));
    }

    std::shared_ptr<TextCmp> Make(const std::string& json)
    {
        ConsoleCapture quiet; // the default font has no file here
        std::shared_ptr<TextCmp> text = Memory::MakeShared<TextCmp>();
        text->Load(ParseJson(json));
        mEntity->AddComponent(text);
        return text;
    }

    std::shared_ptr<Entity> mEntity;
};

TEST_F(TextCmpTest, LoadsItsKeysOverItsDefaultsAndRegistersWithItsLayer)
{
    std::shared_ptr<TextCmp> plain = Make("{}");
    EXPECT_EQ(plain->getText(), "Lumo");
    EXPECT_EQ(plain->getColor(), glm::vec4(1.0f));
    EXPECT_EQ(plain->getPosition(), glm::vec3(0.0f));
    EXPECT_EQ(plain->getScale(), glm::vec2(1.0f));
    EXPECT_TRUE(plain->getUseScreenSpace());
    EXPECT_EQ(plain->getLayerName(), "World");
    ASSERT_EQ(Renderer("World")->getTexts().size(), 1u);
    EXPECT_EQ(Renderer("World")->getTexts()[0], plain);
    EXPECT_TRUE(plain->Save().isNull());

    std::shared_ptr<TextCmp> menu = Make(R"({"layer_name": "Menu", "text": "Jugar", "color": [0.5],
        "transform_screen": false, "position": [1, 2, 3], "scale": [0.5, 0.25], "Component": {"active": false}})");
    EXPECT_EQ(menu->getText(), "Jugar");
    EXPECT_EQ(menu->getColor(), glm::vec4(0.5f));
    EXPECT_FALSE(menu->getUseScreenSpace());
    EXPECT_EQ(menu->getPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(menu->getScale(), glm::vec2(0.5f, 0.25f));
    EXPECT_FALSE(menu->isActive());
    EXPECT_EQ(Renderer("Menu")->getTexts().size(), 1u); // registered whatever its active flag

    EXPECT_THROW(Make(R"({"text": 7})"), std::exception);
}

TEST_F(TextCmpTest, PropertyOverridesSetTheSameFieldsAsTheFile)
{
    std::shared_ptr<TextCmp> text = Make(R"({"layer_name": "Menu"})");
    Property::LoadProperties(*text,
                             ParseJson(R"({"class TextCmp": {"layer": "World", "use_screen_space": false,
        "text": "Salir", "color": [0, 1, 0, 1]}})"),
                             false);
    EXPECT_EQ(text->getLayerName(), "World");
    EXPECT_FALSE(text->getUseScreenSpace());
    EXPECT_EQ(text->getText(), "Salir");
    EXPECT_EQ(text->getColor(), glm::vec4(0, 1, 0, 1));
}

TEST_F(TextCmpTest, MovingAndRemovingTextsKeepsTheOthersInPlace)
{
    std::shared_ptr<TextCmp> first = Make(R"({"text": "first"})");
    std::shared_ptr<TextCmp> second = Make(R"({"text": "second"})");
    std::shared_ptr<TextCmp> third = Make(R"({"text": "third"})");
    std::shared_ptr<TextCmp> other = Make(R"({"layer_name": "Menu"})");

    first->setLayer("World"); // the same name: nothing moves
    EXPECT_EQ(Renderer("World")->getTexts(), (Gfx::TextRenderer::TextList{first, second, third}));

    first->setLayer("Menu"); // leaves World, appended after Menu's own text
    EXPECT_EQ(Renderer("World")->getTexts(), (Gfx::TextRenderer::TextList{second, third}));
    EXPECT_EQ(Renderer("Menu")->getTexts(), (Gfx::TextRenderer::TextList{other, first}));

    second->Unregister();
    EXPECT_EQ(Renderer("World")->getTexts(), (Gfx::TextRenderer::TextList{third}));
    second->Unregister(); // not listed any more: nothing happens
    EXPECT_EQ(Renderer("World")->getTexts(), (Gfx::TextRenderer::TextList{third}));
}

TEST_F(TextCmpTest, LayoutCentresTheMeasuredSpanAndSkipsBytesWithoutAGlyph)
{
    // Glyphs A {width 10, left 1, advance 640} and B {width 12, left 2, advance 704}; cells of 16 x 20.
    std::vector<Gfx::Font::Glyph> glyphs(91);
    glyphs[' ' - 32] = {0, 0, 0, 0, 320};
    glyphs['A' - 32] = {10, 14, 1, 14, 640};
    glyphs['B' - 32] = {12, 14, 2, 14, 704};
    Gfx::Font font;
    font.setMetrics(glyphs, 16, 20);
    std::shared_ptr<TextCmp> text = Make(R"({"text": "AB", "scale": [1, 1], "position": [0, 0, 0]})");

    std::vector<glm::mat4> quads;
    std::vector<std::int32_t> ids;
    Gfx::TextRenderer::LayoutText(*text, font, glm::mat4(1.0f), 1.0f, quads, ids);
    ASSERT_EQ(ids, (std::vector<std::int32_t>{'A' - 32, 'B' - 32}));
    // Measured from 1 to 24: offset -11.5; A's quad centre x = -11.5 + 0 + 1 + 16 / 2.
    EXPECT_FLOAT_EQ(quads[0][3].x, -11.5f + 1.0f + 8.0f);
    EXPECT_FLOAT_EQ(quads[1][3].x, -11.5f + 10.0f + 2.0f + 8.0f);
    EXPECT_FLOAT_EQ(quads[0][3].y, 14.0f - 12.0f - 10.0f);
    EXPECT_FLOAT_EQ(quads[0][0].x, 16.0f);

    // On a 1280 x 720 window a scale of 0.001 keeps pixel proportions: sy = 0.0017777778.
    text->getScale() = glm::vec2(0.001f);
    Gfx::TextRenderer::LayoutText(*text, font, glm::mat4(1.0f), 1280.0f / 720.0f, quads, ids);
    EXPECT_NEAR(quads[0][1].y, 20.0f * 0.0017777778f, 1e-7f);

    // A two-byte UTF-8 letter is one glyph; a byte outside the table only advances by a space.
    text->getScale() = glm::vec2(1.0f);
    text->getText() = "A\xC3\x81\x7F"
                      "B";
    Gfx::TextRenderer::LayoutText(*text, font, glm::mat4(1.0f), 1.0f, quads, ids);
    ASSERT_EQ(ids, (std::vector<std::int32_t>{'A' - 32, 'A' - 32, 'B' - 32}));
    EXPECT_FLOAT_EQ(quads[2][3].x - quads[0][3].x, 10.0f + 10.0f + 5.0f + 1.0f);

    // Screen space off: the camera's projection x view comes first.
    text->getUseScreenSpace() = false;
    const glm::mat4 camera = glm::mat4(2.0f);
    Gfx::TextRenderer::LayoutText(*text, font, camera, 1.0f, quads, ids);
    EXPECT_FLOAT_EQ(quads[0][0].x, 32.0f);
}

} // namespace
