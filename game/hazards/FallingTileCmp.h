#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "framework/CoolDown.h"
#include "hazards/MissingParts.h"
#include "world/GameLogicCmp.h"

class BoxColliderCmp;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class Entity;
class RenderableCmp;
struct CollisionEndedEvent;
struct CollisionEvent;
struct CollisionPersistedEvent;
struct CollisionStartedEvent;

// FallingTileCmp: a floor tile that gives way, on an entity with a BoxColliderCmp, a child
// "falling_tile_model" (its RenderableCmp is the visible tile) and optionally a sound emitter knowing
// "fall_sound" and "respawn_sound". A "Block" with a BlockCmp landing on it breaks it at the next update;
// the protagonist's feet touching it turn it red and break it `fallT` seconds later, unless it runs at full
// speed. Breaking ("Fall") makes the collider a ghost, hides the model, spawns
// "falling_platform_particles.arche" and plays "fall_sound". `respawnT` seconds later, once no "Block",
// "Feet" or "Player" touches it any more (destroyed touchers no longer count), a respawnable tile comes
// back where it was, in its first colour ("Respawn"); another stays broken and a checkpoint records it
// under "falling_tile" as {"destroy": true}, so that loading that checkpoint removes it. JSON and
// properties: "fallT", "respawnT", "respawnable". Gameplay bucket; main thread only.
class FallingTileCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    FallingTileCmp() : GameLogicCmp(Gameplay) {}
    FallingTileCmp(const FallingTileCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FallingTileCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    bool isInState(const char* name) const { return machine.isCurrentState(name); }
    // Broken: the collider is a ghost.
    bool isBroken() const;

    float fallT = 0.5f;
    bool respawnable = true;
    float respawnT = 3.0f;
    CoolDown fall_timer;
    CoolDown respawn_timer;
    glm::vec3 start_position{0.0f};
    glm::vec3 initial_colour{0.0f};
    StateMachine machine;
    // What stands on the tile: entities tagged "Block", "Feet" or "Player" whose contact has not ended.
    std::vector<std::weak_ptr<Entity>> contacts;

private:
    void FallEnter();
    void RespawnEnter();
    // Whether the toucher breaks the tile at once; the protagonist below full running speed starts the
    // warning instead.
    bool BreaksAtOnce(const Entity& toucher);
    void CheckStanding(const CollisionEvent& event);
    std::shared_ptr<BoxColliderCmp> Collider();
    std::shared_ptr<RenderableCmp> Model();

    MissingParts mMissing;
};
