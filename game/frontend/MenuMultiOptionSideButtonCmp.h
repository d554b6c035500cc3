#pragma once
// MenuMultiOptionSideButtonCmp: an arrow model beside a multi-option button, on a descendant of that
// button's entity (the button sits on the top-most ancestor). Clicking it selects the next option (when
// "right") or the previous one, which the menu receives as a click of the multi-option button. It joins no
// menu: only the mouse reaches it (the menu highlights the picked arrow itself). Highlighting scales its
// entity by 1.2 and colours its RenderableCmp (0.45, 0.72, 1.0); un-highlighting scales by 0.8333333 and
// whitens it; "highlight" sounds after three updates in the previous state. Needs a RenderableCmp and a
// collider in the group "MenuButton". Logic bucket 1. Main thread only.
//
// JSON: "right" (bool; absent keeps false, another kind is logged and skipped).

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuButtonInterfaceCmp.h"

class MenuMultiOptionButtonCmp;

class MenuMultiOptionSideButtonCmp : public MenuButtonInterfaceCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    static constexpr float scGrowScale = 1.2f;
    static constexpr float scShrinkScale = 0.8333333f;

    MenuMultiOptionSideButtonCmp() = default;
    MenuMultiOptionSideButtonCmp(const MenuMultiOptionSideButtonCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MenuMultiOptionSideButtonCmp"; }

    // Links the arrow to the multi-option button of its root entity.
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void Click() override;
    void SetHighlighted(bool highlighted) override;
    void SetVisible(bool visible) override;
    std::shared_ptr<MenuButtonInterfaceCmp> getMenuButton() override;

    bool isRight() const { return mbRight; }
    bool isHighlighted() const { return mbHighlighted; }
    std::shared_ptr<MenuMultiOptionButtonCmp> getMultiOptionButton() const
    {
        return mMultiOptionButton.lock();
    }

private:
    bool mbRight = false;
    bool mbHighlighted = false;
    std::weak_ptr<MenuMultiOptionButtonCmp> mMultiOptionButton;
    unsigned mFramesSinceChange = 0;
};
