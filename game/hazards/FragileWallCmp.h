#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ExplosionEvent;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// FragileWallCmp: a wall that an explosion breaks, unless water keeps it wet. Contacts of its own collider
// and, through an EventForwarderCmp there, of its child "fragile_wall_renderable" tell it when an entity
// whose root is tagged "Water" starts and stops touching it. An explosion within the explosion's effective
// range (the bound included) of a dry, whole wall breaks it: the "particles" archetype is spread over its
// x and z scale (a RectangularParticleSpawnerCmp there), "crack" plays, and the wall and every descendant
// lose their renderable and collider (each where present). A broken wall ignores further explosions. A
// checkpoint records it under "fragile_walls" as true; loading that hides it again, without particles or
// sound. JSON: "particles". Gameplay bucket; main thread only.
class FragileWallCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    FragileWallCmp() : GameLogicCmp(Gameplay) {}
    FragileWallCmp(const FragileWallCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FragileWallCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnExplosion(const ExplosionEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    bool isBroken() const { return broken; }
    bool isInWater() const { return in_water; }

    ResourceWrapper<Archetype> particles;
    bool broken = false;
    bool in_water = false;

private:
    void Hide() const;
};
