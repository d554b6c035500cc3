#pragma once
// DisplayMenuCmp: the display page of the settings ("Display Menu"). It edits a pending copy of the live
// configuration, taken at every activation and deactivation: "Resolution" (options carry "resolution":
// [width, height], in the order 1280, 1366, 1920, 2560, 3840 wide), "Window Mode" (options "Fullscreen",
// "Full windowed", "Windowed"; "Full windowed" also takes the desktop's size), "V-Sync" (options carry
// "enabled": on first, off second) and "Show FPS" (only logged). A resolution wider than the desktop takes
// the first option; picking one while the pending mode is "Full windowed" makes the pending mode exclusive
// full screen. Nothing reaches the window before "Apply". "Apply" keeps the live configuration as the backup,
// makes the pending one live on the window (mode, centred size, v-sync) and shows "Display Confirmation",
// whose countdown reverts to the backup unless the player keeps it. Without the confirmation menu (the entity
// "display_confirmation_menu" of the space "display_menu_confirmation_space") or its link to this menu,
// "Apply" changes nothing and warns: a change must always have its way back. After every click the
// configuration file is written with the live configuration, so a size never applied or rejected never
// becomes the next start's. "Back" and "go_back" show "Options Menu".
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"
#include "gfx/GraphicConfiguration.h"

class DisplayConfirmationMenuCmp;

class DisplayMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    DisplayMenuCmp() : MenuCmp(Menus) {}
    DisplayMenuCmp(const DisplayMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DisplayMenuCmp"; }
    // Links the confirmation menu of the scene to this menu.
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "DisplayMenuCmp::Load"); }

    void GoBack() override;
    // Shows the pending settings (no highlight).
    void OnSceneInitialized(const SceneInitializedEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    // Also takes the live configuration as the pending one and shows it.
    void SetMenuActive(bool active) override;

    // Selects "Resolution", "Window Mode" and "V-Sync" from the pending configuration; a width or mode
    // without its option leaves the button as it was.
    void UpdateFromPending();
    // Makes `config` live and applies its window mode, size (centred) and v-sync.
    static void ApplyDisplayConfiguration(const Gfx::GraphicConfiguration& config);

    const Gfx::GraphicConfiguration& getPendingConfig() const { return mPendingConfig; }
    const Gfx::GraphicConfiguration& getBackupConfig() const { return mBackupConfig; }

private:
    void Apply();

    Gfx::GraphicConfiguration mPendingConfig;
    Gfx::GraphicConfiguration mBackupConfig;
    std::weak_ptr<DisplayConfirmationMenuCmp> mConfirmation;
};
