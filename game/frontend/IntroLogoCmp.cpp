/*
 * Runs an intro screen: keeps the "World" layer's tone black, waits out a logo timer, then either
 * requests the next scene at once or, on a title screen, blinks a prompt until the "press_start"
 * action fires. The prompt is the owner's TextCmp; its text is one of two language-dependent
 * strings, chosen by whether a controller is connected, and refreshed on each blink and language
 * event. LogicInit and LogicDestroy bracket the component's life by switching the persistent
 * space's SceneTransitionCmp to ignore the world layer and back. The scene changes through
 * ChangeLevelEvent only once the resource manager finds the scene.
 */
#include "frontend/IntroLogoCmp.h"

#include "app/Scene.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/ISingleton.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "frontend/SceneTransitionCmp.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "platform/Input.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"
#include "world/Space.h"

GAME_CLASS_TYPE(IntroLogoCmp, GameLogicCmp);
GAME_CREATOR(IntroLogoCmp);

PROPERTIES_BEGIN(IntroLogoCmp)
GUARDED_PROPERTY("next_scene", mNextScene);
GUARDED_PROPERTY("logo_show_cd", mLogoShowCd);
PROPERTIES_END

namespace
{
constexpr const char* LOAD_PLACE = "IntroLogoCmp::Load";
constexpr const char* scPersistentSpace = "persistent_space";
constexpr const char* scTransitionEntity = "scene_transtion";
constexpr const char* scWorldLayer = "World";
constexpr const char* scMenuLayer = "Menu";
constexpr const char* scPressStart = "press_start";

bool isControllerConnected()
{
    return Input::hasInstance() && Input::getInstance().isController();
}

// Reads `count` numbers of an array member into `target`; anything else is logged and skipped.
template <typename Vec> void ReadNumbers(const Json::Value& object, const char* key, Vec& target, int count)
{
    const Json::Value& member = object[key];
    if (member.isNull())
        return;
    // All elements are checked before any is written, so a bad array never half-updates the
    // target; for example, "prompt_scale": [1, 2, 3] is refused whole.
    bool valid = member.isArray() && member.size() == static_cast<Json::ArrayIndex>(count);
    for (int i = 0; valid && i < count; ++i)
        valid = member[i].isNumeric() && detail::IsFiniteFloat(member[i].asDouble());
    if (!valid)
    {
        detail::LogWarning(LOAD_PLACE, "\"", key, "\" must be an array of ", count,
                           " finite numbers; it is ignored.");
        return;
    }
    for (int i = 0; i < count; ++i)
        target[i] = member[i].asFloat();
}

std::shared_ptr<Gfx::Layer> QuietLayer(const char* name)
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    // Existence is checked first, so a missing layer yields null on each per-frame lookup without
    // calling getLayer.
    return graphics.CheckLayerExistance(name) ? graphics.getLayer(name) : nullptr;
}
} // namespace

void IntroLogoCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &IntroLogoCmp::OnUpdateLanguageEvent);
}

void IntroLogoCmp::LogicInit()
{
    // False here makes the transition ignore the world layer during the intro.
    FlagSceneTransition(false);
    // The first blink comes 0.1 s after the logo timer ends, so the prompt shows almost at once.
    mBlinkCd.time = 0.1f;

    std::shared_ptr<Entity> owner = getOwner();
    if (std::shared_ptr<TextCmp> prompt = getComponent<TextCmp>())
    {
        // The prompt stays hidden until the first blink.
        prompt->setActive(false);
        if (owner)
            prompt->getPosition() = owner->getTransform().getTranlation() + mPromptOffset;
        prompt->getScale() = mPromptScale;
        prompt->getText() = PromptText().c_str();
    }

    if (mNextScene == scMainMenuScene)
    {
        if (std::shared_ptr<Gfx::Layer> menu = ISingleton<Gfx::Graphics>::getInstance().getLayer(scMenuLayer))
            if (std::shared_ptr<Camera> camera = menu->getCamera())
                camera->getTransfrom().getTranlation().z += 10.0f;
    }
}

void IntroLogoCmp::LogicDestroy()
{
    FlagSceneTransition(true);
}

