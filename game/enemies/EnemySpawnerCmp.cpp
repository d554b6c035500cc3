/*
 * On a true puzzle signal, spawns an archetype at the spawner. In Update, it replaces a watched
 * enemy that has a ShooterEnemyBehaviorCmp once that enemy is dead and the respawn cool-down has
 * run.
 */
#include "enemies/EnemySpawnerCmp.h"

#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(EnemySpawnerCmp, GameLogicCmp);
GAME_CREATOR(EnemySpawnerCmp);

PROPERTIES_BEGIN(EnemySpawnerCmp)
GUARDED_PROPERTY("enemy_arche", enemy_arche);
PROPERTIES_END

void EnemySpawnerCmp::Load(const Json::Value& value)
{
    const char* place = "EnemySpawnerCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadName(value, "enemy_arche", enemy_arche, place);
    JsonMembers::ReadObject(value, "respawn_cooldown", respawn_cooldown, place);
}

void EnemySpawnerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &EnemySpawnerCmp::OnSignal);
}

void EnemySpawnerCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    if (event.getState())
        SpawnEnemy();
}

void EnemySpawnerCmp::Update(float dt)
{
    std::shared_ptr<Entity> enemy = mSpawned.lock();
    if (!enemy)
        return;
    std::shared_ptr<ShooterEnemyBehaviorCmp> shooter = enemy->getComponent<ShooterEnemyBehaviorCmp>();
    // Stops here for an enemy without a shooter behaviour or one still alive. The cool-down
    // therefore only advances while a dead shooter waits.
    if (!shooter || shooter->isAlive())
        return;
    // The done check comes before Update, so the replacement happens on the frame after the
    // cool-down completes. Reset then rearms it for the next death.
    if (!respawn_cooldown.blocked && respawn_cooldown.done)
    {
        // The dead body is destroyed before its replacement spawns; afterwards mSpawned refers to
        // the new enemy.
        enemy->Destroy();
        SpawnEnemy();
        respawn_cooldown.Reset();
        return;
    }
    respawn_cooldown.Update(dt);
}

void EnemySpawnerCmp::SpawnEnemy()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (!space)
        return;
    // An archetype the space does not know is warned by the space and leaves nothing to watch.
    mSpawned = space->InstantiateArchetype(enemy_arche, owner->getTransform().getTranlation());
}
