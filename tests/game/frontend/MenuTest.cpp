// The menus on a 640 x 360 window (tests/data/menus, the game's programs and font): key, controller and
// mouse navigation of the main menu, the input cool-down, the exit confirmation, option buttons and their
// translations, the credits and controls pictures, and menu data of the wrong kinds.
//
// The fixture's buttons have sound emitters without sounds, so every sound a button plays shows in the
// log as "Sound with name '<alias>' was not loaded"; the tests count those lines.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "core/Messaging.h"
#include "core/Utils.h"
#include "framework/GameEvents.h"
#include "frontend/ControlsMenuCmp.h"
#include "frontend/CreditsMenuCmp.h"
#include "frontend/GameExitConfirmationMenuCmp.h"
#include "frontend/MainMenuCmp.h"
#include "frontend/MenuButtonCmp.h"
#include "frontend/MenuCmp.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/MenuMultiOptionSideButtonCmp.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "gfx/TextCmp.h"
#include "platform/Input.h"
#include "support/EngineHarness.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"

namespace fs = std::filesystem;

namespace
{
constexpr int scWidth = 640;
constexpr int scHeight = 360;
// The fixture's button text scale, before any highlight.
constexpr float scTextScale = 0.001f;
// Frames of 16 ms that outlast the 0.2 s input cool-down.
constexpr unsigned scPastCooldown = 16;

// Counts the clicks (ButtonInteractionEvent) that reach one menu entity, by button name.
struct ClickRecorder
{
    void OnClick(const ButtonInteractionEvent& event)
    {
        std::shared_ptr<MenuButtonCmp> button = event.button.lock();
        clicks.push_back(button ? button->getButtonId() : "<gone>");
    }
    std::vector<std::string> clicks;
};

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class MenuTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        MakeDataFolder("menus", "menus");
        mFolder->Copy(TempDataFolder::GameData("fonts"), "fonts");
    }
    void TearDown() override
    {
        if (Input::hasInstance() && Input::getInstance().isController())
        {
            ScriptedInput::ControllerRemoved();
            ScriptedInput::Frame();
        }
        RenderSceneTest::TearDown();
    }

    // Starts the engine on the scene in the language and runs past the first cool-down.
    void Start(const std::string& scene, const std::string& language = "English")
    {
        Json::Value settings;
        settings["language"] = language;
        EngineHarness::UseLevelRunSettings(settings);
        std::ofstream(*mFolder / "Application.json") << "{ \"first_scene\": \"" << scene << "\" }";
        StartEngineWithoutPointerMotion();
        ASSERT_EQ(mEngine->RunFrames(scPastCooldown), scPastCooldown);
    }

    void Press(SDL_Keycode key) { PressKey(key); }
    // The mouse moved onto the point of the "Menu" layer's world at height y (the fixture's menu camera
    // shows x in [-1, 1] and y in [11, 13]).
    void MouseAt(float x, float y)
    {
        const int wx = static_cast<int>(scWidth / 2 + x * scWidth / 2);
        const int wy = static_cast<int>(scHeight / 2 - (y - 12.0f) * scHeight / 2);
        ScriptedInput::MouseMotion(wx, wy, 1, 1);
        mEngine->RunFrames(1);
    }

    template <typename T> std::shared_ptr<T> Menu(const std::string& entity) const
    {
        std::shared_ptr<Entity> owner = mEngine->FindByName(entity);
        return owner ? owner->getComponent<T>() : nullptr;
    }
    std::shared_ptr<MainMenuCmp> Main() const { return Menu<MainMenuCmp>("main_menu"); }
    std::shared_ptr<TextCmp> Text(const std::shared_ptr<MenuButtonCmp>& button) const
    {
        return button ? button->getComponent<TextCmp>() : nullptr;
    }
    static std::string Shown(const std::shared_ptr<TextCmp>& text)
    {
        return text ? std::string(text->getText().data(), text->getText().size()) : "<none>";
    }
    // The names of the highlighted buttons of a menu.
    static std::vector<std::string> Highlighted(const MenuCmp& menu)
    {
        std::vector<std::string> names;
        for (const std::weak_ptr<MenuButtonCmp>& button : menu.getButtons())
            if (std::shared_ptr<MenuButtonCmp> live = button.lock(); live && live->isHighlighted())
                names.push_back(live->getButtonId());
        return names;
    }
    // The menus of the main-menu scene that are active.
    std::vector<std::string> ActiveMenus() const
    {
        std::vector<std::string> active;
        for (const char* name : {"main_menu", "exit_menu", "credits_menu", "controls_menu"})
            if (std::shared_ptr<Entity> owner = mEngine->FindByName(name))
                for (const std::shared_ptr<Component>& component : owner->getComponents())
                    if (component->getRTTI().isDerivedOf(MenuCmp::scType) && component->isActive())
                        active.push_back(name);
        return active;
    }
    std::size_t SoundsPlayed(const std::string& alias) const
    {
        return Count(mEngine->LogSinceStart(), "Sound with name '" + alias + "' was not loaded");
    }

    ClickRecorder mRecorder; // outlives the engine (TearDown stops it), whose entities may hold its handler
};
} // namespace

