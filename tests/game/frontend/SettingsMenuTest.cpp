// The settings menus (options, sound, graphics, display with its confirmation, brightness) from the game's
// own data/spaces/Settings.spaces, in a main menu and in a level with the pause menu (tests/data/menus,
// tests/data/slots and tests/data/settings overlaid): where each menu leads, the language switch, the
// volumes reaching the voice groups, the presets, the display confirmation and its revert, the brightness
// gamma, and what the configuration file holds after each click.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "core/Parser.h"
#include "frontend/BrightnessMenuCmp.h"
#include "frontend/DisplayConfirmationMenuCmp.h"
#include "frontend/DisplayMenuCmp.h"
#include "frontend/GraphicsMenuCmp.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/OptionsMenuCmp.h"
#include "frontend/PauseMenuCmp.h"
#include "frontend/SoundMenuCmp.h"
#include "gfx/GraphicConfiguration.h"
#include "gfx/RenderableCmp.h"
#include "gfx/TextCmp.h"
#include "platform/FRC.h"
#include "platform/Window.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "sound/audio/System.h"
#include "sound/VoiceGroup.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/JsonText.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace
{
// Start, Settle and the display suite's SetUp each run this many frames before the next click or
// check, so every test only acts on menus after that many frames have passed.
constexpr unsigned scPastCooldown = 16;

// The data folder: the menu fixtures, the game's settings spaces with the archetypes they name, the game's
// languages, shaders, fonts and demo sounds.
std::unique_ptr<TempDataFolder> MakeSettingsFolder()
{
    // Every piece below lands in this one temporary folder, which the engine of each test is then
    // started on.
    auto folder = std::make_unique<TempDataFolder>("settings");
    // With overwrite_existing, the slots and settings fixtures copied next replace any menu
    // fixture file of the same name, so the last copy wins.
    const auto overwrite = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    // The menu fixtures go in first and without overwrite options, as the base the later copies
    // are laid over.
    folder->Copy(TempDataFolder::TestData("menus"));
    folder->Copy(TempDataFolder::TestData("slots"), "", overwrite);
    folder->Copy(TempDataFolder::TestData("settings"), "", overwrite);
    // Removing it leaves only the game's own options_menu.arche, copied into settings_archetypes
    // below, under that name.
    fs::remove(*folder / "options_menu.arche"); // the menu fixtures' stand-in
    // std::filesystem::copy_file with default options fails when the target already exists, so the
    // fixture's languages.json has to go before the game's copy is made.
    fs::remove(*folder / "languages.json");
    fs::copy_file(TempDataFolder::GameData("languages.json"), *folder / "languages.json");
    // The game's spaces file is stored as settings.spaces; the wrong-kind test later reads it back
    // under that exact name.
    fs::copy_file(TempDataFolder::GameData("spaces/Settings.spaces"), *folder / "settings.spaces");
    // Only the listed archetypes are copied, all into the settings_archetypes subfolder.
    folder->CopyFiles(TempDataFolder::GameData("archetypes"),
                      {"space_root.arche", "menu_button.arche", "menu_option_button.arche",
                       "options_menu.arche", "sound_menu.arche", "graphics_menu.arche", "display_menu.arche",
                       "display_confirmation_menu.arche", "countdown_text.arche", "brightness_menu.arche",
                       "gamma_screen.arche"},
                      "settings_archetypes");
    // Shaders and fonts are needed for the text and pictures the menus draw; the demo sounds give
    // the sound tests something to play.
    folder->Copy(TempDataFolder::GameData("shaders"), "shaders");
    folder->Copy(TempDataFolder::GameData("fonts"), "fonts");
    folder->AddDemoSounds("sounds");
    return folder;
}

// The file is parsed again on every call, so each check sees what the last write left on disk.
Json::Value ConfigFile()
{
    return Parser::ParseFile(Gfx::getGfxConfigPath());
}

// The configuration the graphics singleton holds now, as opposed to what the file says.
Gfx::GraphicConfiguration& Live()
{
    return ISingleton<Gfx::Graphics>::getInstance().getGfxConfig();
}

// Whether the file holds exactly the live configuration.
bool FileHoldsLive()
{
    // A default configuration filled from the file is compared with the live one by operator==;
    // the tests delete the file before a click, so true proves that very click wrote it.
    Gfx::GraphicConfiguration file;
    file.Load(ConfigFile());
    return file == Live();
}

std::string Shown(const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<TextCmp> text = entity ? entity->getComponent<TextCmp>() : nullptr;
    return text ? std::string(text->getText().data(), text->getText().size()) : "<none>";
}

// Shared by the suites: the engine on the settings folder, clicks and look-ups.
class SettingsDriver
{
public:
    // Destroyed after the engine in each suite's TearDown, so the engine never outlives the files
    // it runs on.
    std::unique_ptr<TempDataFolder> folder;
    std::unique_ptr<EngineHarness> engine;

    // Each call writes the first scene into Application.json and builds a new engine; callers
    // reset the previous engine first when starting a second run.
    void Start(const std::string& scene, std::uint32_t stepMs = EngineHarness::scDefaultStepMs)
    {
        std::ofstream(*folder / "Application.json") << "{ \"first_scene\": \"" << scene << "\" }";
        engine = std::make_unique<EngineHarness>(folder->path(), stepMs);
        // Pending SDL events are pumped and the queued mouse-motion events dropped, so pointer
        // movement from before the engine started is not fed to the first frames.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        // Start returns only after these frames, so tests begin with menus already past them.
        engine->RunFrames(scPastCooldown);
    }

    // Null when no entity has that name or it lacks a T component.
    template <typename T> std::shared_ptr<T> Menu(const std::string& entity) const
    {
        std::shared_ptr<Entity> owner = engine->FindByName(entity);
        return owner ? owner->getComponent<T>() : nullptr;
    }
    // The pause menu's type record does not name MenuCmp as its parent.
    std::shared_ptr<MenuCmp> AnyMenu(const std::string& entity) const
    {
        // getComponent<MenuCmp> finds nothing on the pause menu, so the second look-up supplies it
        // as a MenuCmp pointer.
        std::shared_ptr<MenuCmp> menu = Menu<MenuCmp>(entity);
        return menu ? menu : Menu<PauseMenuCmp>(entity);
    }
    // A menu that cannot be found counts as not shown.
    bool IsShown(const std::string& menuEntity) const
    {
        std::shared_ptr<MenuCmp> menu = AnyMenu(menuEntity);
        return menu && menu->isActive();
    }

    // Clicks the menu's button, as a key or the mouse would.
    void Click(const std::string& menuEntity, const std::string& buttonId) const
    {
        // ASSERT_* inside this helper only returns from the helper; the calling test keeps running
        // with the failure recorded.
        std::shared_ptr<MenuCmp> menu = AnyMenu(menuEntity);
        ASSERT_TRUE(menu) << menuEntity;
        std::shared_ptr<MenuButtonCmp> button = menu->getButton(buttonId);
        ASSERT_TRUE(button) << buttonId;
        // The button is clicked directly, with no input event, so no frame has to run for the
        // click to take effect.
        button->Click();
    }
    // Selects the option of that text on the menu's option button and clicks it.
    void Pick(const std::string& menuEntity, const std::string& buttonId, const std::string& optionText) const
    {
        std::shared_ptr<MenuCmp> menu = AnyMenu(menuEntity);
        ASSERT_TRUE(menu) << menuEntity;
        std::shared_ptr<MenuMultiOptionButtonCmp> button = menu->getMultiOptionButton(buttonId);
        ASSERT_TRUE(button) << buttonId;
        const auto& options = button->getOptions();
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].option_text == optionText)
            {
                button->setCurrentOption(static_cast<int>(i));
                button->SetOption(static_cast<int>(i));
                button->Click();
                return;
            }
        // Reached only when no option text matched; FAIL ends the helper with a fatal failure.
        FAIL() << buttonId << " has no option " << optionText;
    }
    std::string Selected(const std::string& menuEntity, const std::string& buttonId) const
    {
        std::shared_ptr<MenuCmp> menu = AnyMenu(menuEntity);
        std::shared_ptr<MenuMultiOptionButtonCmp> button =
            menu ? menu->getMultiOptionButton(buttonId) : nullptr;
        if (!button)
            return "<none>";
        const Json::Value& option = button->getCurrentOptionValue();
        return option.isObject() ? option["option_text"].asString() : "<none>";
    }
};

