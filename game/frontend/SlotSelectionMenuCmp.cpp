/*
 * Runs the save-slot menu and its delete confirmation. LogicInit links the confirmation menu back
 * to this one, hides every delete button and reads each slot file into three parallel arrays: the
 * parsed data (null for an empty slot), a damaged flag, and the label key with its text entity. A
 * slot click hands the save path and checkpoints to the data manager and asks for a level change.
 * A delete click records mSlotToDelete and opens the confirmation, whose "Yes" calls DeleteSlot on
 * that slot. Key navigation uses the delete buttons' positions in the button list to skip those of
 * unused slots.
 */
#include "frontend/SlotSelectionMenuCmp.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/Scene.h"
#include "core/Console.h"
#include "core/ISingleton.h"
#include "core/Messaging.h"
#include "core/Parser.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/MenuButtonCmp.h"
#include "frontend/SaveData.h"
#include "gfx/TextCmp.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"
#include "world/Space.h"

GAME_CLASS_TYPE(SlotSelectionMenuCmp, MenuCmp);
GAME_CREATOR(SlotSelectionMenuCmp);
GAME_CLASS_TYPE(DeleteSlotConfirmationMenuCmp, MenuCmp);
GAME_CREATOR(DeleteSlotConfirmationMenuCmp);

namespace
{
// Serves both as the label key of an empty slot and as the shown text until OnUpdateLanguage
// stores its translation in mEmptyText.
constexpr const char* scEmptyKey = "(Empty)";

std::string Lower(std::string text)
{
    // Each char goes through unsigned char before std::tolower, so bytes above 127 are not passed
    // as negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void SetTextActive(const std::shared_ptr<Entity>& entity, bool active)
{
    // A null entity, or one without a TextCmp, is left alone.
    if (std::shared_ptr<TextCmp> text = entity ? entity->getComponent<TextCmp>() : nullptr)
        text->setActive(active);
}

void SetText(const std::shared_ptr<Entity>& entity, const std::string& shown)
{
    if (std::shared_ptr<TextCmp> text = entity ? entity->getComponent<TextCmp>() : nullptr)
        text->getText() = shown.c_str();
}
} // namespace

std::string SlotSelectionMenuCmp::getSlotPath(int slot)
{
    // The number given to SaveData is one more than the index: index 0 asks for SlotPath(1).
    return SaveData::SlotPath(slot + 1);
}

std::string SlotSelectionMenuCmp::getLabelKey(const std::string& scene)
{
    static const std::pair<const char*, const char*> scLabels[] = {
        {"nexus.scene", "(Level 1)"},        {"level1_mid_room.scene", "(Level 2)"},
        {"nexus_with_water.scene", "(Level 3)"}, {"level2_phase1.scene", "(Level 4)"},
        {"water_test.scene", "(Level 5)"},   {"mainmenu.scene", "(Completed)"}};
    // The match is made on the lowercased name, so "Nexus.scene" gives "(Level 1)". A name not in
    // the table, including an empty one, gives "(Empty)".
    const std::string lower = Lower(scene);
    for (const auto& [name, key] : scLabels)
        if (lower == name)
            return key;
    return scEmptyKey;
}

int SlotSelectionMenuCmp::getSlotIndex(const std::string& buttonId)
{
    for (int i = 0; i < scSlotCount; ++i)
    {
        const std::string digit = std::to_string(i + 1);
        // Both spellings are accepted: "Slot2" and "Slot 2" each give index 1, because i counts
        // from 0 while the digit counts from 1.
        if (buttonId == "Slot" + digit || buttonId == "Slot " + digit)
            return i;
    }
    return -1;
}

bool SlotSelectionMenuCmp::isValidSlotData(const Json::Value& data)
{
    if (!data.isObject() || !data["scene"].isString())
        return false;
    const Json::Value& checkpoints = data["checkpoint_data"];
    // A missing "checkpoint_data" reads as null and passes, so an object with only a string
    // "scene" is valid.
    if (checkpoints.isNull())
        return true;
    if (!checkpoints.isArray())
        return false;
    // Every element must be an object; an empty array passes.
    for (const Json::Value& document : checkpoints)
        if (!document.isObject())
            return false;
    return true;
}

void SlotSelectionMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // Without an owner or a space, nothing is linked or read, and every slot keeps its default
    // null data, which counts as unused.
    if (!space)
        return;

