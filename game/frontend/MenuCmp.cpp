/*
 * Implements the base of every menu. Buttons join a menu by answering MenuButtonRegistrationEvent
 * with the same menu_id, and their weak pointers are kept in registration order.
 * ChangeActiveMenuEvent makes exactly the menus whose id matches active and hides the rest. An
 * active menu moves its highlight with the keyboard or controller, wrapping at both ends, or with
 * the mouse through a ray cast from the "Menu" layer's camera. It clicks or forwards keys to the
 * highlighted entry. Key input is ignored until the input cooldown, restarted at each activation,
 * has run out.
 */
#include "frontend/MenuCmp.h"

#include <limits>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include "core/ISingleton.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuButtonCmp.h"
#include "frontend/MenuData.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionGroups.h"
#include "physics/CollisionSystem.h"
#include "platform/Input.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MenuCmp, GameLogicCmp);

namespace
{
constexpr const char* scMenuLayer = "Menu";

// Returns null when there is no Graphics instance or no "Menu" layer, so callers skip their work.
std::shared_ptr<Gfx::Layer> MenuLayer()
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    return graphics.CheckLayerExistance(scMenuLayer) ? graphics.getLayer(scMenuLayer) : nullptr;
}

bool isControllerConnected()
{
    return Input::hasInstance() && Input::getInstance().isController();
}
} // namespace

// Has external linkage, unlike the helpers above, so code outside this file can call it.
void SetMenuLayerVisible(bool visible)
{
    if (std::shared_ptr<Gfx::Layer> layer = MenuLayer())
        layer->setVisible(visible);
}

MenuCmp::MenuCmp(LogicType type) : GameLogicCmp(type) {}

void MenuCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &MenuCmp::OnKeyDown);
        handler.register_global_handler(this, &MenuCmp::OnButtonRegistration);
        handler.register_global_handler(this, &MenuCmp::OnSceneInitialized);
        handler.register_global_handler(this, &MenuCmp::OnMouseMotion);
        handler.register_global_handler(this, &MenuCmp::OnUpdateLanguage);
        handler.register_global_handler(this, &MenuCmp::OnChangeActiveMenu);
        // This handler is not global: it only sees events handed to this entity, as
        // MenuButtonCmp::Click does.
        handler.register_handler(this, &MenuCmp::OnButtonInteraction);
    }
    // Each menu's initialisation makes the "Menu" layer visible again.
    SetMenuLayerVisible(true);
}

void MenuCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<TextCmp> title = getComponent<TextCmp>();
    // Without a TextCmp the menu simply has no title.
    if (!owner || !title)
        return;
    title->getPosition() = owner->getTransform().getTranlation();
    title->getText() = mMenuNameText.c_str();
}

void MenuCmp::Update(float dt)
{
    // Time accumulates until elapsed reaches time. With time 0.2 and dt 0.1 the cooldown is done
    // after the second update, and a blocked or finished cooldown no longer counts.
    if (mInputCooldown.blocked || mInputCooldown.done)
        return;
    mInputCooldown.elapsed += dt;
    mInputCooldown.done = mInputCooldown.elapsed >= mInputCooldown.time;
}

void MenuCmp::Load(const Json::Value& value)
{
    ReadBaseKeys(value, "MenuCmp::Load");
}

void MenuCmp::LoadBase(const Json::Value& value, const char* place)
{
    // Derived menus nest the base keys under "MenuCmp", while a plain MenuCmp reads them at the
    // top level.
    ReadBaseKeys(MenuData::ReadObject(value, "MenuCmp", place), place);
}

void MenuCmp::ReadBaseKeys(const Json::Value& object, const char* place)
{
    // The order matters: "menu_id" first sets the default title, and "menu_name_text" read after
    // it may override that.
    if (MenuData::ReadString(object, "menu_id", mMenuId, place))
        mMenuNameText = mMenuId;
    MenuData::ReadString(object, "menu_name_text", mMenuNameText, place);
}

void MenuCmp::ShowMenu(const std::string& menuId)
{
    // Every menu receives this event, the calling one included, and deactivates unless its id
    // matches.
    Messaging::trigger_event(ChangeActiveMenuEvent(menuId));
}

void MenuCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    // With no buttons this only stores index 0 and highlights nothing.
    Highlight(0);
}