// The settings driver is a protected base, so the tests call Start, Click and Pick as if they were
// fixture members.
class SettingsMenuTest : public RenderSceneTest, protected SettingsDriver
{
protected:
    void SetUp() override
    {
        // A skipped render test returns before any folder or settings are made, and its test body
        // never runs.
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        // Focus changes of the test window then cannot pause the game behind the tests' backs.
        PauseMenuCmp::setPauseOnFocusLoss(false);
        folder = MakeSettingsFolder();
        // Tests that need other file values call UseLevelRunSettings again before their own Start.
        EngineHarness::UseLevelRunSettings(ParseJson(R"({ "language": "English" })"));
    }
    void TearDown() override
    {
        // Engine first, then the folder it used, then the render test's own teardown.
        engine.reset();
        folder.reset();
        RenderSceneTest::TearDown();
    }

    // The key is held for exactly one frame and the release is seen in the next one, so each Press
    // is a single key stroke.
    void Press(SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(key);
        engine->RunFrames(1);
    }
    // Used after every click that opens or closes a menu, before checking which menu is shown.
    void Settle() { engine->RunFrames(scPastCooldown); }
    void OpenOptionsFromMainMenu()
    {
        Click("main_menu", "Options");
        Settle();
        // Opening the options is a precondition of most tests, so a failure here stops the helper.
        ASSERT_TRUE(IsShown("options_menu"));
    }
};
} // namespace

// Checks the navigation of every settings page from the main menu, both with each page's own key
// and the options' Back button.
TEST_F(SettingsMenuTest, OptionsLeadToEverySettingsPageAndBackToTheMainMenu)
{
    Start("main.scene");
    for (const char* menu : {"options_menu", "sound_menu", "graphics_menu", "display_menu",
                             "display_confirmation_menu", "brightness_menu"})
        EXPECT_FALSE(IsShown(menu)) << menu;
    OpenOptionsFromMainMenu();
    // Options opened from the main menu know it; the pause-menu test below checks the opposite.
    EXPECT_TRUE(Menu<OptionsMenuCmp>("options_menu")->isFromMainMenu());

    // Each button of the options menu and the menu entity it must show.
    const struct
    {
        const char* button;
        const char* menu;
    } pages[] = {{"Display", "display_menu"},
                 {"Graphics", "graphics_menu"},
                 {"Sound", "sound_menu"},
                 {"Brightness", "brightness_menu"}};
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.button);
        Click("options_menu", page.button);
        Settle();
        EXPECT_TRUE(IsShown(page.menu));
        EXPECT_FALSE(IsShown("options_menu"));
        Press(SDLK_BACKSPACE); // go_back
        Settle();
        // Backspace from a page returns to the options menu and hides the page.
        EXPECT_TRUE(IsShown("options_menu"));
        EXPECT_FALSE(IsShown(page.menu));
    }

    // Both the options' Back button and Backspace must lead back to the main menu.
    Click("options_menu", "Back");
    Settle();
    EXPECT_TRUE(IsShown("main_menu"));
    OpenOptionsFromMainMenu();
    Press(SDLK_BACKSPACE);
    Settle();
    EXPECT_TRUE(IsShown("main_menu"));
}