TEST_F(MenuTest, KeysMoveTheHighlightThroughTheMainMenuAndWrapAround)
{
    Start("menu.scene");
    std::shared_ptr<MainMenuCmp> main = Main();
    ASSERT_TRUE(main);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"main_menu"});
    ASSERT_EQ(main->getButtons().size(), 5u);
    EXPECT_TRUE(Highlighted(*main).empty());

    Press(SDLK_DOWN);
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Options"});
    for (int i = 0; i < 4; ++i)
        Press(SDLK_DOWN);
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Play"});
    Press(SDLK_UP);
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Exit"});

    // The highlighted text is coloured and grown once, however often it was highlighted; the others are
    // white at their own size.
    for (const std::weak_ptr<MenuButtonCmp>& button : main->getButtons())
    {
        std::shared_ptr<TextCmp> text = Text(button.lock());
        ASSERT_TRUE(text);
        const bool lit = button.lock()->getButtonId() == "Exit";
        SCOPED_TRACE(button.lock()->getButtonId());
        const glm::vec4 colour = lit ? glm::vec4(0.45f, 0.72f, 1.0f, 1.0f) : glm::vec4(1.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(text->getColor()[c], colour[c]);
        EXPECT_NEAR(text->getScale().x, lit ? scTextScale * 1.1f : scTextScale, 1e-7f);
        EXPECT_NEAR(text->getScale().y, lit ? scTextScale * 1.1f : scTextScale, 1e-7f);
    }
    // Titles and buttons show the English table.
    EXPECT_EQ(Shown(main->getComponent<TextCmp>()), "Main Menu");
    EXPECT_EQ(Shown(Text(main->getButton("Play"))), "Play");

    // "highlight" sounds only for a button that kept its state at least three updates (a press takes
    // two: key down, key up).
    mEngine->RunFrames(5);
    std::size_t sounds = SoundsPlayed("highlight");
    Press(SDLK_DOWN); // "Play", off for seven updates
    EXPECT_EQ(SoundsPlayed("highlight"), sounds + 1);
    Press(SDLK_UP); // "Exit", off for two
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Exit"});
    EXPECT_EQ(SoundsPlayed("highlight"), sounds + 1);
}

TEST_F(MenuTest, AKeyInTheFrameThatOpensTheCreditsIsDroppedAndBackWorksOnceTheCooldownRanOut)
{
    Start("menu.scene");
    std::shared_ptr<CreditsMenuCmp> credits = Menu<CreditsMenuCmp>("credits_menu");
    ASSERT_TRUE(credits);
    std::shared_ptr<RenderableCmp> picture = credits->getCreditsRenderable();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->isVisible());
    for (int i = 0; i < 3; ++i)
        Press(SDLK_DOWN);
    ASSERT_EQ(Highlighted(*Main()), std::vector<std::string>{"Credits"});

    // The Return that clicks "Credits" reaches the credits menu in the same frame, where it is dropped.
    Press(SDLK_RETURN);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"credits_menu"});
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(SoundsPlayed("click"), 1u);
    // Still within 0.2 s: dropped again.
    Press(SDLK_RETURN);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"credits_menu"});

    mEngine->RunFrames(12); // 0.25 s after the opening
    Press(SDLK_RETURN);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"main_menu"});
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(SoundsPlayed("click"), 2u);
}

