#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "hazards/MissingParts.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ExplosionEvent;
struct CollisionStartedEvent;

// FragileFloorCmp: scenery that breaks under a heavy block or in an explosion, on an entity with a
// RenderableCmp, a collider and optionally a sound emitter knowing "crack". A heavy block ("Block" with a
// heavy BlockCmp) starting to touch it, or an explosion within the explosion's effective range of it (the
// bound included), breaks it once: the "particles" archetype fills its extent (a
// RectangularParticleSpawnerCmp there is stretched over its scale), "crack" plays, the renderable is hidden
// and the collider switched off. A checkpoint records a broken floor under "fragile_floor" as
// {"is_broken": true}; loading it removes the floor. JSON: "particles". Gameplay bucket; main thread only.
class FragileFloorCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    FragileFloorCmp() : GameLogicCmp(Gameplay) {}
    FragileFloorCmp(const FragileFloorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FragileFloorCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnExplosion(const ExplosionEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    void Break();
    bool isBroken() const { return broken; }

    bool broken = false;
    ResourceWrapper<Archetype> particles;

private:
    MissingParts mMissing;
};
