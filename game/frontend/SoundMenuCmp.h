#pragma once
// SoundMenuCmp: the sound page of the settings ("Sound Menu"). The option buttons "Master", "Effects" and
// "Music" (each option carries the integer "value", a volume in percent; an option without one means 0)
// set the live configuration's volume, which the sound system applies at once ("level", the music group,
// at master x music, every other group at master x effects). Every click, "Back" included, writes the
// configuration file. At every scene start the buttons show the configured volumes (a volume no option
// carries leaves its button as it was) and the sound system is given them, so the saved volumes apply in
// every scene that holds this menu. "Back" and "go_back" show "Options Menu".
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class SoundMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    SoundMenuCmp() : MenuCmp(Menus) {}
    SoundMenuCmp(const SoundMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SoundMenuCmp"; }
    void Load(const Json::Value& value) override { LoadBase(value, "SoundMenuCmp::Load"); }

    void GoBack() override;
    // Shows the configured volumes and applies them (no highlight).
    void OnSceneInitialized(const SceneInitializedEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
};
