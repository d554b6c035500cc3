/*
 * Implements an arrow beside a multi-option button. In LogicInit it finds the
 * MenuMultiOptionButtonCmp on its root parent entity and registers itself as that button's left or
 * right arrow. Clicks step the button's options, and highlighting scales and tints the arrow's
 * sprite. Update counts frames since the last highlight change, and that count gates the highlight
 * sound.
 */
#include "frontend/MenuMultiOptionSideButtonCmp.h"

#include "framework/GameRegistration.h"
#include "frontend/MenuData.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "gfx/RenderableCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MenuMultiOptionSideButtonCmp, MenuButtonInterfaceCmp);
GAME_CREATOR(MenuMultiOptionSideButtonCmp);

void MenuMultiOptionSideButtonCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    // Only the root parent entity is searched; without a multi-option button there, the arrow
    // stays unlinked and its clicks do nothing.
    std::shared_ptr<Entity> root = owner ? owner->getRootParent() : nullptr;
    std::shared_ptr<MenuMultiOptionButtonCmp> button =
        root ? root->getComponent<MenuMultiOptionButtonCmp>() : nullptr;
    mMultiOptionButton = button;
    if (button)
        button->setArrow(std::static_pointer_cast<MenuMultiOptionSideButtonCmp>(SharedFromThis()), mbRight);
}

void MenuMultiOptionSideButtonCmp::Update(float)
{
    ++mFramesSinceChange;
}

void MenuMultiOptionSideButtonCmp::Load(const Json::Value& value)
{
    MenuData::ReadBool(value, "right", mbRight, "MenuMultiOptionSideButtonCmp::Load");
}

void MenuMultiOptionSideButtonCmp::Click()
{
    std::shared_ptr<MenuMultiOptionButtonCmp> button = mMultiOptionButton.lock();
    if (!button)
        return;
    if (mbRight)
        button->NextOption();
    else
        button->PreviousOption();
}

void MenuMultiOptionSideButtonCmp::SetHighlighted(bool highlighted)
{
    // Needed because the scale is multiplied, not set: without it, a repeated highlight would grow
    // the arrow again on each call.
    if (highlighted == mbHighlighted)
        return;
    mbHighlighted = highlighted;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<RenderableCmp> renderable = owner ? owner->getComponent<RenderableCmp>() : nullptr;
    if (renderable)
    {
        owner->getTransform().getScale() *= highlighted ? scGrowScale : scShrinkScale;
        renderable->getColor() =
            highlighted ? glm::vec3(scHighlightR, scHighlightG, scHighlightB) : glm::vec3(1.0f);
        // The sound plays only when more than two frames have passed since the last change, so a
        // quick unhighlight and rehighlight stays silent.
        if (highlighted && mFramesSinceChange > 2)
            if (std::shared_ptr<SoundEmitterCmp> emitter = owner->getComponent<SoundEmitterCmp>())
                emitter->Play("highlight", false);
    }
    mFramesSinceChange = 0;
}

void MenuMultiOptionSideButtonCmp::SetVisible(bool visible)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->setActive(visible);
    if (std::shared_ptr<RenderableCmp> renderable = owner->getComponent<RenderableCmp>())
        renderable->setVisible(visible);
}

std::shared_ptr<MenuButtonInterfaceCmp> MenuMultiOptionSideButtonCmp::getMenuButton()
{
    return mMultiOptionButton.lock();
}
