/*
 * Runs the in-game pause. ChangePause is the single path that announces the state, switches the
 * menu and calls the static SetPaused, which flips input capture, logic buckets, physics,
 * animation, collision and the "World" blur on whichever singletons exist. The key, focus and
 * button handlers decide when to call it, and scene change or restart undo only SetPaused.
 * LogicInit prepares the menu camera and the scene's controls and options menus, and leaves the
 * pause menu chosen but inactive. The confirmation window sends the player to the main menu scene.
 */
#include "frontend/PauseMenuCmp.h"

#include <algorithm>
#include <vector>

#include "anim/AnimationSystem.h"
#include "app/Scene.h"
#include "core/Console.h"
#include "core/ISingleton.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "frontend/ControlsMenuCmp.h"
#include "frontend/OptionsMenuCmp.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "platform/Input.h"
#include "platform/WindowEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/GameLogicSystem.h"
#include "world/Space.h"

RTTI_DEFINE_TYPE(PauseMenuEvent, "class PauseMenuEvent", Messaging::Event);
GAME_CLASS_TYPE(PauseMenuCmp, GameLogicCmp);
GAME_CREATOR(PauseMenuCmp);
GAME_CLASS_TYPE(PauseMenuConfirmationWindow, MenuCmp);
GAME_CREATOR(PauseMenuConfirmationWindow);

namespace
{
constexpr const char* scWorldLayer = "World";

// The menu cameras already moved back; a camera is moved once in its life.
bool TakeFirstMove(const std::shared_ptr<Entity>& camera)
{
    // The list lasts for the whole program, across scenes. Expired cameras are pruned first so the
    // list does not grow with every destroyed camera. An expired entry locks to null and could
    // never match the live camera anyway.
    static std::vector<std::weak_ptr<Entity>> moved;
    moved.erase(std::remove_if(moved.begin(), moved.end(),
                               [](const std::weak_ptr<Entity>& e) { return e.expired(); }),
                moved.end());
    for (const std::weak_ptr<Entity>& entry : moved)
        if (entry.lock() == camera)
            return false;
    moved.push_back(camera);
    return true;
}
} // namespace

void PauseMenuCmp::SetPaused(bool paused)
{
    // Window grab and relative mouse are on during play and off while paused.
    Input::setWindowGrabed(!paused);
    Input::setMouseRelative(!paused);
    // Each system is switched only if its singleton exists, so pausing works in scenes that lack
    // one. With paused true: bucket PauseMenu is on, Gameplay and Enemies are off, physics,
    // animation and collision are off, and "World" is blurred. With false, each of these is
    // reversed.
    if (ISingleton<GameLogicSystem>::hasInstance())
    {
        GameLogicSystem& logic = ISingleton<GameLogicSystem>::getInstance();
        logic.setActive(paused, PauseMenu);
        logic.setActive(!paused, Gameplay);
        logic.setActive(!paused, Enemies);
    }
    if (ISingleton<PhysicsSystem>::hasInstance())
        ISingleton<PhysicsSystem>::getInstance().setActive(!paused);
    if (ISingleton<AnimationSystem>::hasInstance())
        ISingleton<AnimationSystem>::getInstance().setActive(!paused);
    if (ISingleton<CollisionSystem>::hasInstance())
        ISingleton<CollisionSystem>::getInstance().setActive(!paused);
    if (ISingleton<Gfx::Graphics>::hasInstance())
    {
        Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
        // The blur is set only when a layer named "World" exists and getLayer returns it.
        if (graphics.CheckLayerExistance(scWorldLayer))
            if (std::shared_ptr<Gfx::Layer> world = graphics.getLayer(scWorldLayer))
                world->getBlurred() = paused;
    }
}

void PauseMenuCmp::InternalInit()
{
    MenuCmp::InternalInit();
    // Without an owner, none of the three global handlers is registered, so scene ends and focus
    // losses go unseen.
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &PauseMenuCmp::OnSceneChange);
        handler.register_global_handler(this, &PauseMenuCmp::OnSceneRestart);
        handler.register_global_handler(this, &PauseMenuCmp::OnWindowFocusEvent);
    }
}