// In a level the options are reached from the pause menu and must hand control back to it.
TEST_F(SettingsMenuTest, OptionsFromThePauseMenuIgnoreThePauseKeyAndReturnToThePauseMenu)
{
    Start("level.scene");
    std::shared_ptr<PauseMenuCmp> pause = Menu<PauseMenuCmp>("pause_menu");
    ASSERT_TRUE(pause);
    // In a level the options menu does not count as opened from the main menu.
    EXPECT_FALSE(Menu<OptionsMenuCmp>("options_menu")->isFromMainMenu());
    EXPECT_FALSE(IsShown("options_menu"));

    Press(SDLK_ESCAPE); // pause
    Settle();
    ASSERT_TRUE(pause->isPaused());
    Click("pause_menu", "Options");
    Settle();
    EXPECT_TRUE(IsShown("options_menu"));
    // The log must hold no message containing "OptionsMenuCmp in" after opening the options from
    // the pause menu.
    EXPECT_EQ(engine->LogSinceStart().find("OptionsMenuCmp in"), std::string::npos);

    Press(SDLK_ESCAPE); // PAUSE_GAME while the options are open: ignored
    Settle();
    // The game stays paused and the options stay open after the ignored key.
    EXPECT_TRUE(pause->isPaused());
    EXPECT_TRUE(IsShown("options_menu"));

    // Sound then Back, then the options' Back: each level returns one step, ending at the pause
    // menu, still paused.
    Click("options_menu", "Sound");
    Settle();
    Click("sound_menu", "Back");
    Settle();
    Click("options_menu", "Back");
    Settle();
    EXPECT_TRUE(IsShown("pause_menu"));
    EXPECT_TRUE(pause->isPaused());

    Click("pause_menu", "Options");
    Settle();
    Press(SDLK_BACKSPACE); // go_back
    Settle();
    EXPECT_TRUE(IsShown("pause_menu"));
}

// The language picked in the options reaches every text at once and is stored for the next run.
TEST_F(SettingsMenuTest, LanguageSwitchesEveryTextAtOnceAndTheNextRunStartsInIt)
{
    Start("main.scene");
    OpenOptionsFromMainMenu();
    EXPECT_EQ(Selected("options_menu", "Language"), "English");
    EXPECT_EQ(Shown(engine->FindByName("options_menu")), "Options");

    // Checked in the same frame as the pick, with no frame run in between.
    Pick("options_menu", "Language", "Spanish");
    // In the same frame: every title, button and picture.
    EXPECT_EQ(Shown(engine->FindByName("options_menu")), "Opciones");
    EXPECT_EQ(Shown(engine->FindByName("sound_menu")), "Sonido");
    // The confirmation menu has never been opened, so even hidden menus are re-translated.
    EXPECT_EQ(Shown(engine->FindByName("display_confirmation_menu")), "¿Mantener estos ajustes?");
    std::shared_ptr<MenuButtonCmp> back = AnyMenu("brightness_menu")->getButton("Back");
    EXPECT_EQ(Shown(back->getOwner()), "Volver");
    // The volume button shows its translated name and current value together, "General" plus the
    // default 50.
    EXPECT_EQ(Shown(AnyMenu("sound_menu")->getButton("Master")->getOwner()), "General: 50");
    EXPECT_EQ(Shown(AnyMenu("options_menu")->getButton("Language")->getOwner()), "Idioma: Español");
    EXPECT_EQ(Selected("options_menu", "Language"), "Spanish");
    std::shared_ptr<Entity> screen = Menu<BrightnessMenuCmp>("brightness_menu")->getScreen();
    ASSERT_TRUE(screen);
    // The gamma picture swaps its model by language: the Spanish one now, the English one after
    // switching back.
    EXPECT_EQ(screen->getComponent<RenderableCmp>()->getModelName(), "gamma_tweak_screen_esp");
    EXPECT_EQ(Live().language, "Spanish");
    // The file is written by the pick itself, not on leaving the menu.
    EXPECT_EQ(ConfigFile()["language"].asString(), "Spanish");

    // The second engine is started without new run settings, so the Spanish it shows can only come
    // from the file the pick wrote.
    engine.reset();
    Start("main.scene");
    EXPECT_EQ(Shown(engine->FindByName("options_menu")), "Opciones");
    EXPECT_EQ(Selected("options_menu", "Language"), "Spanish");

    Pick("options_menu", "Language", "English");
    EXPECT_EQ(Shown(engine->FindByName("options_menu")), "Options");
    EXPECT_EQ(Selected("options_menu", "Language"), "English");
    EXPECT_EQ(Menu<BrightnessMenuCmp>("brightness_menu")
                  ->getScreen()
                  ->getComponent<RenderableCmp>()
                  ->getModelName(),
              "gamma_tweak_screen_eng");
}

