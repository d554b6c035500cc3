#pragma once
// CreditsMenuCmp: the credits screen ("Credits Menu"). While active it shows the picture of the entity
// "Credits_" of its own space (its RenderableCmp; a space without it still opens and closes the menu);
// "Back" and "go_back" show "Main Menu".
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}}. Logic bucket 1. Main thread only.

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class RenderableCmp;

class CreditsMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CreditsMenuCmp() : MenuCmp(Menus) {}
    CreditsMenuCmp(const CreditsMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CreditsMenuCmp"; }
    void Load(const Json::Value& value) override { LoadBase(value, "CreditsMenuCmp::Load"); }

    void GoBack() override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
    void SetMenuActive(bool active) override;

    // The RenderableCmp of "Credits_" in the owner's space, or empty.
    std::shared_ptr<RenderableCmp> getCreditsRenderable() const;
};