void PauseMenuCmp::LogicInit()
{
    constexpr const char* place = "PauseMenuCmp::LogicInit";
    MenuCmp::LogicInit();
    SetMenuLayerVisible(false);
    if (ISingleton<Gfx::Graphics>::hasInstance())
    {
        std::shared_ptr<Camera> camera = ISingleton<Gfx::Graphics>::getInstance().getCamera("menu_camera");
        std::shared_ptr<Entity> holder = camera ? camera->getOwner() : nullptr;
        if (!holder)
            detail::LogWarning(place, "No camera \"menu_camera\"; the pause menu may not show.");
        else if (TakeFirstMove(holder))
            holder->getTransform().getTranlation().z += scMenuCameraBack;
    }

    // Each link of the chain may be missing; a missing controls or options menu is only warned
    // about.
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = space ? space->getScene() : nullptr;
    std::shared_ptr<Space> controlsSpace = scene ? scene->getSpace("controls_menu_space") : nullptr;
    std::shared_ptr<Entity> controls = controlsSpace ? controlsSpace->getObject("controls_menu") : nullptr;
    if (std::shared_ptr<ControlsMenuCmp> menu =
            controls ? controls->getComponent<ControlsMenuCmp>() : nullptr)
    {
        menu->setFromMainMenu(false);
        menu->SetMenuActive(false);
    }
    else
        detail::LogWarning(place, "No \"controls_menu\" with a ControlsMenuCmp in \"controls_menu_space\".");
    std::shared_ptr<Space> optionsSpace = scene ? scene->getSpace("options_menu_space") : nullptr;
    std::shared_ptr<Entity> options = optionsSpace ? optionsSpace->getObject("options_menu") : nullptr;
    std::shared_ptr<OptionsMenuCmp> optionsMenu = options ? options->getComponent<OptionsMenuCmp>() : nullptr;
    // Gates the "Options" button in OnButtonInteraction.
    mbHasOptions = optionsMenu != nullptr;
    if (optionsMenu)
    {
        // For OptionsMenuCmp this makes GoBack show "Pause Menu" instead of "Main Menu"; both
        // menus start inactive.
        optionsMenu->setFromMainMenu(false);
        optionsMenu->SetMenuActive(false);
    }
    else
        detail::LogWarning(place, "No \"options_menu\" with an OptionsMenuCmp in \"options_menu_space\".");

    // ShowMenu picks the pause page now. SetMenuActive(false) after it keeps the menu inert until
    // ChangePause(true).
    ShowMenu("Pause Menu");
    SetMenuActive(false);
}

void PauseMenuCmp::ChangePause(bool paused, bool withSound)
{
    // Listeners receive the event while isPaused still reports the old state.
    Messaging::trigger_event(PauseMenuEvent(paused));
    mbPaused = paused;
    SetMenuActive(paused);
    SetMenuLayerVisible(paused);
    SetPaused(paused);
    // Pausing always reopens on the pause page, even if a sub-menu was showing when the game was
    // last resumed.
    if (paused)
        ShowMenu("Pause Menu");
    // "appear" plays only when asked for and when the entity has a SoundEmitterCmp. "Resume game"
    // passes false; key and focus pauses pass true.
    if (withSound)
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            emitter->Play("appear");
}

void PauseMenuCmp::OnKeyDown(const KeyDownEvent& event)
{
    // While paused but with this component inactive, every key is ignored, "PAUSE_GAME" included.
    // Otherwise menu keys reach MenuCmp only while paused, and "PAUSE_GAME" toggles in both
    // states: pressed in play it pauses, pressed in the menu it resumes.
    if (mbPaused && !isActive())
        return;
    if (mbPaused)
        MenuCmp::OnKeyDown(event);
    if (!event.isAction("PAUSE_GAME"))
        return;
    const bool paused = !mbPaused;
    // A controller pause highlights button 0 so the pad has a starting point; other pauses leave
    // the highlight as it is.
    if (paused && event.isController())
        Highlight(0);
    ChangePause(paused, true);
}

void PauseMenuCmp::OnWindowFocusEvent(const WindowFocusEvent& event)
{
    // Only a focus loss during play pauses, and only while setPauseOnFocusLoss has not turned it
    // off; regaining focus never resumes.
    if (event.isFocused() || mbPaused || !sbPauseOnFocusLoss)
        return;
    ChangePause(true, true);
}

void PauseMenuCmp::OnSceneChange(const SceneChangeEvent&)
{
    OnSceneEnd();
}

void PauseMenuCmp::OnSceneRestart(const SceneRestartEvent&)
{
    OnSceneEnd();
}

void PauseMenuCmp::OnSceneEnd()
{
    // Only the engine-wide switch is undone, and only when paused; mbPaused, the menu and its
    // layer are left as they are.
    if (mbPaused)
        SetPaused(false);
}

void PauseMenuCmp::OnMouseMotion(const MouseMotionEvent& event)
{
    // Hover highlighting reaches the menu only while paused.
    if (mbPaused)
        MenuCmp::OnMouseMotion(event);
}

void PauseMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    // Clicks are ignored during play.
    if (!mbPaused)
        return;
    if (event.isButton("Resume game"))
        ChangePause(false, false);
    else if (event.isButton("Controls"))
        ShowMenu("Controls Menu");
    else if (event.isButton("Options"))
    {
        // Without an options menu the pause menu stays: showing a menu nobody holds would close every
        // menu and leave the player with no way back (warned at LogicInit).
        if (mbHasOptions)
            ShowMenu("Options Menu");
    }
    else if (event.isButton("Restart checkpoint"))
        Messaging::trigger_event(RestartLastCheckpointEvent());
    else if (event.isButton("Restart previous checkpoint"))
        Messaging::trigger_event(RevertLastCheckpointEvent());
    else if (event.isButton("Return to main menu"))
        ShowMenu("Return Main Menu Confirmation");
}

void PauseMenuConfirmationWindow::LogicInit()
{
    MenuCmp::LogicInit();
    mbHorizontal = true;
    SetMenuActive(false);
}

void PauseMenuConfirmationWindow::GoBack()
{
    ShowMenu("Pause Menu");
}

void PauseMenuConfirmationWindow::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    if (event.isButton("Yes"))
    {
        // SceneTransitionCmp performs the actual switch after its fade-out; this window is
        // deactivated right after sending the request.
        Messaging::trigger_event(ChangeLevelEvent("MainMenu.scene"));
        setActive(false);
    }
    else if (event.isButton("No"))
        GoBack();
}