// Each volume pick sets the voice groups' volumes and writes the configuration file.
TEST_F(SettingsMenuTest, VolumesReachTheVoiceGroupsAndEveryClickWritesTheFile)
{
    Start("main.scene");
    SoundSystem& sound = ISingleton<SoundSystem>::getInstance();
    std::shared_ptr<VoiceGroup> music = sound.getVoiceGroup("level");
    std::shared_ptr<VoiceGroup> effects = sound.getVoiceGroup("effects");
    ASSERT_TRUE(music && effects);
    // The configured master volume at start is 50.
    EXPECT_EQ(Selected("sound_menu", "Master"), "50");

    // Each group's volume is master times its own share: e.g. Master 50 and Effects 20 give 0.5 ×
    // 0.2 = 0.1 for effects, while music at 100 gives 0.5 × 1.0 = 0.5.
    const struct
    {
        const char* button;
        const char* value;
        float music;
        float effects;
    } steps[] = {{"Master", "100", 1.0f, 1.0f},
                 {"Music", "0", 0.0f, 1.0f},
                 {"Master", "50", 0.0f, 0.5f},
                 {"Music", "100", 0.5f, 0.5f},
                 {"Effects", "20", 0.5f, 0.1f}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string(step.button) + " " + step.value);
        // The file is removed before every pick, so FileHoldsLive afterwards proves this click
        // wrote it.
        fs::remove(Gfx::getGfxConfigPath());
        Pick("sound_menu", step.button, step.value);
        EXPECT_NEAR(music->getVolume(), step.music, 1e-4f);
        EXPECT_NEAR(effects->getVolume(), step.effects, 1e-4f);
        EXPECT_TRUE(FileHoldsLive());
    }
    // Setting the effects volume also logs its new value.
    EXPECT_NE(engine->LogSinceStart().find("Effects volume is: 20"), std::string::npos);

    // Unlike the graphics menu's Back further down, the sound menu's Back writes the file again.
    fs::remove(Gfx::getGfxConfigPath());
    Click("sound_menu", "Back");
    EXPECT_EQ(ConfigFile()["volume_effects"].asInt(), 20);

    // The file's volumes at the next start; 55 is on no button, which keeps its first option.
    engine.reset();
    // Worked case: master 80 and music 55 give the music group 0.8 × 0.55 = 0.44.
    EngineHarness::UseLevelRunSettings(ParseJson(R"({ "volume_master": 80, "volume_music": 55 })"));
    Start("main.scene");
    std::shared_ptr<VoiceGroup> level = ISingleton<SoundSystem>::getInstance().getVoiceGroup("level");
    EXPECT_NEAR(level->getVolume(), 0.8f * 0.55f, 1e-4f);
    EXPECT_EQ(Selected("sound_menu", "Master"), "80");
    // The music button falls back to its first option, whose text is "0", because 55 has no
    // option.
    EXPECT_EQ(Selected("sound_menu", "Music"), "0");
}

// What the mixer sends to the output: the music group ("level") and another group, each playing the same
// beep alone, at the volumes the sound menu sets.
TEST_F(SettingsMenuTest, MusicAndMasterVolumesAreHeardInTheMix)
{
    // Audio is mixed every frame so the capture buffer below fills while frames run.
    Start("main.scene");
    engine->MixAudioPerFrame();
    SoundSystem& sound = ISingleton<SoundSystem>::getInstance();
    // The cast gives null when the sound system runs another API, and the ASSERT stops the test
    // there.
    auto api = std::dynamic_pointer_cast<SoundAPIs::Audio::AudioAPI>(sound.getAPI());
    ASSERT_TRUE(api);
    std::vector<float> mix;
    // Every mixed sample is appended to the local vector until the buffer is detached at the end.
    api->getAudioSystem()->setCaptureBuffer(&mix);
    std::shared_ptr<Sound> beep = api->LoadSound(std::string(LARKSPUR_DEMO_SOUNDS_DIR) + "/beep.wav", 0x22);
    ASSERT_TRUE(beep);

    // The loudness of the beep played alone in the group, over its first frames.
    const auto heard = [&](const char* group)
    {
        // Waits until no voice plays, so the click sound of the last pick does not add to the
        // measured beep.
        engine->RunUntil([&] { return sound.getUsedVoiceNum() == 0; }, 200); // the menu's click sound ends
        mix.clear();
        // The beep plays for six frames and is stopped, then one more frame lets the stop reach
        // the mix.
        std::shared_ptr<Voice> voice = sound.Play(beep, group);
        engine->RunFrames(6);
        if (voice)
            voice->StopPlayback();
        engine->RunFrames(1);
        double sum = 0.0;
        // Only the leading samples are measured, at most this many and fewer if less was captured.
        const std::size_t frames = std::min<std::size_t>(mix.size(), 5 * 768 * 2);
        for (std::size_t i = 0; i < frames; ++i)
            sum += static_cast<double>(mix[i]) * mix[i];
        // Root mean square of the samples; nothing captured gives 0, which fails the ASSERT_GT
        // checks below.
        return frames ? std::sqrt(sum / static_cast<double>(frames)) : 0.0;
    };

    // Full master volume gives the reference loudness of each group.
    Pick("sound_menu", "Master", "100");
    const double music = heard("level");
    const double effects = heard("effects");
    ASSERT_GT(music, 0.01);
    ASSERT_GT(effects, 0.01);

    Pick("sound_menu", "Music", "0");
    // Music at 0 silences only the music group: below 1 % of its reference, while effects stay
    // within 5 % of theirs.
    EXPECT_LT(heard("level"), music * 0.01);
    EXPECT_NEAR(heard("effects"), effects, effects * 0.05);

    Pick("sound_menu", "Music", "100");
    // With music back at 100, master 50 halves both groups, each within 5 % of half its reference.
    Pick("sound_menu", "Master", "50");
    EXPECT_NEAR(heard("level"), music * 0.5, music * 0.05);
    EXPECT_NEAR(heard("effects"), effects * 0.5, effects * 0.05);
    // Detached so the audio system keeps no pointer to the local vector once the test ends.
    api->getAudioSystem()->setCaptureBuffer(nullptr);
}

