#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "app/Scene.h"
#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Voice;
class SceneChangeEvent;
struct CollisionStartedEvent;

// TeleportCmp: the exit of a level, on an entity with a collider, a child "Teleport_particles" (a particle
// system) and a sound emitter knowing "teleport". When an entity tagged "Feet" or "Player" starts touching
// it, the particles turn into a fast upward stream, "teleport" plays under "volume_interpolator", and
// "time_before_load" seconds later it triggers LevelCompletedEvent naming "next_scene" (the front end saves
// and fades over). It acts on the first such contact only. A scene change stops the sound. JSON:
// "next_scene", "time_before_load", "volume_interpolator"; property "next_scene". Nothing saved. Main thread
// only.
class TeleportCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    TeleportCmp() : GameLogicCmp(Gameplay) {}
    TeleportCmp(const TeleportCmp& other) = default;
    ~TeleportCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TeleportCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnSceneChange(const SceneChangeEvent& event);

    const CoolDown& getLoadTimer() const { return mLoadTimer; }

    float time_before_load = 4.0f;
    ResourceWrapper<Scene> next_scene;
    Interpolator<float> volume_interpolator{true};

private:
    glm::vec3 mParticleVelocity{0.0f, 1.0f, 0.0f};
    CoolDown mLoadTimer;
    Interpolator<glm::vec3> mVelocityInterpolator{false};
    std::weak_ptr<Voice> mTeleportVoice;
    float mVolume = 0.0f;
    bool mTouched = false;
};
