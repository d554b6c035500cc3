#pragma once
// GraphicsMenuCmp: the graphics page of the settings ("Graphics Menu"). Each option button stands for one
// setting of the live configuration, which the renderer applies at the next frame:
//   "Graphics Quality"     the preset "Low", "Medium", "High", "Ultra" or "Custom" (quality 0 to 4); a
//                          preset sets the light, shadow, reflection, water and ambient-occlusion levels
//                          and bloom ("Ultra" keeps the light quality, "Custom" changes nothing else)
//   "Ilumination Quality"  "Low" 0.5, "Medium" 0.75, "High" 1.0
//   "Shadow Quality", "Reflections", "Ambient Occlusion"   "Off", "Medium", "High", "Ultra" (0 to 3)
//   "Liquid Quality"       "Low", "Medium", "High", "Ultra" (0 to 3)
//   "Bloom"                the option's "enabled"
//   "Renderization scale"  "25%" to "200%" in steps of 25
// Options are found by their text, so their order is free. A single setting makes the preset "Custom".
// After every click but "Back" the buttons are re-selected from the live configuration and the
// configuration file is written (the render scale too, so it is kept for the next start). Option texts
// outside the table change nothing. "Back" and "go_back" show "Options Menu" and write nothing.
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>
#include <string>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class GraphicsMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    GraphicsMenuCmp() : MenuCmp(Menus) {}
    GraphicsMenuCmp(const GraphicsMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "GraphicsMenuCmp"; }
    void Load(const Json::Value& value) override { LoadBase(value, "GraphicsMenuCmp::Load"); }

    void GoBack() override;
    // Re-selects the buttons from the live configuration (no highlight).
    void OnSceneInitialized(const SceneInitializedEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;

    // Selects on every option button the option showing the live configuration's value; a value no option
    // shows leaves its button as it was.
    void UpdateFromConfig();
    // Selects on the button the option whose text names the level: 0 `levelZero`, 1 "Medium", 2 "High",
    // 3 "Ultra", 4 "Custom".
    void UpdateQualityButton(const std::string& buttonId, unsigned level, const char* levelZero);
};