// Presets and single settings update both the live configuration and the file.
TEST_F(SettingsMenuTest, PresetsAndSingleSettingsChangeTheLiveConfigurationAndTheFile)
{
    Start("main.scene");
    const std::string menu = "graphics_menu";

    // Low first, so Ultra is a real change from another preset.
    Pick(menu, "Graphics Quality", "Low");
    Pick(menu, "Graphics Quality", "Ultra");
    EXPECT_EQ(Live().quality, 3u);
    // Ultra's light quality is 0.5, which the illumination button shows as "Low".
    EXPECT_FLOAT_EQ(Live().light_quality, 0.5f);
    EXPECT_EQ(Selected(menu, "Ilumination Quality"), "Low");
    EXPECT_EQ(Live().shadow_quality, 3u);
    EXPECT_TRUE(Live().bloom_enabled);
    EXPECT_TRUE(FileHoldsLive());

    // Each single setting makes the preset Custom; the file follows the live configuration.
    const struct
    {
        const char* button;
        const char* option;
    } singles[] = {{"Ilumination Quality", "High"}, {"Shadow Quality", "Off"}, {"Reflections", "Medium"},
                   {"Liquid Quality", "Low"},       {"Bloom", "Off"},          {"Ambient Occlusion", "High"}};
    // Each single setting is applied on top of High (quality 2) and turns the preset into Custom
    // (quality 4).
    for (const auto& single : singles)
    {
        SCOPED_TRACE(single.button);
        Pick(menu, "Graphics Quality", "High");
        ASSERT_EQ(Live().quality, 2u);
        Pick(menu, single.button, single.option);
        EXPECT_EQ(Live().quality, 4u);
        EXPECT_EQ(Selected(menu, "Graphics Quality"), "Custom");
        EXPECT_EQ(Selected(menu, single.button), single.option);
        EXPECT_TRUE(FileHoldsLive());
    }
    // The last single setting, Ambient Occlusion High, left ssao_quality at 2.
    EXPECT_EQ(Live().ssao_quality, 2u);

    // The render scale is kept in the file too, without touching the preset.
    Pick(menu, "Graphics Quality", "Medium");
    Pick(menu, "Renderization scale", "50%");
    EXPECT_FLOAT_EQ(Live().renderization_scale, 0.5f);
    EXPECT_EQ(Live().quality, 1u);
    EXPECT_FLOAT_EQ(ConfigFile()["renderization_scale"].asFloat(), 0.5f);

    // "Back" writes nothing.
    fs::remove(Gfx::getGfxConfigPath());
    // The file was removed first, so its absence afterwards shows the graphics Back did not write
    // it.
    Click(menu, "Back");
    EXPECT_FALSE(fs::exists(Gfx::getGfxConfigPath()));
}

// The lit room of the render tests (its shadows, lights and bright spots) under the settings menus.
TEST_F(SettingsMenuTest, ALowFrameDiffersFromAnUltraOne)
{
    // The render test's lit room is loaded under the settings menus so the presets have something
    // to change.
    const std::string room = TempDataFolder::TestData("gfx_scenes/lit_room");
    folder->CopyFiles(room,
                      {"lit_room.spaces", "floor.arche", "crate.arche", "statue.arche", "sign.arche",
                       "sprite.arche", "red_light.arche", "spot_light.arche", "sun.arche"},
                      "lit");
    // The room's materials and models are appended to the folder's own lists, keeping both sets in
    // one materials.json.
    Json::Value materials = Parser::ParseFile(*folder / "materials.json");
    const Json::Value roomMaterials = Parser::ParseFile(room + "/materials.json");
    for (const char* list : {"materials", "models"})
        for (const Json::Value& entry : roomMaterials[list])
            materials[list].append(entry);
    std::ofstream(*folder / "materials.json") << materials.toStyledString();
    Start("lit.scene");
    Layer("Menu")->setVisible(false); // the option texts differ, the world is what is compared
    // Skybox off and camera aimed at the origin, so the frames show the room itself.
    Graphics().isSkyboxEnabled() = false;
    SceneCamera()->setTargetPos(glm::vec3(0.0f));
    engine->RunFrames(90); // the scene transition's fade-in

    WholeFrameReader reader(scScreenWidth, scScreenHeight);
    // Returns a copy of the reader's pixels three frames after the preset was picked.
    const auto frameAt = [&](const char* preset)
    {
        Pick("graphics_menu", "Graphics Quality", preset);
        engine->RunFrames(3);
        return reader.rgba;
    };
    const std::vector<std::uint8_t> low = frameAt("Low");
    const std::vector<std::uint8_t> ultra = frameAt("Ultra");
    ASSERT_EQ(low.size(), ultra.size());
    ASSERT_FALSE(low.empty());
    std::size_t differing = 0;
    // Alpha is ignored; a pixel differs when its RGB differences add up to more than 24, e.g.
    // (100,100,100) against (110,110,110) gives 30 and counts.
    for (std::size_t i = 0; i + 3 < low.size(); i += 4)
    {
        const int change = std::abs(low[i] - ultra[i]) + std::abs(low[i + 1] - ultra[i + 1]) +
                           std::abs(low[i + 2] - ultra[i + 2]);
        differing += change > 24 ? 1 : 0;
    }
    // More than 2 % of the pixels must differ: with 1,000,000 pixels that is more than 20,000.
    EXPECT_GT(differing, low.size() / 4 / 50) << "of " << low.size() / 4 << " pixels";
    EXPECT_TRUE(reader.NoGlErrors());
    // Picking Low again must reproduce the first Low frame exactly.
    EXPECT_EQ(frameAt("Low"), low); // the same settings draw the same frame
}