void MenuCmp::OnMouseMotion(const MouseMotionEvent&)
{
    if (!isActive())
        return;
    // This clears the index before PickButton sets it again for the entry under the mouse.
    UnhighlightAll();
    if (std::shared_ptr<MenuButtonInterfaceCmp> picked = PickButton())
    {
        // The picked component may be an arrow rather than the registered button; that component
        // is what gets highlighted and later clicked.
        picked->SetHighlighted(true);
        mHighlightedButton = picked;
    }
    else
        mHighlightedButton.reset();
}

void MenuCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    if (std::shared_ptr<TextCmp> title = getComponent<TextCmp>())
        title->getText() = event.Translate(mMenuNameText).c_str();
}

void MenuCmp::OnKeyDown(const KeyDownEvent& event)
{
    // Keys are dropped while the menu is inactive, blocked, or still in its cooldown after
    // activation.
    if (mInputCooldown.blocked || !mInputCooldown.done || !isActive())
        return;

    if (event.isAction("go_back"))
    {
        // The menu has no sound of its own, so the first registered button's "click" is used.
        if (!mButtons.empty())
            if (std::shared_ptr<MenuButtonCmp> first = mButtons.front().lock())
                if (std::shared_ptr<SoundEmitterCmp> emitter = first->getComponent<SoundEmitterCmp>())
                    emitter->Play("click", false);
        // This branch is not exclusive: the same event still goes through the navigation checks
        // below.
        GoBack();
    }

    // Up and down always navigate; left and right only navigate in a horizontal menu.
    if (event.isKey(SDLK_UP) || event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP))
        SelectPrevious();
    else if (mbHorizontal &&
             (event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || event.isKey(SDLK_LEFT)))
        SelectPrevious();
    else if (event.isKey(SDLK_DOWN) || event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        SelectNext();
    else if (mbHorizontal &&
             (event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || event.isKey(SDLK_RIGHT)))
        SelectNext();
    else if (std::shared_ptr<MenuButtonInterfaceCmp> highlighted = mHighlightedButton.lock())
    {
        // Any other key goes to the highlighted entry's entity to handle itself. Nothing happens
        // when no entry is highlighted or it has expired.
        const bool select = event.isAction("MENU_SELECT") || event.isKey(0);
        if (select)
            highlighted->Click();
        else if (std::shared_ptr<Entity> entity = highlighted->getOwner())
            entity->HandleEvent(event);
    }
}

void MenuCmp::SetMenuActive(bool active)
{
    // Without an owner, the component's own active flag is used instead.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->setActive(active);
    else
        setActive(active);

    if (active)
    {
        mInputCooldown.Reset();
        // Only controller users get an initial highlight; mouse users see none until they move the
        // mouse.
        if (isControllerConnected())
            Highlight(0);
    }
    else
    {
        // Clearing the index makes the next up or down start from an end, not from a stale
        // position.
        UnhighlightAll();
        mHighlightedButton.reset();
        mHighlightedIndex = -1;
    }

    // The loop runs over a copy, so changes to mButtons made by the calls inside it cannot disturb
    // the iteration.
    const std::vector<std::weak_ptr<MenuButtonCmp>> buttons = mButtons;
    for (const std::weak_ptr<MenuButtonCmp>& button : buttons)
        if (std::shared_ptr<MenuButtonCmp> live = button.lock())
            live->SetVisible(active);
}

void MenuCmp::SelectPrevious()
{
    const int count = static_cast<int>(mButtons.size());
    // With 3 buttons, up from index 0 goes to 2, and up with nothing highlighted (-1 → -2) also
    // lands on 2. With no buttons the index becomes -1, and Highlight ignores it.
    mHighlightedIndex -= 1;
    if (mHighlightedIndex < 0)
        mHighlightedIndex = count - 1;
    Highlight(mHighlightedIndex);
}

void MenuCmp::SelectNext()
{
    const int count = static_cast<int>(mButtons.size());
    // With 3 buttons, down from index 2 wraps to 0, and down with nothing highlighted (-1) gives
    // 0.
    mHighlightedIndex += 1;
    if (mHighlightedIndex >= count)
        mHighlightedIndex = 0;
    Highlight(mHighlightedIndex);
}

void MenuCmp::Highlight(int index)
{
    // A negative index leaves the current highlight untouched.
    if (index < 0)
        return;
    UnhighlightAll();
    mHighlightedIndex = index;
    // An index past the end leaves everything un-highlighted but is still stored, and
    // mHighlightedButton keeps its previous value.
    if (index >= static_cast<int>(mButtons.size()))
        return;
    // An expired entry stores the index but highlights nothing.
    if (std::shared_ptr<MenuButtonCmp> button = mButtons[static_cast<std::size_t>(index)].lock())
    {
        button->SetHighlighted(true);
        mHighlightedButton = button;
    }
}

