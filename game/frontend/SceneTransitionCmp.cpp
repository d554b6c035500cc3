/*
 * Drives scene changes through a three-state machine. The global handlers only store the target in
 * mNextScene (empty meaning a restart) and enter "FadeOut". Update runs the current state, whose
 * steps advance one LayerFadeData per layer recorded at LogicInit. When the fade-out ends, the
 * state switches to "FadeIn" and the Application is asked for the scene; when the fade-in ends,
 * the state returns to "Idle". mbLevelCompletionPending is set by a level completion and cleared
 * when the fade-out ends; while it is set, restart requests do nothing.
 */
#include "frontend/SceneTransitionCmp.h"

#include "app/Application.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/ISingleton.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/PlayerEvents.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(SceneTransitionCmp, GameLogicCmp);
GAME_CREATOR(SceneTransitionCmp);

namespace
{
constexpr const char* scFadeOut = "FadeOut";
constexpr const char* scFadeIn = "FadeIn";
constexpr const char* scIdle = "Idle";
constexpr const char* scWorldLayer = "World";
const glm::vec3 scBlack(0.0f);
} // namespace

SceneTransitionCmp::LayerFadeData::LayerFadeData(const std::shared_ptr<Gfx::Layer>& layer_)
    : layer(layer_), orig_tone(layer_->getColorCorrection().tone), interpolator(true)
{
    // The interpolator's target is the layer's own tone, so each interpolator Update writes the
    // fade straight into the layer. The layer must be non-null, as LogicInit ensures.
    interpolator.target = &layer_->getColorCorrection().tone;
    interpolator.interp_function = InterpFn::SmootherStep;
    interpolator.finished = true;
}

void SceneTransitionCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner)
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &SceneTransitionCmp::OnLevelCompletedEvent);
        handler.register_global_handler(this, &SceneTransitionCmp::OnChangeLevelEvent);
        handler.register_global_handler(this, &SceneTransitionCmp::OnRestartLastCheckpointEvent);
        // A player death restarts the scene exactly like a checkpoint restart.
        handler.register_global_handler(this, &SceneTransitionCmp::OnPlayerDieEvent);
        handler.register_global_handler(this, &SceneTransitionCmp::OnRevertLastCheckpointEvent);
    }
    mStateMachine.AddState(this, scFadeOut, &SceneTransitionCmp::FadeOutEnter,
                           &SceneTransitionCmp::FadeOutUpdate, &SceneTransitionCmp::FadeOutExit);
    mStateMachine.AddState(this, scFadeIn, &SceneTransitionCmp::FadeInEnter,
                           &SceneTransitionCmp::FadeInUpdate, nullptr);
    mStateMachine.AddState(this, scIdle, nullptr, nullptr, nullptr);
    // Starts in "Idle", which has no callbacks, so Update does nothing until a handler names
    // "FadeOut".
    mStateMachine.InitializeState(scIdle);
}

void SceneTransitionCmp::LogicInit()
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return;
    const auto& layers = ISingleton<Gfx::Graphics>::getInstance().getLayers();
    // Records hold weak pointers, so a layer destroyed later is skipped by every fade; null layers
    // are never recorded.
    mLayerFades.reserve(mLayerFades.size() + layers.size());
    for (const std::shared_ptr<Gfx::Layer>& layer : layers)
        if (layer)
            mLayerFades.emplace_back(layer);
}

void SceneTransitionCmp::Update(float dt)
{
    mStateMachine.Update(dt);
}

void SceneTransitionCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& time = value["time"];
    // "time": 2 gives 2 s fades. "time": "2", or a non-finite number, logs a warning and keeps the
    // current value. An absent "time" is null and silently keeps the value.
    if (time.isNumeric() && detail::IsFiniteFloat(time.asDouble()))
        mTime = time.asFloat();
    else if (!time.isNull())
        detail::LogWarning("SceneTransitionCmp::Load", "\"time\" must be a finite number; the fades keep ",
                           mTime, " s.");
}

