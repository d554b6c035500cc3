#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class ReactiveButtonStateChangeEvent;

// EnemySpawnerCmp: brings enemies into the level when the puzzle network activates it. A true
// ReactiveButtonStateChangeEvent (sent to its entity or triggered globally) instantiates `enemy_arche` at
// the translation of the spawner's local transform and watches the new enemy (an earlier one is dropped,
// not destroyed); a false one does nothing. A watched turret (ShooterEnemyBehaviorCmp) found dead starts
// `respawn_cooldown`; once it is done the dead body is destroyed and a fresh turret instantiated at the
// spawner. Other enemies (spears) are never replaced; a blocked cool-down never completes. The enemy is
// held weakly: the space owns it. JSON: "enemy_arche" (an archetype name), "respawn_cooldown" ({"time",
// "blocked"}); property "enemy_arche". Nothing is saved at checkpoints. Enemies' bucket; main thread only.
class EnemySpawnerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    EnemySpawnerCmp() : GameLogicCmp(Enemies) {}
    EnemySpawnerCmp(const EnemySpawnerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "EnemySpawnerCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnSignal(const ReactiveButtonStateChangeEvent& event);

    // The enemy spawned last, while it exists.
    std::shared_ptr<Entity> getSpawnedEnemy() const { return mSpawned.lock(); }

    ResourceWrapper<Archetype> enemy_arche;
    CoolDown respawn_cooldown;

private:
    void SpawnEnemy();

    std::weak_ptr<Entity> mSpawned;
};
