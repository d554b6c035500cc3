#pragma once
// MenuCmp: the base of every menu. A menu is a component on an entity drawn in the layer "Menu"; its
// buttons (MenuButtonCmp and subclasses) are other entities that join it by `menu_id` in their LogicInit,
// in document order, which is the order of key navigation. ChangeActiveMenuEvent shows the named menu and
// hides every other one. The active menu turns key-down events into highlight moves (up/down, and
// left/right when `horizontal`), clicks ("MENU_SELECT", or a key with code 0) and "go_back"; other keys go
// to the highlighted button's entity (how a vertical menu's left/right reach a multi-option button). Mouse
// motion highlights the nearest "MenuButton" collider of this menu under the "Menu" layer camera's ray.
// Keys are ignored for 0.2 s after each activation, so the key that opened a menu does not act in it.
// The menu entity's TextCmp, when present, shows the translated `menu_name_text`.
//
// Abstract: concrete menus supply Clone, getName and OnButtonInteraction. Their Load reads "menu_id" and
// "menu_name_text" from a nested object "MenuCmp" (LoadBase); a title key defaults to the menu's name.
// Logic bucket 1 (the pause menu uses 0). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "app/Scene.h"
#include "app/SceneEvents.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "frontend/LanguageEvents.h"
#include "frontend/MenuEvents.h"
#include "platform/InputEvents.h"
#include "world/GameLogicCmp.h"

class MenuButtonCmp;
class MenuButtonInterfaceCmp;
class MenuMultiOptionButtonCmp;

// Shows or hides the layer "Menu".
void SetMenuLayerVisible(bool visible);

class MenuCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;

    // Keys are dropped for this long after an activation.
    static constexpr float scInputCooldown = 0.2f;

    MenuCmp(const MenuCmp& other) = default;

    const char* getName() const override { return "MenuCmp"; }
    // Listens for keys, motion, scene start, language, activation and button registration (globally) and
    // clicks (on its entity); shows the layer "Menu".
    void InternalInit() override;
    // Places the title and shows its key.
    void LogicInit() override;
    // The input cool-down.
    void Update(float dt) override;
    // "menu_id" and "menu_name_text" at the top level of `value`.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    virtual void GoBack() {}
    virtual void OnSceneInitialized(const SceneInitializedEvent& event);
    virtual void OnMouseMotion(const MouseMotionEvent& event);
    virtual void OnUpdateLanguage(const UpdateLanguageEvent& event);
    virtual void OnKeyDown(const KeyDownEvent& event);
    virtual void OnButtonInteraction(const ButtonInteractionEvent& event) = 0;
    virtual void SetMenuActive(bool active);
    virtual void SelectPrevious();
    virtual void SelectNext();
    virtual void Highlight(int index);

    void UnhighlightAll();
    std::shared_ptr<MenuButtonCmp> getButton(const std::string& name) const;
    std::shared_ptr<MenuMultiOptionButtonCmp> getMultiOptionButton(const std::string& name) const;
    std::shared_ptr<MenuButtonCmp> getCurrentButton() const;
    int getButtonIndex(const std::shared_ptr<MenuButtonInterfaceCmp>& button) const;
    // The button component of this menu under the mouse, nearest first (see the class comment).
    std::shared_ptr<MenuButtonInterfaceCmp> PickButton();

    const std::string& getMenuId() const { return mMenuId; }
    const std::string& getMenuNameText() const { return mMenuNameText; }
    int getHighlightedIndex() const { return mHighlightedIndex; }
    std::shared_ptr<MenuButtonInterfaceCmp> getHighlightedButton() const { return mHighlightedButton.lock(); }
    const std::vector<std::weak_ptr<MenuButtonCmp>>& getButtons() const { return mButtons; }
    const CoolDown& getInputCooldown() const { return mInputCooldown; }
    bool isHorizontal() const { return mbHorizontal; }

protected:
    explicit MenuCmp(LogicType type);

    // The concrete menus' Load: the object "MenuCmp" of `value` read as Load reads its argument.
    void LoadBase(const Json::Value& value, const char* place);
    // Shows `menuId` (Messaging::trigger_event of ChangeActiveMenuEvent).
    static void ShowMenu(const std::string& menuId);

    bool mbHorizontal = false;
    int mHighlightedIndex = 0;
    std::string mMenuNameText;
    std::string mMenuId;
    std::vector<std::weak_ptr<MenuButtonCmp>> mButtons;
    std::weak_ptr<MenuButtonInterfaceCmp> mHighlightedButton;
    CoolDown mInputCooldown{scInputCooldown};

private:
    void OnButtonRegistration(MenuButtonRegistrationEvent& event);
    void OnChangeActiveMenu(const ChangeActiveMenuEvent& event);
    void ReadBaseKeys(const Json::Value& object, const char* place);
};