TEST_F(MenuTest, EscapeAsksBeforeQuittingAndYesEndsTheRunAtTheEndOfThatFrame)
{
    Start("menu.scene");
    std::shared_ptr<GameExitConfirmationMenuCmp> exit = Menu<GameExitConfirmationMenuCmp>("exit_menu");
    ASSERT_TRUE(exit);
    ASSERT_EQ(exit->getButtons().size(), 2u);

    Press(SDLK_ESCAPE);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"exit_menu"});
    // The confirmation highlighted its first button at the scene start, while hidden; that highlight stays.
    EXPECT_EQ(Highlighted(*exit), std::vector<std::string>{"Yes"});
    mEngine->RunFrames(scPastCooldown);
    Press(SDLK_RIGHT);
    EXPECT_EQ(Highlighted(*exit), std::vector<std::string>{"No"});
    Press(SDLK_LEFT);
    EXPECT_EQ(Highlighted(*exit), std::vector<std::string>{"Yes"});
    Press(SDLK_RIGHT);
    Press(SDLK_RETURN);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"main_menu"});
    mEngine->RunFrames(scPastCooldown);

    // "Exit" opens it too; "Yes" quits after that frame, and nothing reacts afterwards.
    // Hidden menus forget their highlight: "up" starts from the last button.
    Press(SDLK_UP);
    ASSERT_EQ(Highlighted(*Main()), std::vector<std::string>{"Exit"});
    Press(SDLK_RETURN);
    ASSERT_EQ(ActiveMenus(), std::vector<std::string>{"exit_menu"});
    EXPECT_TRUE(Highlighted(*exit).empty());
    mEngine->RunFrames(scPastCooldown);
    Press(SDLK_LEFT);
    EXPECT_EQ(Highlighted(*exit), std::vector<std::string>{"No"});
    Press(SDLK_LEFT);
    ASSERT_EQ(Highlighted(*exit), std::vector<std::string>{"Yes"});
    ScriptedInput::KeyDown(SDLK_RETURN);
    EXPECT_EQ(mEngine->RunFrames(1), 1u);
    ScriptedInput::KeyUp(SDLK_RETURN);
    EXPECT_FALSE(exit->isActive());
    EXPECT_EQ(mEngine->RunFrames(5), 0u);
    EXPECT_NE(mEngine->LogSinceStart().find("Application quit called"), std::string::npos);
}

TEST_F(MenuTest, TheMouseHighlightsTheButtonUnderItClicksItAndEmptySpaceClearsTheHighlight)
{
    Start("menu.scene");
    std::shared_ptr<MainMenuCmp> main = Main();
    ASSERT_TRUE(main);

    MouseAt(0.0f, 12.2f); // "Options"
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Options"});
    EXPECT_EQ(main->getHighlightedIndex(), 1);
    MouseAt(0.05f, 12.21f); // still over it: no second sound
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Options"});
    EXPECT_EQ(SoundsPlayed("highlight"), 1u);

    MouseAt(0.9f, 11.1f); // nothing there
    EXPECT_TRUE(Highlighted(*main).empty());
    EXPECT_FALSE(main->getHighlightedButton());
    Press(SDLK_DOWN); // the highlight starts again from the first button
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Play"});

    MouseAt(0.0f, 11.8f); // "Credits"
    EXPECT_EQ(Highlighted(*main), std::vector<std::string>{"Credits"});
    ScriptedInput::MouseButtonDown(1);
    mEngine->RunFrames(1);
    ScriptedInput::MouseButtonUp(1);
    mEngine->RunFrames(1);
    EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"credits_menu"});
}