    std::shared_ptr<Scene> scene = space->getScene();
    std::shared_ptr<Space> deleteSpace = scene ? scene->getSpace("delete_slot_menu_space") : nullptr;
    std::shared_ptr<Entity> confirmation =
        deleteSpace ? deleteSpace->getObject("delete_slot_confirmation_menu") : nullptr;
    // The confirmation keeps only a weak reference to this menu; without that link its "Yes"
    // deletes nothing.
    if (std::shared_ptr<DeleteSlotConfirmationMenuCmp> menu =
            confirmation ? confirmation->getComponent<DeleteSlotConfirmationMenuCmp>() : nullptr)
        menu->setSlotMenu(std::static_pointer_cast<SlotSelectionMenuCmp>(SharedFromThis()));
    else
        detail::LogWarning("SlotSelectionMenuCmp::LogicInit", "No \"delete_slot_confirmation_menu\" with a "
                           "DeleteSlotConfirmationMenuCmp in the space \"delete_slot_menu_space\"; slots cannot "
                           "be deleted.");

    // All delete buttons are hidden first; ReadSlot then shows one again for each slot whose file
    // exists.
    for (int i = 0; i < scSlotCount; ++i)
        ShowDeleteButton(i, false);
    for (int i = 0; i < scSlotCount; ++i)
        ReadSlot(i);
}

void SlotSelectionMenuCmp::ReadSlot(int slot)
{
    // Needs an owner with a space; LogicInit calls this only after checking both.
    std::shared_ptr<Space> space = getOwner()->getSpace();
    std::shared_ptr<Entity> label = space->getObject("slot_level_text_" + std::to_string(slot + 1));
    if (label)
        if (std::shared_ptr<TextCmp> text = label->getComponent<TextCmp>())
        {
            // The label starts hidden and is placed at its entity's translation; SetMenuActive
            // shows it together with the menu.
            text->setActive(false);
            text->getPosition() = label->getTransform().getTranlation();
        }
    // The slot is reset to empty first, so a missing file leaves it unused with the "(Empty)" key.
    mSlotTexts[slot].label_key = scEmptyKey;
    mSlotTexts[slot].label_entity = label;
    mSlotData[slot] = Json::Value();
    mDamaged[slot] = false;

    const std::string path = getSlotPath(slot);
    std::error_code error;
    // With an error_code, exists returns false on failure instead of throwing, so a failed check
    // is treated like a missing file.
    if (path.empty() || !std::filesystem::exists(std::filesystem::u8path(path), error))
        return;
    Json::Value data;
    bool readable = true;
    // A read that throws marks the slot damaged instead of aborting the menu's init.
    try
    {
        data = Parser::ParseFile(path);
    }
    catch (const std::exception& e)
    {
        readable = false;
        detail::LogWarning("SlotSelectionMenuCmp::LogicInit", "The slot file \"", path,
                           "\" cannot be read (", e.what(), "); the slot shows as damaged and is kept.");
    }
    if (readable && isValidSlotData(data))
    {
        mSlotData[slot] = data;
        mSlotTexts[slot].label_key = getLabelKey(data["scene"].asString());
    }
    else
    {
        if (readable)
            detail::LogWarning("SlotSelectionMenuCmp::LogicInit", "The slot file \"", path,
                               "\" is not an object with a string \"scene\" and \"checkpoint_data\" null or an "
                               "array of objects; the slot shows as damaged and is kept.");
        // A damaged slot holds an empty object rather than null, so isSlotUsed reports it as used
        // and its delete button stays reachable. StartSlot checks mDamaged before reading the
        // data.
        mSlotData[slot] = Json::Value(Json::objectValue);
        mDamaged[slot] = true;
    }
    // Shows the key itself until OnUpdateLanguage sets its translation.
    SetText(label, mSlotTexts[slot].label_key);
    ShowDeleteButton(slot, true);
}

std::shared_ptr<Entity> SlotSelectionMenuCmp::getDeleteButton(int slot) const
{
    // An out-of-range index gives null, which SetTextActive ignores.
    if (slot < 0 || slot >= scSlotCount)
        return nullptr;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    return space ? space->getObject("DeleteButton" + std::to_string(slot + 1)) : nullptr;
}

