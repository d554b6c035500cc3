// The save-slot menus and the pause menu on a 640 x 360 window (tests/data/menus overlaid with
// tests/data/slots): a fresh user folder, starting a slot, pausing and resuming, restarting while paused,
// returning to the main menu with the slot written, deleting a slot, and damaged slot files.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "anim/AnimationSystem.h"
#include "core/Messaging.h"
#include "core/Parser.h"
#include "core/Utils.h"
#include "framework/CheckpointRecords.h"
#include "frontend/ControlsMenuCmp.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/MenuButtonCmp.h"
#include "frontend/PauseMenuCmp.h"
#include "frontend/SlotSelectionMenuCmp.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "platform/WindowEvents.h"
#include "support/EngineHarness.h"
#include "support/JsonText.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"
#include "world/GameLogicSystem.h"

namespace fs = std::filesystem;

namespace
{
constexpr int scWidth = 640;
constexpr int scHeight = 360;
// Number of frames that Settle runs after a step; Start asserts that all 16 frames ran, so an
// engine that stops early fails right there.
constexpr unsigned scPastCooldown = 16;

// Reads the whole file as raw bytes. A missing file opens no stream, so the result is an empty
// string. The tests compare these strings before and after a scene change to prove that a slot
// file was not rewritten.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a temporary data folder made from the menu test data, with the slot test data
// laid over it. All three slot files are removed before and after every test, so no test sees a
// slot that an earlier test saved.
class SlotAndPauseMenuTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first and may skip the test. In that case nothing in the data folder
        // is touched.
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        // Parallel runs on the same X server take the focus from each other; only the focus case asks
        // for the focus pause.
        PauseMenuCmp::setPauseOnFocusLoss(false);
        mFolder = std::make_unique<TempDataFolder>("slots");
        mFolder->Copy(TempDataFolder::TestData("menus"));
        // The slot data is copied after the menu data with overwrite_existing, so where both hold
        // a file with the same name, the slot version wins.
        mFolder->Copy(TempDataFolder::TestData("slots"), "",
                      fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(*mFolder / "menu.scene");
        mFolder->Copy(TempDataFolder::GameData("shaders"), "shaders");
        mFolder->Copy(TempDataFolder::GameData("fonts"), "fonts");
        // getSlotPath takes a 0-based index: 0 to 2 covers the three slots. fs::remove returns
        // false for a missing file, so a clean folder passes.
        for (int slot = 0; slot < 3; ++slot)
            fs::remove(SlotSelectionMenuCmp::getSlotPath(slot));
        // The labels and log texts these tests compare, such as "(Empty)", are the English ones.
        EngineHarness::UseLevelRunSettings(ParseJson(R"({ "language": "English" })"));
    }
    void TearDown() override
    {
        // The engine goes down before the slot files are removed. The error_code overload is used
        // so that a file that cannot be removed does not throw during teardown.
        RenderSceneTest::TearDown();
        std::error_code ignored;
        for (int slot = 0; slot < 3; ++slot)
            fs::remove(SlotSelectionMenuCmp::getSlotPath(slot), ignored);
    }

    void Start()
    {
        StartEngineWithoutPointerMotion();
        ASSERT_EQ(mEngine->RunFrames(scPastCooldown), scPastCooldown);
    }
    void Press(SDL_Keycode key) { PressKey(key); }
    void Settle() { mEngine->RunFrames(scPastCooldown); }
    // From the main menu: "Play" opens the slot menu.
    void OpenSlotMenu()
    {
        Press(SDLK_DOWN); // "Play"
        Press(SDLK_RETURN);
        Settle();
        ASSERT_TRUE(SlotMenu() && SlotMenu()->isActive());
    }
    // Moves down until the named button is highlighted.
    bool DownTo(const std::string& button)
    {
        for (int i = 0; i < 8 && Highlighted() != button; ++i)
            Press(SDLK_DOWN);
        return Highlighted() == button;
    }
    // Waits for the scene holding the named entity.
    bool ReachScene(const std::string& entity)
    {
        // RunUntil stops after 300 when the entity never appears. The comma expression calls
        // Settle only after a hit and then yields true, so a timeout returns false without
        // settling.
        return mEngine->RunUntil([&] { return mEngine->FindByName(entity) != nullptr; }, 300) &&
               (Settle(), true);
    }