// The brightness value sets the gamma of the world and menu layers, and the picture shows only
// while the menu is open.
TEST_F(SettingsMenuTest, BrightnessSetsTheGammaOfBothLayersAndShowsThePictureOnlyWhileOpen)
{
    Start("main.scene");
    std::shared_ptr<BrightnessMenuCmp> brightness = Menu<BrightnessMenuCmp>("brightness_menu");
    ASSERT_TRUE(brightness);
    std::shared_ptr<RenderableCmp> screen = brightness->getScreen()->getComponent<RenderableCmp>();
    EXPECT_FLOAT_EQ(World()->getColorCorrection().gamma, 2.45f); // the configured 50 at the scene start
    EXPECT_FALSE(screen->isVisible());

    OpenOptionsFromMainMenu();
    Click("options_menu", "Brightness");
    Settle();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(Selected("brightness_menu", "Brightness"), "50");

    WholeFrameReader reader(scScreenWidth, scScreenHeight);
    // A sum, not a mean, over every fourth pixel in each direction; two calls sample the same
    // grid, so comparing sums compares means.
    const auto meanBrightness = [&]
    {
        engine->RunFrames(2);
        long long sum = 0;
        for (int y = 0; y < scScreenHeight; y += 4)
            for (int x = 0; x < scScreenWidth; x += 4)
                sum += reader.at(x, y).sum();
        return sum;
    };
    // The checked points are 0 → 1.95, 50 → 2.45 at start and 100 → 2.95, for both layers.
    for (const auto& [value, gamma] : {std::pair<const char*, float>{"0", 1.95f}, {"100", 2.95f}})
    {
        Pick("brightness_menu", "Brightness", value);
        EXPECT_FLOAT_EQ(World()->getColorCorrection().gamma, gamma);
        EXPECT_FLOAT_EQ(Layer("Menu")->getColorCorrection().gamma, gamma);
        // The file stores the picked value itself as an integer, not the gamma.
        EXPECT_EQ(ConfigFile()["gamma"].asInt(), std::stoi(value));
    }
    // The loop left brightness at 100, so this first measure is the bright one.
    const long long bright = meanBrightness();
    Pick("brightness_menu", "Brightness", "0");
    const long long dark = meanBrightness();
    EXPECT_GT(bright, dark);
    EXPECT_TRUE(reader.NoGlErrors());

    // Leaving the brightness menu hides the picture again.
    Click("brightness_menu", "Back");
    Settle();
    EXPECT_FALSE(screen->isVisible());
}

// After Apply the confirmation counts down and, without an answer, restores the old settings
// everywhere.
TEST_F(SettingsMenuTest, DisplayConfirmationCountsDownAndRevertsWithoutAnswer)
{
    Start("main.scene", 33); // the frame step is clamped to 1/30 s
    std::shared_ptr<DisplayConfirmationMenuCmp> confirmation =
        Menu<DisplayConfirmationMenuCmp>("display_confirmation_menu");
    ASSERT_TRUE(confirmation);
    // The confirmation is linked to the display menu it confirms.
    EXPECT_EQ(confirmation->getDisplayMenu(), Menu<DisplayMenuCmp>("display_menu"));
    const Gfx::GraphicConfiguration before = Live();

    OpenOptionsFromMainMenu();
    Click("options_menu", "Display");
    Settle();
    // Picks only change the display menu's pending configuration; Full windowed also makes its
    // pending resolution the desktop's.
    Pick("display_menu", "V-Sync", "On");
    Pick("display_menu", "Window Mode", "Full windowed");
    EXPECT_EQ(Live(), before); // only pending so far
    EXPECT_TRUE(FileHoldsLive());
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().resolution,
              Window::getDesktopResolution());

    // Apply changes the live configuration and the file at once, before any answer.
    Click("display_menu", "Apply");
    EXPECT_TRUE(Live().v_sync);
    EXPECT_EQ(Live().window_mode, 2);
    EXPECT_TRUE(FileHoldsLive());
    engine->RunFrames(1);
    ASSERT_TRUE(IsShown("display_confirmation_menu"));
    std::shared_ptr<Entity> countdown = engine->FindByName("display_confirmation_cd");
    std::vector<std::string> shown;
    // Each new countdown text is recorded once; at 1/30 s per frame ten seconds take about 300
    // frames, inside the 400-frame bound.
    for (int frame = 0; frame < 400 && IsShown("display_confirmation_menu"); ++frame)
    {
        if (shown.empty() || shown.back() != Shown(countdown))
            shown.push_back(Shown(countdown));
        engine->RunFrames(1);
    }
    // The countdown shows every whole second from 9 to 0, each once.
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(IsShown("display_menu"));
    EXPECT_EQ(Shown(countdown), "");
    // Without an answer the live settings, v-sync, window mode and file all return to what they
    // were.
    EXPECT_EQ(Live(), before);
    EXPECT_FALSE(ISingleton<FRC>::getInstance().isVSyncEnabled());
    EXPECT_EQ(ISingleton<Window>::getInstance().getWindowMode(), Window::WINDOWED);
    EXPECT_TRUE(FileHoldsLive()); // the rejected settings never reach the next start
}

// With the confirmation unlinked from the display menu, Apply only warns.
TEST_F(SettingsMenuTest, ApplyWithoutItsConfirmationAppliesNothing)
{
    Start("main.scene");
    const Gfx::GraphicConfiguration before = Live();
    OpenOptionsFromMainMenu();
    Click("options_menu", "Display");
    Settle();
    // The link is cleared after the menu is open, so Apply finds no confirmation to hand over to.
    Menu<DisplayConfirmationMenuCmp>("display_confirmation_menu")->setDisplayMenu(nullptr);
    Pick("display_menu", "Window Mode", "Fullscreen");
    Click("display_menu", "Apply");
    Settle();
    EXPECT_EQ(Live(), before);
    EXPECT_TRUE(IsShown("display_menu"));
    EXPECT_NE(engine->LogSinceStart().find("WARNING DisplayMenuCmp::Apply"), std::string::npos);
}

// A failed save is logged but the live change is kept.
TEST_F(SettingsMenuTest, AnUnwritableFileIsReportedAndTheLiveChangeStays)
{
    Start("main.scene");
    fs::remove(Gfx::getGfxConfigPath());
    // The path is now a folder, so every save of the configuration fails.
    fs::create_directory(Gfx::getGfxConfigPath()); // nothing can replace a folder with a file
    Pick("sound_menu", "Master", "70");
    Pick("graphics_menu", "Shadow Quality", "High");
    EXPECT_EQ(Live().volume_master, 70);
    EXPECT_EQ(Live().shadow_quality, 2u);
    EXPECT_NE(engine->LogSinceStart().find("ERROR Parser::SaveToFile"), std::string::npos);
    // The folder is removed so later tests can write the file at that path again.
    fs::remove_all(Gfx::getGfxConfigPath());
}

