#pragma once
// MenuButtonInterfaceCmp: what a menu (MenuCmp) can do with any entry of it: highlight it, show or hide it,
// click it, and ask which registered button it stands for (an arrow of a multi-option button stands for
// that button). Abstract, no creator; the entries are MenuButtonCmp, MenuMultiOptionButtonCmp and
// MenuMultiOptionSideButtonCmp. Logic bucket 1 (menus). Main thread only.

#include <memory>

#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class MenuButtonInterfaceCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;

    // The highlight colour of button texts and arrow models; the normal colour is white.
    static constexpr float scHighlightR = 0.45f;
    static constexpr float scHighlightG = 0.72f;
    static constexpr float scHighlightB = 1.0f;

    MenuButtonInterfaceCmp(const MenuButtonInterfaceCmp& other) = default;

    virtual void Click() = 0;
    virtual void SetHighlighted(bool highlighted) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The component that stands in the menu's button list for this one (empty when there is none).
    virtual std::shared_ptr<MenuButtonInterfaceCmp> getMenuButton() = 0;

protected:
    MenuButtonInterfaceCmp() : GameLogicCmp(Menus) {}
};