    // Each lookup goes by entity name and returns null when the entity or its component is
    // missing, as during a scene change. A scene reload gives a new PauseMenuCmp, which the
    // restart test detects by comparing pointers.
    std::shared_ptr<SlotSelectionMenuCmp> SlotMenu() const
    {
        std::shared_ptr<Entity> owner = mEngine->FindByName("slot_menu");
        return owner ? owner->getComponent<SlotSelectionMenuCmp>() : nullptr;
    }
    std::shared_ptr<PauseMenuCmp> Pause() const
    {
        std::shared_ptr<Entity> owner = mEngine->FindByName("pause_menu");
        return owner ? owner->getComponent<PauseMenuCmp>() : nullptr;
    }
    std::shared_ptr<DataManagerCmp> Data() const
    {
        std::shared_ptr<Entity> owner = mEngine->FindByName("data_manager");
        return owner ? owner->getComponent<DataManagerCmp>() : nullptr;
    }
    std::string Label(int slot) const
    {
        std::shared_ptr<Entity> label = mEngine->FindByName("slot_level_text_" + std::to_string(slot));
        std::shared_ptr<TextCmp> text = label ? label->getComponent<TextCmp>() : nullptr;
        return text ? std::string(text->getText().data(), text->getText().size()) : "<none>";
    }
    // Also takes the 1-based slot number. It is true only when the delete button exists, has a
    // TextCmp and that text is active.
    bool DeleteShown(int slot) const
    {
        std::shared_ptr<Entity> button = mEngine->FindByName("DeleteButton" + std::to_string(slot));
        std::shared_ptr<TextCmp> text = button ? button->getComponent<TextCmp>() : nullptr;
        return text && text->isActive();
    }
    std::string Highlighted() const
    {
        std::shared_ptr<MenuButtonCmp> button = SlotMenu() ? SlotMenu()->getCurrentButton() : nullptr;
        return button ? button->getButtonId() : "<none>";
    }
    // Every engine switch the pause turns, as the game runs them.
    // The pause menu's own bucket is on at start-up and off after the first resume, so it is checked
    // only with `ownBucket`.
    static void ExpectPaused(bool paused, bool ownBucket = true)
    {
        GameLogicSystem& logic = ISingleton<GameLogicSystem>::getInstance();
        if (ownBucket)
        {
            // With paused true, the pause bucket must be on, while gameplay, enemies, physics,
            // animation and collision are off. The Menus and SceneTransition buckets stay on in
            // both states, so menus and scene loads keep working during a pause.
            EXPECT_EQ(logic.isActive(GameLogicCmp::PauseMenu), paused);
        }
        EXPECT_EQ(logic.isActive(GameLogicCmp::Gameplay), !paused);
        EXPECT_EQ(logic.isActive(GameLogicCmp::Enemies), !paused);
        EXPECT_TRUE(logic.isActive(GameLogicCmp::Menus));
        EXPECT_TRUE(logic.isActive(GameLogicCmp::SceneTransition));
        EXPECT_EQ(ISingleton<PhysicsSystem>::getInstance().isActive(), !paused);
        EXPECT_EQ(ISingleton<AnimationSystem>::getInstance().isActive(), !paused);
        EXPECT_EQ(ISingleton<CollisionSystem>::getInstance().isActive(), !paused);
        Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
        // The World layer is blurred and the Menu layer shown exactly while paused.
        EXPECT_EQ(graphics.getLayer("World")->getBlurred(), paused);
        EXPECT_EQ(graphics.getLayer("Menu")->isVisible(), paused);
    }
    // Starts slot 1 from a fresh main menu and waits for the first level.
    void StartSlot1()
    {
        OpenSlotMenu();
        ASSERT_TRUE(DownTo("Slot 1"));
        Press(SDLK_RETURN);
        // The pause menu entity is used as the sign that the level scene has loaded.
        ASSERT_TRUE(ReachScene("pause_menu"));
    }
    // Pauses and picks the pause menu's button with the keys.
    void PauseAndPick(const std::string& button)
    {
        Press(SDLK_ESCAPE);
        // The Settle lets the pause menu take input before a button is picked.
        Settle();
        PickPauseButton(button);
    }
    void PickPauseButton(const std::string& button)
    {
        // Pause() is looked up again on every call, since the highlighted button changes with each
        // press.
        auto current = [&]
        {
            std::shared_ptr<MenuButtonCmp> live = Pause()->getCurrentButton();
            return live ? live->getButtonId() : std::string("<none>");
        };
        for (int i = 0; i < 8 && current() != button; ++i)
            Press(SDLK_DOWN);
        // Asserted before RETURN, so a button that is never reached cannot trigger whatever
        // happens to be highlighted.
        ASSERT_EQ(current(), button);
        Press(SDLK_RETURN);
    }
};
} // namespace