// Bad values in the file are each warned about and replaced, and the menus show the replaced
// values.
TEST_F(SettingsMenuTest, ADamagedConfigurationFileIsWarnedAndTheMenusShowWhatIsLive)
{
    // Each entry is out of range or of the wrong kind.
    EngineHarness::UseLevelRunSettings(ParseJson(
        R"({ "gamma": 150, "volume_music": -20, "shadow_quality": "high", "bloom_enabled": "yes" })"));
    Start("main.scene");
    const std::string log = engine->LogSinceStart();
    for (const char* key : {"\"gamma\"", "\"volume_music\"", "\"shadow_quality\"", "\"bloom_enabled\""})
        EXPECT_NE(log.find(std::string("WARNING Gfx::GraphicConfiguration::Load: ") + key), std::string::npos)
            << key;
    // The values seen: gamma 150 becomes 100 and music -20 becomes 0.
    EXPECT_EQ(Live().gamma, 100);
    EXPECT_EQ(Live().volume_music, 0);
    EXPECT_EQ(Selected("brightness_menu", "Brightness"), "100");
    EXPECT_EQ(Selected("sound_menu", "Music"), "0");
    EXPECT_EQ(Selected("graphics_menu", "Shadow Quality"), "Medium"); // the default level 1
    // Gamma 100 gives the same 2.95 as picking 100 in the brightness test.
    EXPECT_FLOAT_EQ(World()->getColorCorrection().gamma, 2.95f);
}

// Options whose data has the wrong kind: warned once with their place when loaded, skipped when clicked.
TEST_F(SettingsMenuTest, OptionsOfTheWrongKindAreWarnedAndSkipped)
{
    // The scene loads the edited copy of the settings spaces instead of the game's file.
    std::ofstream(*folder / "bad.scene")
        << R"({ "spaces_file": ["persistent.spaces", "main.spaces", "bad_settings.spaces"],
                "layers_file": "layers", "collision_table_file": "collision_table" })";
    // One option of each named button is given data of the wrong kind, addressed by its index.
    Json::Value spaces = Parser::ParseFile(*folder / "settings.spaces");
    for (Json::Value& space : spaces)
        for (Json::Value& object : space["objects"])
        {
            Json::Value& button = object["properties"]["class MenuMultiOptionButtonCmp"];
            const std::string id = button["button_id"].asString();
            if (id == "Master")
                button["options"][7]["value"] = "loud";
            else if (id == "Language")
                button["options"][1]["option_text"] = 2;
            else if (id == "Bloom")
                button["options"][0]["enabled"] = "no";
            else if (id == "Resolution")
                button["options"][1]["resolution"] = "big";
        }
    std::ofstream(*folder / "bad_settings.spaces") << spaces.toStyledString();
    Start("bad.scene");
    const Gfx::GraphicConfiguration before = Live();

    // Each bad entry is warned about with its kind, the document path and the entity and key.
    const std::string log = engine->LogSinceStart();
    for (const char* key : {"\"value\" must be an integer", "\"option_text\" must be a string",
                            "\"enabled\" must be a bool", "\"resolution\" must be two integers"})
        EXPECT_NE(log.find(key), std::string::npos) << key;
    EXPECT_NE(log.find("document \"" + (*folder / "bad_settings.spaces")), std::string::npos);
    EXPECT_NE(log.find("entity \"Master\", key \"value\""), std::string::npos);

    // The bad options are selected by index and clicked directly, without Pick's text search.
    std::shared_ptr<MenuMultiOptionButtonCmp> master = AnyMenu("sound_menu")->getMultiOptionButton("Master");
    master->setCurrentOption(7);
    master->Click();
    std::shared_ptr<MenuMultiOptionButtonCmp> language =
        AnyMenu("options_menu")->getMultiOptionButton("Language");
    language->setCurrentOption(1);
    language->Click();
    std::shared_ptr<MenuMultiOptionButtonCmp> bloom = AnyMenu("graphics_menu")->getMultiOptionButton("Bloom");
    bloom->setCurrentOption(0);
    bloom->Click();
    std::shared_ptr<MenuMultiOptionButtonCmp> size =
        AnyMenu("display_menu")->getMultiOptionButton("Resolution");
    size->setCurrentOption(1);
    size->Click();
    // No click changed the live or pending configuration, and the engine still runs frames.
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().resolution, before.resolution);
    EXPECT_EQ(engine->RunFrames(2), 2u);
}

// On a 1920 x 1080 desktop: the window really changes size, centres, and comes back.
class DisplayWindowTest : public ::testing::Test, protected SettingsDriver
{
protected:
    // One virtual 1920 x 1080 screen serves every test of the suite and is deleted after the last.
    static void SetUpTestSuite() { spScreen = new XvfbServer(1920, 1080); }
    static void TearDownTestSuite()
    {
        delete spScreen;
        spScreen = nullptr;
    }
    void SetUp() override
    {
        // Without a running Xvfb server every test of the suite is skipped.
        if (!spScreen->isRunning())
            GTEST_SKIP() << "needs the Xvfb program";
        // Each test starts at the display menu of a 1280 x 720 windowed game.
        EngineHarness::StartModules();
        PauseMenuCmp::setPauseOnFocusLoss(false);
        folder = MakeSettingsFolder();
        EngineHarness::UseLevelRunSettings(
            ParseJson(R"({ "language": "English", "resolution": [1280, 720] })"));
        Start("main.scene");
        Click("main_menu", "Options");
        Click("options_menu", "Display");
        engine->RunFrames(scPastCooldown);
        ASSERT_TRUE(IsShown("display_menu"));
    }
    void TearDown() override
    {
        engine.reset();
        folder.reset();
    }
    static Window& TheWindow() { return ISingleton<Window>::getInstance(); }

    static XvfbServer* spScreen;
};
XvfbServer* DisplayWindowTest::spScreen = nullptr;