TEST_F(MenuTest, AThreeOptionButtonCyclesAndCountsEachChangeAsOneClick)
{
    Start("options.scene");
    std::shared_ptr<CreditsMenuCmp> options = Menu<CreditsMenuCmp>("options_menu");
    ASSERT_TRUE(options);
    options->getOwner()->getEventHandler().register_handler(&mRecorder, &ClickRecorder::OnClick);
    std::shared_ptr<MenuMultiOptionButtonCmp> quality = options->getMultiOptionButton("Quality");
    ASSERT_TRUE(quality);
    ASSERT_EQ(quality->getOptions().size(), 3u);
    EXPECT_EQ(quality->getOptions()[2].value["value"].asInt(), 2);
    EXPECT_EQ(Shown(Text(quality)), "Quality: Low");

    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT);
    EXPECT_EQ(quality->getCurrentOption(), 2);
    EXPECT_EQ(Shown(Text(quality)), "Quality: High");
    Press(SDLK_RIGHT);
    EXPECT_EQ(quality->getCurrentOption(), 0);
    EXPECT_EQ(Shown(Text(quality)), "Quality: Low");
    Press(SDLK_LEFT);
    EXPECT_EQ(quality->getCurrentOption(), 2);
    EXPECT_EQ(mRecorder.clicks, std::vector<std::string>(4, "Quality"));
    EXPECT_EQ(quality->getCurrentOptionValue()["option_text"].asString(), "High");

    // The arrows: hovering one highlights the arrow itself, and "select" clicks it.
    std::shared_ptr<Entity> right = mEngine->FindByName("right_arrow");
    ASSERT_TRUE(right);
    std::shared_ptr<MenuMultiOptionSideButtonCmp> arrow = right->getComponent<MenuMultiOptionSideButtonCmp>();
    ASSERT_TRUE(arrow && arrow->getMultiOptionButton() == quality);
    const float width = right->getTransform().getScale().x;
    MouseAt(0.4f, 12.4f);
    EXPECT_TRUE(arrow->isHighlighted());
    EXPECT_EQ(options->getHighlightedButton(), arrow);
    EXPECT_EQ(options->getHighlightedIndex(), 0);
    EXPECT_NEAR(right->getTransform().getScale().x, width * 1.2f, 1e-6f);
    Press(SDLK_RETURN);
    EXPECT_EQ(quality->getCurrentOption(), 0);
    EXPECT_EQ(mRecorder.clicks.size(), 5u);

    // Out of range: nothing changes.
    quality->SetOption(3);
    quality->SetOption(-1);
    EXPECT_EQ(Shown(Text(quality)), "Quality: Low");
    // Without a match SelectOptionByValue changes nothing and sends nothing; with one it selects silently.
    EXPECT_FALSE(quality->SelectOptionByValue("value", 9));
    EXPECT_FALSE(quality->SelectOptionByValue("value", std::string("1"))); // an int is no string
    EXPECT_TRUE(quality->SelectOptionByValue("value", 1));
    EXPECT_EQ(Shown(Text(quality)), "Quality: Medium");
    EXPECT_EQ(mRecorder.clicks.size(), 5u);
}

TEST_F(MenuTest, AnOptionButtonWithoutOptionsShowsItsTextAndIgnoresNextAndPrevious)
{
    Start("options.scene");
    std::shared_ptr<CreditsMenuCmp> options = Menu<CreditsMenuCmp>("options_menu");
    ASSERT_TRUE(options);
    options->getOwner()->getEventHandler().register_handler(&mRecorder, &ClickRecorder::OnClick);
    std::shared_ptr<MenuMultiOptionButtonCmp> empty = options->getMultiOptionButton("Empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(Shown(Text(empty)), "Empty");
    Press(SDLK_DOWN);
    ASSERT_EQ(options->getCurrentButton(), empty);
    ASSERT_EQ(options->getHighlightedButton(), empty);
    Press(SDLK_RIGHT);
    Press(SDLK_LEFT);
    empty->SetOption(0);
    EXPECT_EQ(Shown(Text(empty)), "Empty");
    EXPECT_TRUE(mRecorder.clicks.empty());
    EXPECT_TRUE(empty->getCurrentOptionValue().isNull());
    // "select" still clicks it as a plain button.
    Press(SDLK_RETURN);
    EXPECT_EQ(mRecorder.clicks, std::vector<std::string>{"Empty"});
}

TEST_F(MenuTest, SpanishOptionTextsMissingFromTheTableShowTheirKeys)
{
    Start("options.scene", "Spanish");
    std::shared_ptr<CreditsMenuCmp> options = Menu<CreditsMenuCmp>("options_menu");
    ASSERT_TRUE(options);
    std::shared_ptr<MenuMultiOptionButtonCmp> quality = options->getMultiOptionButton("Quality");
    ASSERT_TRUE(quality);
    EXPECT_EQ(Shown(Text(quality)), "Calidad: Baja");
    Press(SDLK_LEFT);
    // "High" is only in the English table: an option shows its key.
    EXPECT_EQ(Shown(Text(quality)), "Calidad: High");
    // A button without a Spanish entry would fall back to English; "Empty" is in neither table.
    EXPECT_EQ(Shown(Text(options->getMultiOptionButton("Empty"))), "Empty");
}

TEST_F(MenuTest, TheControlsPictureFollowsTheLanguageAndTheController)
{
    struct Case
    {
        const char* language;
        const char* keyboard;
        const char* controller;
    };
    for (const Case& c : {Case{"English", "controls_keyboard_eng", "controls_controller"},
                          Case{"Spanish", "controls_keyboard_esp", "controles_mando"}})
    {
        SCOPED_TRACE(c.language);
        Start("menu.scene", c.language);
        std::shared_ptr<ControlsMenuCmp> controls = Menu<ControlsMenuCmp>("controls_menu");
        ASSERT_TRUE(controls);
        Press(SDLK_DOWN);
        Press(SDLK_DOWN);
        Press(SDLK_RETURN);
        ASSERT_EQ(ActiveMenus(), std::vector<std::string>{"controls_menu"});
        std::shared_ptr<RenderableCmp> picture = controls->getControlsRenderable();
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->getModelName(), c.keyboard);

        ScriptedInput::ControllerAdded();
        mEngine->RunFrames(1);
        EXPECT_EQ(picture->getModelName(), c.controller);
        ScriptedInput::ControllerRemoved();
        mEngine->RunFrames(1);
        EXPECT_EQ(picture->getModelName(), c.keyboard);

        mEngine->RunFrames(scPastCooldown);
        Press(SDLK_ESCAPE);
        EXPECT_EQ(ActiveMenus(), std::vector<std::string>{"main_menu"});
        EXPECT_FALSE(picture->isVisible());
        mEngine.reset();
    }
}