TEST(SlotSelectionMenuNames, LabelKeysIgnoreCaseAndSlotIdsTakeBothSpellings)
{
    // The scene names differ in case, such as "Nexus.scene". An empty or unknown scene name gives
    // "(Empty)", and the main menu scene counts as "(Completed)".
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("Nexus.scene"), "(Level 1)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("Level2_Phase1.scene"), "(Level 4)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("water_test.scene"), "(Level 5)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("MainMenu.scene"), "(Completed)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey(""), "(Empty)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("somewhere_else.scene"), "(Empty)");
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey("Level1_Mid_Room.scene"), "(Level 2)"); // the minion level
    // Slot ids are accepted with or without the space and map to 0-based indexes. "Slot 4" and
    // other buttons give -1.
    EXPECT_EQ(SlotSelectionMenuCmp::getSlotIndex("Slot1"), 0);
    EXPECT_EQ(SlotSelectionMenuCmp::getSlotIndex("Slot 3"), 2);
    EXPECT_EQ(SlotSelectionMenuCmp::getSlotIndex("Slot 4"), -1);
    EXPECT_EQ(SlotSelectionMenuCmp::getSlotIndex("Back"), -1);
}

TEST_F(SlotAndPauseMenuTest, AFreshFolderShowsEmptySlotsSkipsHiddenDeleteButtonsAndSlot1StartsTheFirstLevel)
{
    Start();
    OpenSlotMenu();
    // In a fresh folder every label reads "(Empty)" and every delete button is hidden.
    for (int slot = 1; slot <= 3; ++slot)
    {
        EXPECT_EQ(Label(slot), "(Empty)");
        EXPECT_FALSE(DeleteShown(slot));
    }
    std::vector<std::string> visited{Highlighted()};
    // Four presses starting from the highlighted Slot 1 wrap back to Slot 1. The hidden delete
    // buttons never show up in that order.
    for (int i = 0; i < 4; ++i)
    {
        Press(SDLK_DOWN);
        visited.push_back(Highlighted());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Slot 1", "Slot 2", "Slot 3", "Back", "Slot 1"}));
    EXPECT_EQ(SlotMenu()->getSelectedSlot(), 0);
    // This log line comes from the walk above. The final selection is back at index 0.
    EXPECT_NE(mEngine->LogSinceStart().find("Selected slot is: 2"), std::string::npos);

    Press(SDLK_RETURN);
    ASSERT_TRUE(ReachScene("pause_menu"));
    // Starting a slot only sets the save path to the slot's file. Nothing is written yet and there
    // are no checkpoints; the return-to-menu test shows when the file appears.
    const std::string savePath = Data()->getSavePath();
    EXPECT_EQ(savePath.substr(savePath.size() - std::string("Saved_Slot1.kvs").size()), "Saved_Slot1.kvs");
    EXPECT_TRUE(Data()->getCheckpoints().empty());
    EXPECT_FALSE(fs::exists(savePath));
}

TEST_F(SlotAndPauseMenuTest, PauseStopsTheGameBlursTheWorldShowsTheMenuAndResumes)
{
    Start();
    StartSlot1();
    // The pause bucket is left unchecked here, as its start-up state differs.
    ExpectPaused(false, false);
    ASSERT_FALSE(Pause()->isPaused());

    Press(SDLK_ESCAPE);
    // The state is checked right after one press, with no Settle, so the pause must take effect
    // within the press itself.
    EXPECT_TRUE(Pause()->isPaused());
    ExpectPaused(true);
    Settle();
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(Pause()->isPaused());
    ExpectPaused(false);

    // Losing the focus pauses.
    PauseMenuCmp::setPauseOnFocusLoss(true);
    Messaging::trigger_event(WindowFocusEvent(false));
    PauseMenuCmp::setPauseOnFocusLoss(false);
    EXPECT_TRUE(Pause()->isPaused());
    ExpectPaused(true);
    Settle();
    PickPauseButton("Resume game");
    EXPECT_FALSE(Pause()->isPaused());
    ExpectPaused(false);
}

TEST_F(SlotAndPauseMenuTest, RestartCheckpointWhilePausedRunsTheRestartedSceneUnpaused)
{
    Start();
    StartSlot1();
    // The pause menu held before the restart, used to detect the new one.
    std::shared_ptr<PauseMenuCmp> before = Pause();
    PauseAndPick("Restart checkpoint");
    // Waits until the restarted scene has built a different PauseMenuCmp. That new menu must not
    // start paused, and the systems must run again.
    ASSERT_TRUE(mEngine->RunUntil([&] { return Pause() && Pause() != before; }, 300));
    Settle();
    EXPECT_FALSE(Pause()->isPaused());
    ExpectPaused(false, false);
}

TEST_F(SlotAndPauseMenuTest, PauseIsIgnoredWhileTheControlsScreenIsOpenAndBackReturnsToThePauseMenu)
{
    Start();
    StartSlot1();
    PauseAndPick("Controls");
    Settle();
    std::shared_ptr<Entity> owner = mEngine->FindByName("controls_menu");
    std::shared_ptr<ControlsMenuCmp> controls = owner ? owner->getComponent<ControlsMenuCmp>() : nullptr;
    ASSERT_TRUE(controls && controls->isActive());
    // While the controls screen is open, the pause menu is inactive but the game stays paused.
    ASSERT_FALSE(Pause()->isActive());

    Press(SDLK_ESCAPE); // no resume behind the controls screen
    EXPECT_TRUE(Pause()->isPaused());
    ExpectPaused(true);
    EXPECT_TRUE(controls->isActive());

    Press(SDLK_BACKSPACE); // "go_back"
    Settle();
    // Going back closes the controls screen and makes the pause menu active again. Only then does
    // Escape resume the game.
    EXPECT_FALSE(controls->isActive());
    EXPECT_TRUE(Pause()->isActive());
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(Pause()->isPaused());
    ExpectPaused(false);
}

TEST_F(SlotAndPauseMenuTest, OptionsWithoutAnOptionsMenuWarnsAndThePauseMenuStays)
{
    Start();
    StartSlot1();
    PauseAndPick("Options");
    Settle();
    // The test data has no options menu, so picking Options only logs this warning and leaves the
    // pause menu as it was.
    EXPECT_NE(mEngine->LogSinceStart().find("No \"options_menu\" with an OptionsMenuCmp"), std::string::npos);
    EXPECT_TRUE(Pause()->isActive());
    EXPECT_TRUE(Pause()->isPaused());
    Press(SDLK_ESCAPE); // the player is not stuck
    EXPECT_FALSE(Pause()->isPaused());
    ExpectPaused(false);
}

TEST_F(SlotAndPauseMenuTest, AControllersStartPausesWithTheFirstButtonHighlighted)
{
    Start();
    StartSlot1();
    // Each controller event gets its own frame: the add, the button press and the release.
    ScriptedInput::ControllerAdded();
    mEngine->RunFrames(1);
    constexpr int scStart = 6;
    ScriptedInput::ControllerButtonDown(scStart);
    mEngine->RunFrames(1);
    ScriptedInput::ControllerButtonUp(scStart);
    mEngine->RunFrames(1);
    EXPECT_TRUE(Pause()->isPaused());
    std::shared_ptr<MenuButtonCmp> highlighted = Pause()->getCurrentButton();
    ASSERT_TRUE(highlighted);
    // A controller pause highlights the first pause button, so the pad can move from there.
    EXPECT_EQ(highlighted->getButtonId(), "Resume game");
    ScriptedInput::ControllerRemoved();
    mEngine->RunFrames(1);
}

TEST_F(SlotAndPauseMenuTest, ReturningToTheMainMenuWritesTheSlotAndTheSlotRestoresItsCheckpoint)
{
    Start();
    StartSlot1();
    // A checkpoint document with one known field, used to find it again in the saved file and
    // after reloading the slot.
    Json::Value document(Json::objectValue);
    document["marker"] = 7;
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(Json::Value(document)));

    PauseAndPick("Return to main menu");
    Settle();
    Press(SDLK_RIGHT); // "Yes"
    Press(SDLK_RETURN);
    ASSERT_TRUE(ReachScene("slot_menu"));

    const Json::Value saved = Parser::ParseFile(SlotSelectionMenuCmp::getSlotPath(0));
    // Leaving through the pause menu writes slot 1's file, holding the scene name in lower case
    // and the single checkpoint.
    EXPECT_EQ(saved["scene"].asString(), "nexus.scene");
    ASSERT_EQ(saved["checkpoint_data"].size(), 1u);
    EXPECT_EQ(saved["checkpoint_data"][0]["marker"].asInt(), 7);
    // The main menu blurs its own background; the game's systems run again.
    EXPECT_TRUE(ISingleton<GameLogicSystem>::getInstance().isActive(GameLogicCmp::Gameplay));
    EXPECT_TRUE(ISingleton<PhysicsSystem>::getInstance().isActive());
    EXPECT_TRUE(ISingleton<CollisionSystem>::getInstance().isActive());

    const std::string bytes = ReadBytes(SlotSelectionMenuCmp::getSlotPath(0));
    OpenSlotMenu();
    // Once the file exists, the label shows the scene's level and the delete button appears.
    EXPECT_EQ(Label(1), "(Level 1)");
    EXPECT_TRUE(DeleteShown(1));
    ASSERT_TRUE(DownTo("Slot 1"));
    Press(SDLK_RETURN);
    ASSERT_TRUE(ReachScene("pause_menu"));
    ASSERT_EQ(Data()->getCheckpoints().size(), 1u);
    EXPECT_EQ(Data()->getCheckpoints().back()["marker"].asInt(), 7);
    EXPECT_EQ(ReadBytes(SlotSelectionMenuCmp::getSlotPath(0)), bytes);
}