TEST_F(DisplayWindowTest, AppliedSizeIsCentredKeptOnYesAndRestoredOnNo)
{
    ASSERT_EQ(Window::getDesktopResolution(), glm::ivec2(1920, 1080));
    EXPECT_EQ(Selected("display_menu", "Resolution"), "1280x720");
    EXPECT_EQ(Selected("display_menu", "Window Mode"), "Windowed");

    Pick("display_menu", "Resolution", "1366x768");
    Pick("display_menu", "Window Mode", "Windowed");
    Click("display_menu", "Apply");
    engine->RunFrames(2);
    EXPECT_TRUE(IsShown("display_confirmation_menu"));
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1366, 768));
    // The window is centred: (1920 − 1366) / 2 = 277 and (1080 − 768) / 2 = 156.
    EXPECT_EQ(TheWindow().getWindowPos(), glm::ivec2((1920 - 1366) / 2, (1080 - 768) / 2));
    // The file already holds the applied size while the confirmation is still open.
    EXPECT_EQ(ConfigFile()["resolution"], ParseJson("[1366, 768]"));

    // Yes keeps 1366 x 768 as the live size and returns to the display menu.
    Click("display_confirmation_menu", "Yes");
    engine->RunFrames(2);
    EXPECT_TRUE(IsShown("display_menu"));
    EXPECT_EQ(Live().resolution, glm::ivec2(1366, 768));
    EXPECT_TRUE(FileHoldsLive());

    // A width beyond the desktop's takes the first option; "No" brings back 1366 x 768.
    Pick("display_menu", "Resolution", "2560x1440");
    EXPECT_EQ(Selected("display_menu", "Resolution"), "1280x720");
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().resolution, glm::ivec2(1280, 720));
    Click("display_menu", "Apply");
    engine->RunFrames(2);
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1280, 720));
    // No brings back the last confirmed size, 1366 x 768, and the button shows it again.
    Click("display_confirmation_menu", "No");
    engine->RunFrames(2);
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1366, 768));
    EXPECT_EQ(TheWindow().getWindowMode(), Window::WINDOWED);
    EXPECT_EQ(Live().resolution, glm::ivec2(1366, 768));
    EXPECT_TRUE(FileHoldsLive());
    EXPECT_EQ(Selected("display_menu", "Resolution"), "1366x768");
}

// Full windowed resizes the window to the desktop and No returns it to 1280 x 720 windowed.
TEST_F(DisplayWindowTest, FullWindowedTakesTheDesktopSize)
{
    Pick("display_menu", "Window Mode", "Full windowed");
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().resolution, glm::ivec2(1920, 1080));
    Click("display_menu", "Apply");
    engine->RunFrames(2);
    EXPECT_EQ(TheWindow().getWindowMode(), Window::FULLSCREEN_DESKTOP);
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1920, 1080));
    EXPECT_EQ(Live().window_mode, 2);
    Click("display_confirmation_menu", "No");
    engine->RunFrames(2);
    EXPECT_EQ(TheWindow().getWindowMode(), Window::WINDOWED);
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1280, 720));
    EXPECT_TRUE(FileHoldsLive());
}

// Choices reach the window only through "Apply": a size picked while the pending mode is "Full windowed"
// makes the pending mode exclusive full screen and leaves the window as it is, and "Back" leaves the
// window, the live settings and the file in step.
TEST_F(DisplayWindowTest, ChoicesChangeNothingOnScreenBeforeApply)
{
    const Gfx::GraphicConfiguration before = Live();
    Pick("display_menu", "Window Mode", "Full windowed");
    Pick("display_menu", "Resolution", "1366x768");
    engine->RunFrames(2);
    // Picking a size while Full windowed is pending turns the pending mode into exclusive full
    // screen.
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().window_mode, int(Window::FULLSCREEN));
    EXPECT_EQ(Menu<DisplayMenuCmp>("display_menu")->getPendingConfig().resolution, glm::ivec2(1366, 768));
    EXPECT_EQ(TheWindow().getWindowMode(), Window::WINDOWED);
    EXPECT_EQ(TheWindow().getWindowSize(), glm::ivec2(1280, 720));

    // Back drops the pending choices: window, live settings and file still agree.
    Click("display_menu", "Back");
    engine->RunFrames(scPastCooldown);
    EXPECT_TRUE(IsShown("options_menu"));
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(int(TheWindow().getWindowMode()), Live().window_mode);
    EXPECT_EQ(TheWindow().getWindowSize(), Live().resolution);
    EXPECT_TRUE(FileHoldsLive());
}

// Only a positive number at the top level of the document sets the time; inside "MenuCmp" it is
// ignored, and any bad value warns once and keeps 10.
TEST(DisplayConfirmationLoadTest, ConfirmationTimeBesideTheMenuKeysMustBeAPositiveNumber)
{
    EngineHarness::StartModules();
    const struct
    {
        const char* document;
        float time;
        int warnings;
    } cases[] = {
        {R"({"MenuCmp": {"menu_id": "Display Confirmation"}, "confirmation_time": 3})", 3.0f, 0},
        {R"({"MenuCmp": {"menu_id": "Display Confirmation"}})", 10.0f, 0},
        {R"({"MenuCmp": {"menu_id": "Display Confirmation", "confirmation_time": 3}})", 10.0f, 0},
        {R"({"confirmation_time": "soon"})", 10.0f, 1},
        {R"({"confirmation_time": 0})", 10.0f, 1},
        {R"({"confirmation_time": -2.5})", 10.0f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        // A fresh menu per case, with console output captured, so warnings are counted per
        // document.
        DisplayConfirmationMenuCmp menu;
        ConsoleCapture log;
        menu.Load(ParseJson(c.document));
        EXPECT_FLOAT_EQ(menu.getConfirmationTime(), c.time);
        // The remaining time starts at the loaded confirmation time.
        EXPECT_FLOAT_EQ(menu.getRemainingTime(), c.time);
        EXPECT_EQ(CountOf(log.Take(), "WARNING DisplayConfirmationMenuCmp::Load"), c.warnings);
    }
}