TEST_F(MenuTest, TheMenuCameraMovesBackOnceAndTheMainMenuSceneSetsUpItsBackground)
{
    Start("twice.scene");
    std::shared_ptr<Camera> camera = ISingleton<Gfx::Graphics>::getInstance().getCamera("menu_camera");
    ASSERT_TRUE(camera && camera->getOwner());
    // Two main menus initialised with the same camera: moved back once.
    EXPECT_FLOAT_EQ(camera->getOwner()->getTransform().getTranlation().z, 10.0f);
    std::shared_ptr<Gfx::Layer> world = ISingleton<Gfx::Graphics>::getInstance().getLayer("World");
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->getBlurred());
    EXPECT_FALSE(ISingleton<Gfx::Graphics>::getInstance().getEnableFrustumCulling());

    // Entering the main menu again (a new scene visit): its own camera is moved back once, and the menus
    // still pick what they show.
    mEngine->DuringNextFrame([] { Messaging::trigger_event(ChangeLevelEvent("menu.scene")); });
    ASSERT_TRUE(mEngine->RunUntil([&] { return Main() != nullptr; }, 200));
    mEngine->RunFrames(40);
    camera = ISingleton<Gfx::Graphics>::getInstance().getCamera("menu_camera");
    ASSERT_TRUE(camera && camera->getOwner());
    EXPECT_FLOAT_EQ(camera->getOwner()->getTransform().getTranlation().z, 10.0f);
    EXPECT_TRUE(world->getBlurred());
    MouseAt(0.0f, 12.2f);
    EXPECT_EQ(Highlighted(*Main()), std::vector<std::string>{"Options"});

    // Leaving it restores culling and the sharp world.
    mEngine->DuringNextFrame([] { Messaging::trigger_event(ChangeLevelEvent("options.scene")); });
    ASSERT_TRUE(mEngine->RunUntil([&] { return Main() == nullptr; }, 200));
    EXPECT_FALSE(world->getBlurred());
    EXPECT_TRUE(ISingleton<Gfx::Graphics>::getInstance().getEnableFrustumCulling());
}

TEST_F(MenuTest, MenuDataOfTheWrongKindIsLoggedWithItsPlaceAndSkipped)
{
    Start("bad.scene");
    const std::string log = mEngine->LogSinceStart();
    for (const char* expected :
         {"WARNING CreditsMenuCmp::Load: \"menu_name_text\" must be a string; the previous value is kept",
          "WARNING MenuButtonCmp::Load: \"button_id\" must be a string", "key \"button_id\"",
          "WARNING MenuButtonCmp::Load: \"button_text\" must be a string",
          "WARNING MenuMultiOptionSideButtonCmp::Load: \"right\" must be a bool", "bad_button.arche",
          "bad_menu.arche"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    // The rest of each document still loaded: the menu took its name as its title, the button joined it.
    std::shared_ptr<CreditsMenuCmp> menu = Menu<CreditsMenuCmp>("bad_menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getMenuNameText(), "Credits Menu");
    EXPECT_EQ(menu->getButtons().size(), 1u);
    EXPECT_EQ(log.find("Could not found the menu"), std::string::npos);
}
