#pragma once
// MenuButtonCmp: a text entry of a menu. Its LogicInit names its entity after `button_id`, shows
// `button_text` (the `button_id` when empty) and joins the menu whose `menu_id` equals its own through
// MenuButtonRegistrationEvent ("ERROR MenuButtonCmp::LogicInit: Could not found the menu." when none takes
// it; it then shows its text but is never highlighted or clicked). Highlighting grows the text by 1.1 and
// colours it (0.45, 0.72, 1.0); un-highlighting shrinks it back and whitens it; the "highlight" sound plays
// only when the button kept its previous state at least three updates. A click plays "click" and hands
// ButtonInteractionEvent to the menu entity, whose menu acts before Click returns. Texts follow every
// UpdateLanguageEvent. Needs a TextCmp on its entity (without one the text steps are skipped); a
// SoundEmitterCmp ("highlight", "click") and a RenderableCmp are optional; a collider in the group
// "MenuButton" makes it pickable by the mouse. Logic bucket 1. Main thread only.
//
// JSON: "menu_id", "button_id", "button_text" (strings; an absent key keeps the field, a key of another
// kind is logged naming the document, the entity and the key, and skipped). Properties: "menu_id",
// "button_id".

#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "frontend/LanguageEvents.h"
#include "frontend/MenuButtonInterfaceCmp.h"

class Entity;

class MenuButtonCmp : public MenuButtonInterfaceCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr float scGrowScale = 1.1f;
    static constexpr float scShrinkScale = 0.9090909f;

    MenuButtonCmp() = default;
    MenuButtonCmp(const MenuButtonCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MenuButtonCmp"; }

    // Listens for the language tables; the text key defaults to the button's name.
    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void Click() override;
    void SetHighlighted(bool highlighted) override;
    void SetVisible(bool visible) override;
    std::shared_ptr<MenuButtonInterfaceCmp> getMenuButton() override;

    virtual void OnUpdateLanguage(const UpdateLanguageEvent& event);
    virtual const std::string& getButtonId() const { return mButtonId; }

    // Shows `text` in the TextCmp and remembers it as the shown text.
    void SetText(const std::string& text);

    const std::string& getMenuId() const { return mMenuId; }
    const std::string& getButtonText() const { return mButtonText; }
    const std::string& getShownText() const { return mShownText; }
    std::shared_ptr<Entity> getMenu() const { return mMenu.lock(); }
    bool isHighlighted() const { return mbHighlighted; }
    unsigned getFramesSinceChange() const { return mFramesSinceChange; }

protected:
    // Plays the alias on the entity's SoundEmitterCmp, when it has one.
    void PlaySound(const char* alias) const;
    // Writes `text` into the entity's TextCmp, when it has one.
    void ShowText(const std::string& text) const;
    // Colours the TextCmp highlighted or white.
    void ColourText(bool highlighted) const;

    std::string mMenuId;
    std::string mButtonId;
    std::string mButtonText;
    std::string mShownText;
    std::weak_ptr<Entity> mMenu;
    bool mbHighlighted = false;
    unsigned mFramesSinceChange = 0;
};