TEST_F(SlotAndPauseMenuTest, DeletingASlotAsksFirstNoKeepsTheFileYesRemovesIt)
{
    // The slot file is written before Start, so the slot menu finds it when it loads. The
    // checkpoint data is null.
    Json::Value slot(Json::objectValue);
    slot["scene"] = "nexus.scene";
    slot["checkpoint_data"] = Json::Value();
    ASSERT_TRUE(Parser::SaveToFile(SlotSelectionMenuCmp::getSlotPath(0), slot, true));
    const std::string path = SlotSelectionMenuCmp::getSlotPath(0);
    Start();
    OpenSlotMenu();
    EXPECT_TRUE(DeleteShown(1));
    ASSERT_TRUE(DownTo("DeleteButton1"));

    Press(SDLK_RETURN);
    Settle();
    // In the confirm dialog, one RIGHT reaches "Yes" and two reach "No".
    Press(SDLK_RIGHT);
    Press(SDLK_RIGHT); // "No"
    Press(SDLK_RETURN);
    Settle();
    EXPECT_TRUE(SlotMenu()->isActive());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Label(1), "(Level 1)");

    ASSERT_TRUE(DownTo("DeleteButton1"));
    Press(SDLK_RETURN);
    Settle();
    Press(SDLK_RIGHT); // "Yes"
    Press(SDLK_RETURN);
    Settle();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Label(1), "(Empty)");
    EXPECT_FALSE(DeleteShown(1));
    // isSlotUsed takes the 0-based index, while Label and DeleteShown take the 1-based slot
    // number.
    EXPECT_FALSE(SlotMenu()->isSlotUsed(0));
}

