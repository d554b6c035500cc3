/*
 * Defines the three menu event types and their helpers. Each helper locks the weak button pointer
 * when called, so a button destroyed since the event was built makes every check fail instead of
 * dangling.
 */
#include "frontend/MenuEvents.h"

#include "core/RTTI.h"
#include "frontend/MenuButtonCmp.h"
#include "frontend/MenuMultiOptionButtonCmp.h"

RTTI_DEFINE_TYPE(ChangeActiveMenuEvent, "class ChangeActiveMenuEvent", Messaging::Event);
RTTI_DEFINE_TYPE(MenuButtonRegistrationEvent, "class MenuButtonRegistrationEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ButtonInteractionEvent, "class ButtonInteractionEvent", Messaging::Event);

bool MenuButtonRegistrationEvent::isForMenu(const std::string& menuName) const
{
    std::shared_ptr<MenuButtonCmp> registering = button.lock();
    return registering && registering->getMenuId() == menuName;
}

bool ButtonInteractionEvent::isButton(const std::string& name) const
{
    std::shared_ptr<MenuButtonCmp> clicked = button.lock();
    return clicked && clicked->getButtonId() == name;
}

std::shared_ptr<MenuMultiOptionButtonCmp> ButtonInteractionEvent::getMultiOptionButton() const
{
    std::shared_ptr<MenuButtonCmp> clicked = button.lock();
    // The RTTI check guards the static cast: a plain MenuButtonCmp yields an empty pointer instead
    // of a wrongly typed one.
    if (!clicked || !clicked->getRTTI().isDerivedOf(MenuMultiOptionButtonCmp::scType))
        return nullptr;
    return std::static_pointer_cast<MenuMultiOptionButtonCmp>(clicked);
}