void MenuCmp::UnhighlightAll()
{
    const std::vector<std::weak_ptr<MenuButtonCmp>> buttons = mButtons;
    for (const std::weak_ptr<MenuButtonCmp>& button : buttons)
        if (std::shared_ptr<MenuButtonCmp> live = button.lock())
            live->SetHighlighted(false);
    // Callers that highlight something set the index again afterwards.
    mHighlightedIndex = -1;
}

std::shared_ptr<MenuButtonCmp> MenuCmp::getButton(const std::string& name) const
{
    // Among buttons with the same id, the first registered is returned.
    for (const std::weak_ptr<MenuButtonCmp>& button : mButtons)
        if (std::shared_ptr<MenuButtonCmp> live = button.lock(); live && live->getButtonId() == name)
            return live;
    return nullptr;
}

std::shared_ptr<MenuMultiOptionButtonCmp> MenuCmp::getMultiOptionButton(const std::string& name) const
{
    std::shared_ptr<MenuButtonCmp> button = getButton(name);
    // The RTTI check guards the static cast; a plain button with the name gives null.
    if (!button || !button->getRTTI().isDerivedOf(MenuMultiOptionButtonCmp::scType))
        return nullptr;
    return std::static_pointer_cast<MenuMultiOptionButtonCmp>(button);
}

std::shared_ptr<MenuButtonCmp> MenuCmp::getCurrentButton() const
{
    // This also returns null for a slot whose button has expired.
    if (mHighlightedIndex < 0 || mHighlightedIndex >= static_cast<int>(mButtons.size()))
        return nullptr;
    return mButtons[static_cast<std::size_t>(mHighlightedIndex)].lock();
}

int MenuCmp::getButtonIndex(const std::shared_ptr<MenuButtonInterfaceCmp>& button) const
{
    // Entries are matched by address. An entry that is not a MenuButtonCmp, or that belongs to
    // another menu, gives -1.
    if (!button || !button->getRTTI().isDerivedOf(MenuButtonCmp::scType))
        return -1;
    const MenuButtonInterfaceCmp* wanted = button.get();
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        if (std::shared_ptr<MenuButtonCmp> live = mButtons[i].lock(); live && live.get() == wanted)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<MenuButtonInterfaceCmp> MenuCmp::PickButton()
{
    std::shared_ptr<Gfx::Layer> layer = MenuLayer();
    std::shared_ptr<Camera> camera = layer ? layer->getCamera() : nullptr;
    if (!camera || !Input::hasInstance() || !ISingleton<CollisionSystem>::hasInstance())
        return nullptr;
    // The ray runs from the mouse position through the Menu layer's camera with unlimited length.
    const Ray ray = camera->getRay(Input::getInstance().getMousePos());
    const RayCastResult hits =
        ISingleton<CollisionSystem>::getInstance().CastInstantRay(ray, std::numeric_limits<float>::max());
    const int group = Collisions::getCollGroupAsInt("MenuButton");
    for (const std::shared_ptr<Entity>& entity : hits.getHittedEnts())
    {
        if (!entity)
            continue;
        std::shared_ptr<CollisionCmp> collider = entity->getComponent<CollisionCmp>();
        std::shared_ptr<MenuButtonInterfaceCmp> button = entity->getComponent<MenuButtonInterfaceCmp>();
        // A hit counts only when it has a collider in the "MenuButton" group and a menu entry
        // component.
        if (!collider || !button || collider->getCollGroupIndex() != group)
            continue;
        // getMenuButton maps an arrow to its registered button. Entries of other menus give -1 and
        // are skipped, so the first hit that belongs to this menu wins.
        const int index = getButtonIndex(button->getMenuButton());
        if (index < 0)
            continue;
        // As a side effect, the index follows the mouse, so keyboard navigation continues from
        // here.
        mHighlightedIndex = index;
        return button;
    }
    return nullptr;
}

void MenuCmp::OnButtonRegistration(MenuButtonRegistrationEvent& event)
{
    if (!event.isForMenu(mMenuId))
        return;
    // The button reads this entity back once trigger_event returns.
    event.setMenu(getOwner());
    mButtons.push_back(event.button);
}

void MenuCmp::OnChangeActiveMenu(const ChangeActiveMenuEvent& event)
{
    // A menu matches only on an exact, case-sensitive id; every other menu, the sender included,
    // is deactivated.
    SetMenuActive(event.menu_id == mMenuId);
}
