#pragma once
// MainMenuCmp: the main menu ("Main Menu"), the first menu after the title. Its buttons "Play",
// "Options", "Controls" and "Credits" show the menus "Slot Menu", "Options Menu", "Controls Menu" and
// "Credits Menu"; "Exit" and "go_back" show "Game Exit Confirmation". At every scene start it makes itself
// the active menu (without a highlight of its own). It sets the scene up as a menu background: at its
// LogicInit the camera "menu_camera" is moved back 10 units along z (once per camera, however often a main
// menu initialises with it), frustum culling is switched off and the layer "World" blurred; leaving the
// scene (SceneChangeEvent) restores both. While active it keeps the mouse free at every update.
//
// JSON: {"MenuCmp": {"menu_id", "menu_name_text"}, "play_scene"}. "play_scene" (optional) stands in for
// the slot menu while a game has no slot menus: when set, "Play" asks the scene transition for that scene
// (ChangeLevelEvent) instead of showing "Slot Menu". Logic bucket 1. Main thread only.

#include <memory>
#include <string>

#include "app/Scene.h"
#include "app/SceneEvents.h"
#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/MenuCmp.h"

class MainMenuCmp : public MenuCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    static constexpr float scMenuCameraBack = 10.0f;

    MainMenuCmp() : MenuCmp(Menus) {}
    MainMenuCmp(const MainMenuCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MainMenuCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void GoBack() override;
    void OnSceneInitialized(const SceneInitializedEvent& event) override;
    void OnButtonInteraction(const ButtonInteractionEvent& event) override;

    void OnSceneChange(const SceneChangeEvent& event);

    const std::string& getPlayScene() const { return mPlayScene; }

private:
    std::string mPlayScene;
};
