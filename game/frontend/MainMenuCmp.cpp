/*
 * Turns the scene into a background for the main menu and routes its buttons. LogicInit pushes
 * "menu_camera" back once, switches culling off and blurs "World". SceneChangeEvent undoes the
 * culling and blur. Each scene start activates "Main Menu" through MenuCmp::ShowMenu, and button
 * clicks arrive from MenuButtonCmp::Click as ButtonInteractionEvent.
 */
#include "frontend/MainMenuCmp.h"

#include <algorithm>
#include <vector>

#include "core/ISingleton.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "frontend/MenuData.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "platform/Input.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MainMenuCmp, MenuCmp);
GAME_CREATOR(MainMenuCmp);

namespace
{
constexpr const char* scWorldLayer = "World";

// The camera entities already moved back; a camera is moved once in its life.
std::vector<std::weak_ptr<Entity>>& MovedCameras()
{
    // A function-local static shared by every main menu for the whole run. Weak pointers let
    // entries for destroyed cameras be dropped instead of keeping them alive.
    static std::vector<std::weak_ptr<Entity>> moved;
    return moved;
}

bool TakeFirstMove(const std::shared_ptr<Entity>& camera)
{
    std::vector<std::weak_ptr<Entity>>& moved = MovedCameras();
    // Pruning stops the list growing with dead cameras; an expired entry locks to null and could
    // never match anyway.
    moved.erase(std::remove_if(moved.begin(), moved.end(),
                               [](const std::weak_ptr<Entity>& e) { return e.expired(); }),
                moved.end());
    for (const std::weak_ptr<Entity>& entry : moved)
        if (entry.lock() == camera)
            return false;
    // The first call for a camera records it and answers true. Later calls answer false, so with z
    // = 0 the first LogicInit moves it to 10 and any re-initialisation leaves it at 10.
    moved.push_back(camera);
    return true;
}

void SetMenuBackground(bool background)
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return;
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    // Culling is off while the menu is a background (true) and back on when the scene is left
    // (false).
    graphics.getEnableFrustumCulling() = !background;
    // The blur is skipped when the scene has no "World" layer.
    if (graphics.CheckLayerExistance(scWorldLayer))
        if (std::shared_ptr<Gfx::Layer> world = graphics.getLayer(scWorldLayer))
            world->getBlurred() = background;
}
} // namespace

void MainMenuCmp::InternalInit()
{
    MenuCmp::InternalInit();
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &MainMenuCmp::OnSceneChange);
}

void MainMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    if (ISingleton<Gfx::Graphics>::hasInstance())
    {
        std::shared_ptr<Camera> camera = ISingleton<Gfx::Graphics>::getInstance().getCamera("menu_camera");
        std::shared_ptr<Entity> holder = camera ? camera->getOwner() : nullptr;
        if (holder && TakeFirstMove(holder))
            holder->getTransform().getTranlation().z += scMenuCameraBack;
    }
    SetMenuBackground(true);
}

void MainMenuCmp::Update(float dt)
{
    MenuCmp::Update(dt);
    // Runs every frame, so a grab or relative mode set elsewhere is undone while the main menu
    // updates.
    Input::setWindowGrabed(false);
    Input::setMouseRelative(false);
}

void MainMenuCmp::Load(const Json::Value& value)
{
    LoadBase(value, "MainMenuCmp::Load");
    MenuData::ReadString(value, "play_scene", mPlayScene, "MainMenuCmp::Load");
}

void MainMenuCmp::GoBack()
{
    // Shared by the "Exit" button and the "go_back" action, which MenuCmp::OnKeyDown routes here.
    ShowMenu("Game Exit Confirmation");
}

void MainMenuCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    // Replaces MenuCmp's Highlight(0). ChangeActiveMenuEvent activates "Main Menu" and deactivates
    // every other menu, and a connected controller then gets the first button highlighted.
    ShowMenu("Main Menu");
}

void MainMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Play"))
    {
        // An empty "play_scene" (the default) keeps the slot menu path.
        if (mPlayScene.empty())
            ShowMenu("Slot Menu");
        else
            Messaging::trigger_event(ChangeLevelEvent(mPlayScene));
    }
    else if (event.isButton("Options"))
        ShowMenu("Options Menu");
    else if (event.isButton("Controls"))
        ShowMenu("Controls Menu");
    else if (event.isButton("Credits"))
        ShowMenu("Credits Menu");
    else if (event.isButton("Exit"))
        GoBack();
}

void MainMenuCmp::OnSceneChange(const SceneChangeEvent&)
{
    SetMenuBackground(false);
}
