/*
 * Implements the text entry of a menu. InternalInit and Load settle the id and text. LogicInit
 * shows the text and registers with the menu of the same menu_id, remembering that menu's entity.
 * From then on the menu drives SetHighlighted, SetVisible and Click, and each click goes back to
 * the menu entity as ButtonInteractionEvent. Update only counts frames, which decides when the
 * highlight sound plays.
 */
#include "frontend/MenuButtonCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "frontend/MenuData.h"
#include "frontend/MenuEvents.h"
#include "gfx/RenderableCmp.h"
#include "gfx/TextCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MenuButtonCmp, MenuButtonInterfaceCmp);
GAME_CREATOR(MenuButtonCmp);

PROPERTIES_BEGIN(MenuButtonCmp)
GUARDED_PROPERTY("menu_id", mMenuId);
GUARDED_PROPERTY("button_id", mButtonId);
PROPERTIES_END

void MenuButtonCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &MenuButtonCmp::OnUpdateLanguage);
    // An empty button text falls back to the id. Because this runs after Load, a loaded
    // "button_text" is kept.
    if (mButtonText.empty())
        mButtonText = mButtonId;
}

void MenuButtonCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner)
        owner->setName(mButtonId);
    // The untranslated key is shown until the first UpdateLanguageEvent replaces it.
    SetText(mButtonText);
    if (std::shared_ptr<TextCmp> text = getComponent<TextCmp>(); text && owner)
        text->getPosition() = owner->getTransform().getTranlation();
    SetHighlighted(false);

    // The matching MenuCmp fills in its entity while trigger_event runs, so the menu can be read
    // right after.
    MenuButtonRegistrationEvent registration(std::static_pointer_cast<MenuButtonCmp>(SharedFromThis()));
    Messaging::trigger_event(registration);
    mMenu = registration.getMenu();
    // Without a menu, Click returns at once, so the button is never clicked.
    if (mMenu.expired())
        detail::LogError("MenuButtonCmp::LogicInit", "Could not found the menu.");
}

void MenuButtonCmp::Update(float)
{
    ++mFramesSinceChange;
}

void MenuButtonCmp::Load(const Json::Value& value)
{
    constexpr const char* place = "MenuButtonCmp::Load";
    MenuData::ReadString(value, "menu_id", mMenuId, place);
    MenuData::ReadString(value, "button_id", mButtonId, place);
    MenuData::ReadString(value, "button_text", mButtonText, place);
}

void MenuButtonCmp::Click()
{
    // A button whose menu is gone plays no sound and sends nothing.
    std::shared_ptr<Entity> menu = mMenu.lock();
    if (!menu)
        return;
    PlaySound("click");
    // HandleEvent reaches MenuCmp::OnButtonInteraction, which is registered as a non-global
    // handler on the menu entity.
    menu->HandleEvent(ButtonInteractionEvent(std::static_pointer_cast<MenuButtonCmp>(SharedFromThis())));
}

void MenuButtonCmp::SetHighlighted(bool highlighted)
{
    // Leaving the state unchanged matters: a repeated call would compound the scale, for example
    // 1.1 × 1.1.
    if (highlighted == mbHighlighted)
        return;
    mbHighlighted = highlighted;
    if (std::shared_ptr<TextCmp> text = getComponent<TextCmp>())
        text->getScale() *= highlighted ? scGrowScale : scShrinkScale;
    ColourText(highlighted);
    // OnMouseMotion un-highlights, which resets the counter, and then highlights the same button
    // in the same frame. With a count of 0 no sound plays, so moving over one button does not
    // repeat it.
    if (highlighted && mFramesSinceChange > 2)
        PlaySound("highlight");
    mFramesSinceChange = 0;
}

void MenuButtonCmp::SetVisible(bool visible)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Deactivating the entity alone is not relied on; the renderable is hidden as well.
    owner->setActive(visible);
    if (std::shared_ptr<RenderableCmp> renderable = owner->getComponent<RenderableCmp>())
        renderable->setVisible(visible);
}

std::shared_ptr<MenuButtonInterfaceCmp> MenuButtonCmp::getMenuButton()
{
    return std::static_pointer_cast<MenuButtonInterfaceCmp>(SharedFromThis());
}

void MenuButtonCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    // The stored key is translated, not the shown text, so repeated language changes always start
    // from the key.
    SetText(event.Translate(mButtonText));
}

void MenuButtonCmp::SetText(const std::string& text)
{
    mShownText = text;
    ShowText(text);
}

void MenuButtonCmp::PlaySound(const char* alias) const
{
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play(alias, false);
}

void MenuButtonCmp::ShowText(const std::string& text) const
{
    if (std::shared_ptr<TextCmp> shown = getComponent<TextCmp>())
        shown->getText() = text.c_str();
}

void MenuButtonCmp::ColourText(bool highlighted) const
{
    if (std::shared_ptr<TextCmp> text = getComponent<TextCmp>())
        text->getColor() =
            highlighted ? glm::vec4(scHighlightR, scHighlightG, scHighlightB, 1.0f) : glm::vec4(1.0f);
}