void SlotSelectionMenuCmp::ShowDeleteButton(int slot, bool shown) const
{
    SetTextActive(getDeleteButton(slot), shown);
}

bool SlotSelectionMenuCmp::isSlotUsed(int slot) const
{
    // Null data means empty; valid and damaged slots both count as used.
    return slot >= 0 && slot < scSlotCount && !mSlotData[slot].isNull();
}

bool SlotSelectionMenuCmp::isSlotDamaged(int slot) const
{
    return slot >= 0 && slot < scSlotCount && mDamaged[slot];
}

void SlotSelectionMenuCmp::SetSelectedSlot(int slot)
{
    // Re-highlighting the same slot neither logs again nor changes anything.
    if (slot == mSelectedSlot)
        return;
    detail::LogLine("Selected slot is: ", slot);
    mSelectedSlot = slot;
}

void SlotSelectionMenuCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    MenuCmp::OnUpdateLanguage(event);
    for (const SlotText& slot : mSlotTexts)
        if (std::shared_ptr<Entity> label = slot.label_entity.lock())
            SetText(label, event.Translate(slot.label_key));
    // Stored so that DeleteSlot can show the translated empty text without a language event at
    // hand.
    mEmptyText = event.Translate(scEmptyKey);
}

void SlotSelectionMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    for (const SlotText& slot : mSlotTexts)
        if (std::shared_ptr<Entity> label = slot.label_entity.lock())
            SetTextActive(label, active);
    // This only hides buttons: delete buttons of used slots keep the state ReadSlot gave them.
    if (active)
        for (int i = 0; i < scSlotCount; ++i)
            if (!isSlotUsed(i))
                ShowDeleteButton(i, false);
}

void SlotSelectionMenuCmp::SelectPrevious()
{
    const int count = static_cast<int>(mButtons.size());
    // Indices follow the button order Slot 1, DeleteButton1, Slot 2, DeleteButton2, Slot 3,
    // DeleteButton3, Back, so 1, 3 and 5 are delete buttons. Moving up from Slot 2 (index 2) when
    // slot 0 is unused lands on 0 instead of 1. From index 0 the step wraps to Back at 6.
    int index = mHighlightedIndex - 1;
    if (index < 0)
        index = count - 1;
    if (index == 1 && !isSlotUsed(0))
        index = 0;
    if (index == 3 && !isSlotUsed(1))
        index = 2;
    if (index == 5 && !isSlotUsed(2))
        index = 4;
    Highlight(index);
}

void SlotSelectionMenuCmp::SelectNext()
{
    const int count = static_cast<int>(mButtons.size());
    // Slot buttons sit at even indices and delete buttons at odd ones, so one skip per step is
    // enough. From index 4 with slot 2 unused, 5 becomes 6 (Back). From Back, 7 wraps to 0.
    int index = mHighlightedIndex + 1;
    if (index >= count)
        index = 0;
    if (index == 1 && !isSlotUsed(0))
        index = 2;
    if (index == 3 && !isSlotUsed(1))
        index = 4;
    if (index == 5 && !isSlotUsed(2))
        index = 6;
    Highlight(index);
}

void SlotSelectionMenuCmp::Highlight(int index)
{
    MenuCmp::Highlight(index);
    if (std::shared_ptr<MenuButtonCmp> button = getCurrentButton())
        SetSelectedSlot(getSlotIndex(button->getButtonId()));
}

void SlotSelectionMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    for (int i = 0; i < scSlotCount; ++i)
        if (event.isButton("Slot " + std::to_string(i + 1)))
        {
            // A click sets the slot directly, so SetSelectedSlot's log is skipped.
            mSelectedSlot = i;
            StartSlot();
            return;
        }
    for (int i = 0; i < scSlotCount; ++i)
        if (event.isButton("DeleteButton" + std::to_string(i + 1)) && isSlotUsed(i))
        {
            mSlotToDelete = i;
            ShowMenu("Delete Slot Confirmation");
            return;
        }
    if (event.isButton("Back"))
        GoBack();
}

void SlotSelectionMenuCmp::GoBack()
{
    ShowMenu("Main Menu");
}

