#pragma once
// SceneTransitionCmp: every scene change and restart during play, faded through black.
//
// One instance sits on the entity "scene_transtion" of the persistent space "persistent_space", so it keeps
// running across the scene switches it causes; it runs in the last logic bucket (8), after all other game
// logic of the frame. Its handlers only note what to do and name the next state; the work happens in Update:
//   ChangeLevelEvent, LevelCompletedEvent   fade out, then Application::setScene with the event's scene;
//   RestartLastCheckpointEvent,             fade out, then Application::RestartScene (which checkpoint the
//   RevertLastCheckpointEvent               restarted scene loads is the data manager's business).
// A fade drives the tone of every render layer's colour correction: "FadeOut" from the tone it finds to
// black, then, in the first frame of the new (or restarted) scene, "FadeIn" from black back to the tone
// each layer had when LogicInit recorded it; then "Idle". The last request before the fade-out ends
// decides the target, except that once a level completion is pending in a fade-out, restart requests of
// that fade-out are ignored (the save slot already names the next level). A fade with nothing to advance
// (no layer, or only a "World" layer that the intro logo holds) ends at once. Layers that a later scene
// adds are never faded. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

namespace Gfx
{
class Layer;
}
class ChangeLevelEvent;
class LevelCompletedEvent;
class RestartLastCheckpointEvent;
class RevertLastCheckpointEvent;

class SceneTransitionCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // One render layer's fade: its tone when recorded, and the interpolator that writes the tone.
    struct LayerFadeData
    {
        explicit LayerFadeData(const std::shared_ptr<Gfx::Layer>& layer);

        std::weak_ptr<Gfx::Layer> layer;
        glm::vec3 orig_tone;
        Interpolator<glm::vec3> interpolator;
    };

    SceneTransitionCmp() : GameLogicCmp(SceneTransition) {}
    // Copies every field; the copy's states are bound by its own InternalInit.
    SceneTransitionCmp(const SceneTransitionCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SceneTransitionCmp"; }

    // Registers the five handlers globally and sets up the states, starting in "Idle".
    void InternalInit() override;
    // Records every layer the graphics system holds now, with its current tone.
    void LogicInit() override;
    void Update(float dt) override;
    // "time": the duration of a fade-out and of a fade-in, in seconds (1.5 when absent).
    void Load(const Json::Value& value) override;

    // While set, fades leave the layer "World" alone (the intro logo keeps it black).
    void setIgnoreWorldLayer(bool ignore) { mbIgnoreWorldLayer = ignore; }
    bool getIgnoreWorldLayer() const { return mbIgnoreWorldLayer; }

    float getTime() const { return mTime; }
    const std::string& getNextScene() const { return mNextScene; }
    const std::vector<LayerFadeData>& getLayerFades() const { return mLayerFades; }
    const StateMachine& getStateMachine() const { return mStateMachine; }

    void OnLevelCompletedEvent(const LevelCompletedEvent& event);
    void OnChangeLevelEvent(const ChangeLevelEvent& event);
    void OnRestartLastCheckpointEvent(const RestartLastCheckpointEvent& event);
    void OnRevertLastCheckpointEvent(const RevertLastCheckpointEvent& event);

private:
    // A restart of the current scene, unless a level completion is pending in this fade-out.
    void RequestRestart();
    // Starts every record's run: to black from the tone it shows when fading out, from black to the
    // recorded tone when fading in.
    void StartFades(bool fadingOut);
    // Advances every record by dt; true when the fade is over.
    bool UpdateFades(float dt);

    void FadeOutEnter();
    void FadeOutUpdate(float dt);
    void FadeOutExit();
    void FadeInEnter();
    void FadeInUpdate(float dt);

    StateMachine mStateMachine;
    std::string mNextScene;
    std::vector<LayerFadeData> mLayerFades;
    float mTime = 1.5f;
    bool mbIgnoreWorldLayer = false;
    // A LevelCompletedEvent chose the target of the fade-out under way.
    bool mbLevelCompletionPending = false;
};