TEST_F(SlotAndPauseMenuTest, DamagedSlotFilesShowAsUsedStartTheFirstLevelPlainAndAreNeverDestroyed)
{
    struct Case
    {
        // Describes a case for SCOPED_TRACE.
        const char* what;
        std::string bytes; // written as they are when not empty
        const char* json;  // else this document, scrambled
    };
    // The first case is raw bytes with a null json. The others hold JSON that parses but has the
    // wrong shape for a slot.
    const std::vector<Case> cases = {
        {"random bytes", std::string("\x13\xff\x02garbage\x7f", 11), nullptr},
        {"a number as scene", "", R"({"scene": 5, "checkpoint_data": null})"},
        {"a string as checkpoint data", "", R"({"scene": "nexus.scene", "checkpoint_data": "x"})"},
        {"a checkpoint that is no object", "", R"({"scene": "nexus.scene", "checkpoint_data": [3]})"},
        {"an array", "", R"([1, 2])"},
    };
    // Two runs: cases 0-2 in slots 1-3, then cases 3-4 in slots 1-2; slot 1 is started in each run.
    for (std::size_t first = 0; first < cases.size(); first += 3)
    {
        std::vector<std::string> bytes;
        // Writes at most three cases per round, into slots 0 to 2 counted from first. With five
        // cases the rounds start at 0 and 3.
        for (std::size_t i = first; i < cases.size() && i < first + 3; ++i)
        {
            const std::string path = SlotSelectionMenuCmp::getSlotPath(static_cast<int>(i - first));
            if (cases[i].json)
            {
                Json::Value document;
                std::string report;
                ASSERT_TRUE(Parser::ParseText(cases[i].json, document, report));
                ASSERT_TRUE(Parser::SaveToFile(path, document, true));
            }
            else
                std::ofstream(path, std::ios::binary) << cases[i].bytes;
            // The bytes are read back from disk after writing, so later comparisons use exactly
            // what the file holds.
            bytes.push_back(ReadBytes(path));
        }

        Start();
        OpenSlotMenu();
        for (std::size_t slot = 0; slot < bytes.size(); ++slot)
        {
            SCOPED_TRACE(cases[first + slot].what);
            // A damaged file still counts as a used slot and shows its delete button, but its
            // label reads "(Empty)".
            EXPECT_TRUE(SlotMenu()->isSlotUsed(static_cast<int>(slot)));
            EXPECT_TRUE(SlotMenu()->isSlotDamaged(static_cast<int>(slot)));
            EXPECT_EQ(Label(static_cast<int>(slot) + 1), "(Empty)");
            EXPECT_TRUE(DeleteShown(static_cast<int>(slot) + 1));
        }
        SCOPED_TRACE(cases[first].what);
        ASSERT_TRUE(DownTo("Slot 1"));
        Press(SDLK_RETURN);
        // Starting a damaged slot starts the first level with no checkpoints and logs the
        // damaged-file message.
        ASSERT_TRUE(ReachScene("pause_menu"));
        EXPECT_TRUE(Data()->getCheckpoints().empty());
        EXPECT_NE(mEngine->LogSinceStart().find("is damaged; the game starts at \"nexus.scene\""),
                  std::string::npos);
        // Back to the main menu without new progress: every file stays as it was.
        PauseAndPick("Return to main menu");
        Settle();
        // RIGHT then RETURN confirms "Yes", as in the return-to-menu test.
        Press(SDLK_RIGHT);
        Press(SDLK_RETURN);
        ASSERT_TRUE(ReachScene("slot_menu"));
        for (std::size_t slot = 0; slot < bytes.size(); ++slot)
            EXPECT_EQ(ReadBytes(SlotSelectionMenuCmp::getSlotPath(static_cast<int>(slot))), bytes[slot]);
        // Damaged files must not produce any log line containing "ERROR ".
        EXPECT_EQ(mEngine->LogSinceStart().find("ERROR "), std::string::npos);
        // mEngine is released before the slot files are removed, and the next round calls Start
        // again with its own files.
        mEngine.reset();
        for (int slot = 0; slot < 3; ++slot)
            fs::remove(SlotSelectionMenuCmp::getSlotPath(slot));
    }
}

