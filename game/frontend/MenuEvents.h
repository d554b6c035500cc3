#pragma once
// The events between the menus (MenuCmp) and their buttons (MenuButtonCmp and subclasses).
//
// - ChangeActiveMenuEvent: shows the menu whose `menu_id` is named and hides every other menu (a name no
//   menu has hides them all). Sent with Messaging::trigger_event; every menu listens globally.
// - MenuButtonRegistrationEvent: a button's LogicInit asks the menu of its `menu_id` to take it; each
//   accepting menu writes its entity back into the event before trigger_event returns.
// - ButtonInteractionEvent: a click, delivered with Entity::HandleEvent to the button's menu entity only.
// Main thread only.

#include <memory>
#include <string>

#include "core/Event.h"

class Entity;
class MenuButtonCmp;
class MenuMultiOptionButtonCmp;

class ChangeActiveMenuEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit ChangeActiveMenuEvent(const std::string& id) : menu_id(id) {}

    std::string menu_id;
};

class MenuButtonRegistrationEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit MenuButtonRegistrationEvent(const std::shared_ptr<MenuButtonCmp>& registering)
        : button(registering)
    {
    }

    // True when the registering button's `menu_id` is exactly `menuName`.
    bool isForMenu(const std::string& menuName) const;
    void setMenu(const std::shared_ptr<Entity>& accepting) { menu = accepting; }
    std::shared_ptr<Entity> getMenu() const { return menu.lock(); }

    std::weak_ptr<MenuButtonCmp> button;
    std::weak_ptr<Entity> menu;
};

class ButtonInteractionEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit ButtonInteractionEvent(const std::shared_ptr<MenuButtonCmp>& clicked) : button(clicked) {}

    // True when the clicked button's `button_id` is exactly `name`.
    bool isButton(const std::string& name) const;
    // The clicked button as a multi-option button, empty for a plain one (or a gone one).
    std::shared_ptr<MenuMultiOptionButtonCmp> getMultiOptionButton() const;

    std::weak_ptr<MenuButtonCmp> button;
};