bool SlotSelectionMenuCmp::StartSlot()
{
    constexpr const char* place = "SlotSelectionMenuCmp::StartSlot";
    const int slot = mSelectedSlot;
    // mSelectedSlot is -1 while the highlight rests on a non-slot button, so nothing starts then.
    if (slot < 0 || slot >= scSlotCount)
        return false;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Scene> scene = owner && owner->getSpace() ? owner->getSpace()->getScene() : nullptr;
    std::shared_ptr<Space> persistent = scene ? scene->getSpace("persistent_space") : nullptr;
    std::shared_ptr<Entity> holder = persistent ? persistent->getObject("data_manager") : nullptr;
    std::shared_ptr<DataManagerCmp> dataManager = holder ? holder->getComponent<DataManagerCmp>() : nullptr;
    if (!dataManager)
    {
        detail::LogWarning(place, "No \"data_manager\" with a DataManagerCmp in \"persistent_space\"; slot ",
                           slot + 1, " is not started.");
        return false;
    }

    std::string sceneName = scFirstScene;
    Json::Value checkpoints;
    if (mDamaged[slot])
        detail::LogWarning(place, "The file of slot ", slot + 1, " is damaged; the game starts at \"",
                           scFirstScene, "\" without its checkpoints.");
    else if (isSlotUsed(slot))
    {
        // The name is lowercased before use. A slot saved at "mainmenu.scene", labelled
        // "(Completed)", restarts at scFirstScene.
        sceneName = Lower(mSlotData[slot].get("scene", scFirstScene).asString());
        if (sceneName == "mainmenu.scene")
            sceneName = scFirstScene;
        checkpoints = mSlotData[slot]["checkpoint_data"];
    }
    // The test looks for ".scene" anywhere in the name; "nexus" becomes "nexus.scene".
    if (sceneName.find(".scene") == std::string::npos)
        sceneName += ".scene";

    // The scene is checked before the data manager is touched, so a failure leaves the data
    // manager and this menu unchanged.
    if (!ISingleton<ResourceManager>::getInstance().get<Scene>(sceneName, false).isValid())
    {
        detail::LogWarning(place, "The scene \"", sceneName, "\" of slot ", slot + 1,
                           " does not exist; the slot is not started.");
        return false;
    }

    dataManager->setSavePath(getSlotPath(slot));
    // An empty slot gets only the save path and starts without checkpoints. A damaged slot counts
    // as used and is given the null checkpoints left from above.
    if (isSlotUsed(slot))
        dataManager->LoadCheckpoints(checkpoints);
    Messaging::trigger_event(ChangeLevelEvent(sceneName));
    setActive(false);
    return true;
}

bool SlotSelectionMenuCmp::DeleteSlot(int slot)
{
    if (slot < 0 || slot >= scSlotCount)
        return false;
    const std::string path = getSlotPath(slot);
    std::error_code error;
    // With an error_code, remove reports failure there instead of throwing; a file that is already
    // missing is not an error.
    std::filesystem::remove(std::filesystem::u8path(path), error);
    if (error && error != std::errc::no_such_file_or_directory)
    {
        detail::LogError("SlotSelectionMenuCmp::DeleteSlot", "Unable to delete the file of slot ", slot + 1,
                         " \"", path, "\": ", error.message(), "; the slot is kept.");
        return false;
    }
    // The slot is emptied in memory only after its file is gone, so a failed removal leaves it
    // used and shown.
    mSlotData[slot] = Json::Value();
    mDamaged[slot] = false;
    mSlotTexts[slot].label_key = scEmptyKey;
    if (std::shared_ptr<Entity> label = mSlotTexts[slot].label_entity.lock())
        SetText(label, mEmptyText.empty() ? std::string(scEmptyKey) : mEmptyText);
    ShowDeleteButton(slot, false);
    return true;
}

void DeleteSlotConfirmationMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    mbHorizontal = true;
}

void DeleteSlotConfirmationMenuCmp::GoBack()
{
    ShowMenu("Slot Menu");
}

void DeleteSlotConfirmationMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Yes"))
    {
        // If the slot menu no longer exists, nothing is deleted, but the confirmation still
        // returns to "Slot Menu".
        if (std::shared_ptr<SlotSelectionMenuCmp> menu = mSlotMenu.lock())
            menu->DeleteSlot(menu->getSlotToDelete());
        GoBack();
    }
    else if (event.isButton("No"))
        GoBack();
}