TEST_F(SlotAndPauseMenuTest, ASlotWhoseSceneDoesNotExistIsNotStartedAndTheDataManagerIsUntouched)
{
    Json::Value slot(Json::objectValue);
    slot["scene"] = "Level2_Phase1.scene";
    slot["checkpoint_data"] = Json::Value(Json::arrayValue);
    slot["checkpoint_data"].append(Json::Value(Json::objectValue));
    // Index 1 is the file shown as "Slot 2". It is well formed, so it is not damaged, and its
    // label comes from the scene name alone.
    ASSERT_TRUE(Parser::SaveToFile(SlotSelectionMenuCmp::getSlotPath(1), slot, true));
    Start();
    OpenSlotMenu();
    EXPECT_EQ(Label(2), "(Level 4)");
    EXPECT_FALSE(SlotMenu()->isSlotDamaged(1));
    Press(SDLK_DOWN); // from "Slot 1" to "Slot 2": slot 1 is empty
    EXPECT_EQ(Highlighted(), "Slot 2");
    Press(SDLK_RETURN);
    Settle();
    // The test data has no such scene, so the start is refused and the slot menu stays active.
    EXPECT_NE(mEngine->LogSinceStart().find("The scene \"level2_phase1.scene\" of slot 2 does not exist"),
              std::string::npos);
    EXPECT_TRUE(SlotMenu()->isActive());
    // The data manager gets no save path and no checkpoints when a start is refused, and the slot
    // file stays in place.
    EXPECT_TRUE(Data()->getSavePath().empty());
    EXPECT_TRUE(Data()->getCheckpoints().empty());
    EXPECT_TRUE(fs::exists(SlotSelectionMenuCmp::getSlotPath(1)));
}

TEST_F(SlotAndPauseMenuTest, ASlotFileThatCannotBeRemovedIsReportedAndTheSlotStaysUsed)
{
    // A directory in the place of the slot file cannot be removed as a file.
    const std::string path = SlotSelectionMenuCmp::getSlotPath(2);
    fs::create_directory(path);
    fs::create_directory(path + "/inside");
    Start();
    OpenSlotMenu();
    // The slot counts as used because something exists at its path.
    ASSERT_TRUE(SlotMenu()->isSlotUsed(2));
    // DeleteSlot reports the failure by returning false. The slot stays used, its delete button
    // stays shown, and an error is logged.
    EXPECT_FALSE(SlotMenu()->DeleteSlot(2));
    EXPECT_TRUE(SlotMenu()->isSlotUsed(2));
    EXPECT_TRUE(DeleteShown(3));
    EXPECT_NE(mEngine->LogSinceStart().find("ERROR SlotSelectionMenuCmp::DeleteSlot"), std::string::npos);
    // The engine is released before remove_all clears the directory and its subdirectory.
    mEngine.reset();
    fs::remove_all(path);
}