void SceneTransitionCmp::OnLevelCompletedEvent(const LevelCompletedEvent& event)
{
    mNextScene = event.getSceneName();
    // The flag is set before the state change, so restart requests in this fade-out are dropped. A
    // later ChangeLevelEvent still replaces mNextScene.
    mbLevelCompletionPending = true;
    mStateMachine.setState(scFadeOut);
}

void SceneTransitionCmp::OnChangeLevelEvent(const ChangeLevelEvent& event)
{
    mNextScene = event.getSceneName();
    mStateMachine.setState(scFadeOut);
}

void SceneTransitionCmp::OnRestartLastCheckpointEvent(const RestartLastCheckpointEvent&)
{
    RequestRestart();
}

void SceneTransitionCmp::OnPlayerDieEvent(const PlayerDieEvent&)
{
    RequestRestart();
}

void SceneTransitionCmp::OnRevertLastCheckpointEvent(const RevertLastCheckpointEvent&)
{
    RequestRestart();
}

void SceneTransitionCmp::RequestRestart()
{
    // The completed level's slot already names the next level and its checkpoints are gone: restarting
    // the old level now would play it again from its start.
    if (mbLevelCompletionPending)
        return;
    // An empty mNextScene is what makes FadeOutUpdate restart the current scene instead of loading
    // another.
    mNextScene.clear();
    mStateMachine.setState(scFadeOut);
}

void SceneTransitionCmp::StartFades(bool fadingOut)
{
    for (LayerFadeData& record : mLayerFades)
    {
        const std::shared_ptr<Gfx::Layer> layer = record.layer.lock();
        if (!layer)
            continue;
        // Fading out starts from the tone the layer shows now, so a fade-out that cuts into a
        // fade-in continues from the half-lit tone. For example, (1, 1, 1) goes to (0, 0, 0) over
        // mTime, and a fade-in goes from (0, 0, 0) back to orig_tone.
        const glm::vec3 start = fadingOut ? layer->getColorCorrection().tone : scBlack;
        const glm::vec3 end = fadingOut ? scBlack : record.orig_tone;
        record.interpolator.setKeyFrame(mTime, start, end, scBlack);
        record.interpolator.Start();
    }
}

bool SceneTransitionCmp::UpdateFades(float dt)
{
    bool done = false;
    bool advanced = false;
    for (LayerFadeData& record : mLayerFades)
    {
        const std::shared_ptr<Gfx::Layer> layer = record.layer.lock();
        if (!layer)
            continue;
        // A held "World" record is not advanced, yet its finished flag still counts below.
        if (!(mbIgnoreWorldLayer && layer->getName() == scWorldLayer))
        {
            record.interpolator.Update(dt);
            advanced = true;
        }
        // A single finished record ends the fade for all; every advanced record runs the same
        // mTime.
        done = done || record.interpolator.finished;
    }
    // Nothing to fade (no layer, or only the held "World"): the fade is over at once instead of never.
    return done || !advanced;
}

void SceneTransitionCmp::FadeOutEnter()
{
    StartFades(true);
}

void SceneTransitionCmp::FadeOutUpdate(float dt)
{
    if (!UpdateFades(dt))
        return;
    // The state is left before the scene request, so FadeOutExit blackens every layer and the
    // pending flag is cleared even when there is no Application to ask.
    mStateMachine.setState(scFadeIn);
    mbLevelCompletionPending = false;
    Application* app = Application::spApp;
    if (app == nullptr)
        return;
    if (!mNextScene.empty())
        app->setScene(mNextScene);
    else
        app->RestartScene();
}

void SceneTransitionCmp::FadeOutExit()
{
    for (LayerFadeData& record : mLayerFades)
        if (const std::shared_ptr<Gfx::Layer> layer = record.layer.lock())
            layer->getColorCorrection().tone = scBlack;
}

void SceneTransitionCmp::FadeInEnter()
{
    StartFades(false);
}

void SceneTransitionCmp::FadeInUpdate(float dt)
{
    if (UpdateFades(dt))
        mStateMachine.setState(scIdle);
}