void IntroLogoCmp::Update(float dt)
{
    if (std::shared_ptr<Gfx::Layer> world = QuietLayer(scWorldLayer))
        world->getColorCorrection().tone = glm::vec3(0.0f);
    else if (!mbWorldMissingReported)
    {
        // The flag limits the warning to the first frame without the layer.
        mbWorldMissingReported = true;
        detail::LogWarning("IntroLogoCmp::Update", "There is no layer \"", scWorldLayer, "\" to keep black.");
    }

    if (!mLogoShowCd.blocked && !mLogoShowCd.done)
    {
        mLogoShowCd.elapsed += dt;
        // Done latches once elapsed reaches the time; blocked pauses the timer.
        mLogoShowCd.done = mLogoShowCd.elapsed >= mLogoShowCd.time;
    }
    if (mLogoShowCd.blocked || !mLogoShowCd.done)
        return;

    // A non-title intro requests the scene on every frame after the logo; a missing scene is
    // reported once.
    if (!isTitle())
    {
        RequestNextScene();
        return;
    }

    if (!mBlinkCd.blocked && !mBlinkCd.done)
    {
        mBlinkCd.elapsed += dt;
        mBlinkCd.done = mBlinkCd.elapsed >= mBlinkCd.time;
    }
    if (!mBlinkCd.blocked && mBlinkCd.done)
    {
        mBlinkCd.done = false;
        mBlinkCd.elapsed = 0.0f;
        if (std::shared_ptr<TextCmp> prompt = getComponent<TextCmp>())
        {
            // The time is chosen before the toggle: the prompt stays visible for 1.0 s and hidden
            // for 0.75 s.
            mBlinkCd.time = prompt->isActive() ? 0.75f : 1.0f;
            prompt->setActive(!prompt->isActive());
            prompt->getText() = PromptText().c_str();
        }
    }

    // The action is accepted as soon as the logo timer ends, even before the prompt first appears.
    if (Input::CheckAction(scPressStart))
        RequestNextScene();
}

void IntroLogoCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    mLogoShowCd.Load(value["logo_show_cd"]);
    const Json::Value& wait = value["wait_for_start"];
    // Load writes only 1 or 0; a negative value, which Load never sets, leaves the choice to
    // isTitle.
    if (wait.isBool())
        mWaitForStart = wait.asBool() ? 1 : 0;
    else if (!wait.isNull())
        detail::LogWarning(LOAD_PLACE, "\"wait_for_start\" must be a bool; it is ignored.");
    ReadNumbers(value, "prompt_offset", mPromptOffset, 3);
    ReadNumbers(value, "prompt_scale", mPromptScale, 2);
}

void IntroLogoCmp::OnUpdateLanguageEvent(const UpdateLanguageEvent& event)
{
    mPressSpace.Apply(event);
    mPressStart.Apply(event);
    if (std::shared_ptr<TextCmp> prompt = getComponent<TextCmp>())
        prompt->getText() = PromptText().c_str();
}

bool IntroLogoCmp::isTitle() const
{
    // With a negative value, the screen is a title only when the next scene is the main menu
    // scene.
    return mWaitForStart < 0 ? mNextScene == scMainMenuScene : mWaitForStart != 0;
}

void IntroLogoCmp::FlagSceneTransition(bool logicEnding)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = space ? space->getScene() : nullptr;
    if (!scene)
        return;
    std::shared_ptr<Space> persistent;
    // Spaces are matched by name, and the last match wins.
    for (const std::shared_ptr<Space>& candidate : scene->getSpaces())
        if (candidate && candidate->getName() == scPersistentSpace)
            persistent = candidate;
    std::shared_ptr<Entity> holder = persistent ? persistent->getObject(scTransitionEntity) : nullptr;
    std::shared_ptr<SceneTransitionCmp> transition =
        holder ? holder->getComponent<SceneTransitionCmp>() : nullptr;
    if (transition)
        transition->setIgnoreWorldLayer(!logicEnding);
}

const std::string& IntroLogoCmp::PromptText() const
{
    return isControllerConnected() ? mPressStart.getText() : mPressSpace.getText();
}

void IntroLogoCmp::RequestNextScene()
{
    // Once a scene has been found missing, it is never looked up again.
    if (mbNextSceneMissing)
        return;
    ChangeLevelEvent event(mNextScene);
    // The event is sent only for a scene the resource manager returns as valid.
    if (!ISingleton<ResourceManager>::getInstance().get<Scene>(event.getSceneName(), false).isValid())
    {
        mbNextSceneMissing = true;
        detail::LogError("IntroLogoCmp::Update", "The next scene \"", event.getSceneName(),
                         "\" does not exist; the intro stays on this screen.");
        return;
    }
    Messaging::trigger_event(event);
}
