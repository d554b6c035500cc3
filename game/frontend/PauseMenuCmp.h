#pragma once
// PauseMenuCmp: stops and resumes the game during play ("Pause Menu"). The action "PAUSE_GAME" toggles
// the pause, losing the window's focus pauses. While paused, gameplay (bucket 2), enemies (bucket 4),
// physics, animation and collision stand still, the mouse is free, the layer "World" is blurred and the
// layer "Menu" shows this menu; its own bucket 0 runs only while paused. Buttons: "Resume game",
// "Controls" ("Controls Menu"), "Options" ("Options Menu"), "Restart checkpoint", "Restart previous
// checkpoint" (the scene transition restarts the scene, whose systems run again on SceneRestartEvent),
// "Return to main menu" ("Return Main Menu Confirmation"). Every pause and resume is announced with
// PauseMenuEvent, before the state changes. "go_back" does nothing here.
//
// Its type record's parent is GameLogicCmp, not MenuCmp: look-ups of menus by type do not find it.
// PauseMenuConfirmationWindow: "Yes" changes to "MainMenu.scene", "No" and "go_back" show "Pause Menu".
//
// JSON of both: {"MenuCmp": {"menu_id", "menu_name_text"}}. Main thread only.

#include <memory>

#include "core/Event.h"
#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class WindowFocusEvent;

// The game has just been paused (true) or is resuming (false).
class PauseMenuEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit PauseMenuEvent(bool paused_) : paused(paused_) {}
    bool paused;
};

class PauseMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // How far the menu camera moves back along its z axis.
    static constexpr float scMenuCameraBack = 10.0f;

    PauseMenuCmp() : MenuCmp(PauseMenu) {}
    PauseMenuCmp(const PauseMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PauseMenuCmp"; }
    // The menu handlers, then scene change/restart and window focus.
    void InternalInit() override;
    // Hides the layer "Menu" and every menu of the scene; the game starts unpaused.
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "PauseMenuCmp::Load"); }

    void OnMouseMotion(const MouseMotionEvent& event) override;
    void OnKeyDown(const KeyDownEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;

    // Scene change and restart: the engine runs again in the coming scene.
    void OnSceneChange(const SceneChangeEvent& event);
    void OnSceneRestart(const SceneRestartEvent& event);
    void OnWindowFocusEvent(const WindowFocusEvent& event);

    // Switches the engine between play (false) and pause (true); keeps no state.
    static void SetPaused(bool paused);

    bool isPaused() const { return mbPaused; }

    // Whether losing the window's focus pauses (on by default). Test programs that share one X server
    // between parallel runs switch it off: their windows take the focus from each other.
    static void setPauseOnFocusLoss(bool on) { sbPauseOnFocusLoss = on; }

private:
    void OnSceneEnd();
    // Announces, shows or hides the menu and switches the engine.
    void ChangePause(bool paused, bool withSound);

    bool mbPaused = false;
    bool mbHasOptions = false; // the scene has its options menu
    static inline bool sbPauseOnFocusLoss = true;
};

class PauseMenuConfirmationWindow : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    PauseMenuConfirmationWindow() : MenuCmp(Menus) {}
    PauseMenuConfirmationWindow(const PauseMenuConfirmationWindow& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PauseMenuConfirmationWindow"; }
    void LogicInit() override;
    void Load(const Json::Value& value) override { LoadBase(value, "PauseMenuConfirmationWindow::Load"); }

    void GoBack() override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;
};
