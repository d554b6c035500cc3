#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class Entity;
class RenderableCmp;
class Voice;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ReactiveButtonStateChangeEvent;

// CinematicWaterMoveCmp: drains (or raises) the scene's first top-level "water" (else the first "water" at
// any depth, for a pool under its sound node) on an activation signal:
// its local height goes to "height_to_go" in "time_to_go" seconds (cosine easing) while its child
// "Fog_1_Particles" keeps its world position and "water_down" swells to "max_volume" and fades. On arrival
// the surface ("water_renderable") hides, the voice stops and the nearest ancestor of the water tagged
// "NodeWithSoundEmitter" gets one FadeOutEvent(1.0). Checkpoints taken after the move keep
// {"water_visible": false, "water_height": y} under "water_state_data"; a load hides the water at that
// height without replaying the move. The move runs once: a signal after its end does nothing. A missing
// water, fog or surface is logged once by name. Properties
// and document: "height_to_go", "time_to_go", "volume_interp", "max_volume". Gameplay bucket (2). Main
// thread only.
class CinematicWaterMoveCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    CinematicWaterMoveCmp() : GameLogicCmp(Gameplay) {}
    CinematicWaterMoveCmp(const CinematicWaterMoveCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CinematicWaterMoveCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    std::shared_ptr<Entity> getWater() const { return water_entity.lock(); }
    std::shared_ptr<RenderableCmp> GetWaterRenderable() const;
    bool isMoving() const { return height_interp.active; }

    float height_to_go = 0.0f;
    float time_to_go = 0.0f;
    MultiInterpolator<float> volume_interp{true};
    float max_volume = 1.0f;

private:
    std::weak_ptr<Entity> water_entity;
    float current_volume = 0.0f;
    Interpolator<float> height_interp{true};
    float current_height = 0.0f;
    std::weak_ptr<Voice> water_voice;
    glm::vec3 fog_position{0.0f};
    // The move has ended (or a checkpoint restored its end): later signals are ignored.
    bool mArrived = false;
};
