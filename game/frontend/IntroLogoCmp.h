#pragma once
// IntroLogoCmp: the screens before the menus (the studio logo, the title with its start prompt).
//
// Keeps the game-world layer "World" black every frame and shows what the scene draws on its other layers
// for `logo_show_cd` seconds. Then an automatic screen asks for its next scene with ChangeLevelEvent
// (which the scene transition fades), while the title screen blinks its prompt (the owner's TextCmp,
// "Press Space", or "Press Start" while a controller is connected, translated) until the action
// "press_start": hidden for 0.1 s after the logo time, then shown 1.0 s and hidden 0.75 s in turn. A
// screen is the title when "wait_for_start" says so or, by default, when its next scene is
// "MainMenu.scene". While its logic lives it tells the scene transition of the persistent space
// ("persistent_space" / "scene_transtion") to leave "World" alone. A next scene that names no scene is
// reported once (ERROR) and never asked for again. Logic bucket 5. Main thread only.

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "frontend/LanguageEvents.h"
#include "world/GameLogicCmp.h"

class TextCmp;

class IntroLogoCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // The next scene that makes a screen the title by default.
    static constexpr const char* scMainMenuScene = "MainMenu.scene";

    IntroLogoCmp() : GameLogicCmp(IntroLogo) {}
    IntroLogoCmp(const IntroLogoCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "IntroLogoCmp"; }

    // Listens for the language tables (the prompt is translated at once when they change).
    void InternalInit() override;
    // Takes "World" from the scene transition, hides and places the prompt.
    void LogicInit() override;
    // Hands "World" back to the scene transition.
    void LogicDestroy() override;
    void Update(float dt) override;
    // "logo_show_cd" ({"time", "blocked"}); "wait_for_start" (bool); "prompt_offset" (3 numbers, from the
    // owner's position, default (0, -125, 0)) and "prompt_scale" (2 numbers, default (0.15, 0.07)), the
    // prompt's placement in the units of its layer's texts.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnUpdateLanguageEvent(const UpdateLanguageEvent& event);

    bool isTitle() const;
    const std::string& getNextScene() const { return mNextScene; }
    void setNextScene(const std::string& scene) { mNextScene = scene; }
    const CoolDown& getLogoShowCd() const { return mLogoShowCd; }
    const CoolDown& getBlinkCd() const { return mBlinkCd; }

private:
    // Tells the persistent space's scene transition to fade "World" (logicEnding) or to leave it alone.
    void FlagSceneTransition(bool logicEnding);
    // The prompt's text in the current language for the input device in use.
    const std::string& PromptText() const;
    // ChangeLevelEvent with the next scene, unless it names no scene (then one ERROR, and never again).
    void RequestNextScene();

    CoolDown mBlinkCd;
    CoolDown mLogoShowCd;
    std::string mNextScene;
    // Unset: the title is the screen whose next scene is "MainMenu.scene".
    int mWaitForStart = -1;
    glm::vec3 mPromptOffset{0.0f, -125.0f, 0.0f};
    glm::vec2 mPromptScale{0.15f, 0.07f};
    TranslatedText mPressSpace{"Press Space"};
    TranslatedText mPressStart{"Press Start"};
    bool mbNextSceneMissing = false;
    bool mbWorldMissingReported = false;
};
