#pragma once
// SlotSelectionMenuCmp: the three save slots ("Slot Menu"), between the main menu and the game.
// DeleteSlotConfirmationMenuCmp: asks "Yes" or "No" before a slot's file is deleted
// ("Delete Slot Confirmation").
//
// The slot menu's space holds the labels "slot_level_text_1" to "_3" (TextCmp) and the buttons "Slot 1",
// "DeleteButton1", "Slot 2", "DeleteButton2", "Slot 3", "DeleteButton3", "Back", registered in that
// order; the confirmation lives on "delete_slot_confirmation_menu" of the space "delete_slot_menu_space";
// the data manager on "data_manager" of "persistent_space". LogicInit reads the slot files (SaveData) once:
// a valid file (an object with a string "scene" and "checkpoint_data" null or an array of objects) is a
// used slot labelled by its scene (getLabelKey); a file that exists but is not valid is a damaged slot:
// used, labelled "(Empty)", with its delete button, so it can be removed. A missing file is an empty slot.
// Starting a slot sets the data manager's save path, loads the slot's checkpoints (none for a damaged
// one, with a warning) and changes to the slot's scene ("nexus.scene" for a new game or a damaged file);
// a scene that does not exist is a warning and nothing changes. A damaged file is left as it is until the
// data manager writes new progress over it. Delete buttons of unused slots are hidden and skipped by key
// navigation.
//
// JSON of both: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <array>
#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class Entity;

class SlotSelectionMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    static constexpr int scSlotCount = 3;
    // The first level: a new game, a finished game and a damaged slot start there.
    static constexpr const char* scFirstScene = "nexus.scene";

    struct SlotText
    {
        std::string label_key;
        std::weak_ptr<Entity> label_entity;
    };

    SlotSelectionMenuCmp() : MenuCmp(Menus) {}
    SlotSelectionMenuCmp(const SlotSelectionMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SlotSelectionMenuCmp"; }
    // Links the confirmation menu, hides the delete buttons and reads the slot files.
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "SlotSelectionMenuCmp::Load"); }

    void GoBack() override;
    void OnUpdateLanguage(const UpdateLanguageEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    void SetMenuActive(bool active) override;
    void SelectPrevious() override;
    void SelectNext() override;
    void Highlight(int index) override;

    // The slot file of slot 0 to 2 in the user data folder (empty for another index).
    static std::string getSlotPath(int slot);
    // The label key of a scene name (any letter case); "(Empty)" for an unknown or empty name.
    static std::string getLabelKey(const std::string& scene);
    // 0 to 2 for "Slot1".."Slot3" or "Slot 1".."Slot 3"; -1 for anything else.
    static int getSlotIndex(const std::string& buttonId);
    // Whether a slot file passes the checks of the class comment.
    static bool isValidSlotData(const Json::Value& data);

    // The entity "DeleteButton<n>" of the owner's space, or empty.
    std::shared_ptr<Entity> getDeleteButton(int slot) const;
    bool isSlotUsed(int slot) const;
    bool isSlotDamaged(int slot) const;
    void SetSelectedSlot(int slot);
    // Starts `selected_slot`; returns whether the level change was asked for.
    bool StartSlot();
    // Empties the slot and deletes its file; returns false (an ERROR is logged, the slot stays used) when
    // an existing file could not be removed.
    bool DeleteSlot(int slot);

    int getSelectedSlot() const { return mSelectedSlot; }
    int getSlotToDelete() const { return mSlotToDelete; }
    const Json::Value& getSlotData(int slot) const { return mSlotData.at(slot); }
    const SlotText& getSlotText(int slot) const { return mSlotTexts.at(slot); }

private:
    void ShowDeleteButton(int slot, bool shown) const;
    void ReadSlot(int slot);

    int mSlotToDelete = 0;
    int mSelectedSlot = -1;
    std::array<Json::Value, scSlotCount> mSlotData;
    std::array<bool, scSlotCount> mDamaged{};
    std::array<SlotText, scSlotCount> mSlotTexts;
    std::string mEmptyText;
};

class DeleteSlotConfirmationMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    DeleteSlotConfirmationMenuCmp() : MenuCmp(Menus) {}
    DeleteSlotConfirmationMenuCmp(const DeleteSlotConfirmationMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DeleteSlotConfirmationMenuCmp"; }
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "DeleteSlotConfirmationMenuCmp::Load"); }

    void GoBack() override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;

    void setSlotMenu(const std::shared_ptr<SlotSelectionMenuCmp>& menu) { mSlotMenu = menu; }
    std::shared_ptr<SlotSelectionMenuCmp> getSlotMenu() const { return mSlotMenu.lock(); }

private:
    std::weak_ptr<SlotSelectionMenuCmp> mSlotMenu;
};
