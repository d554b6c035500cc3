#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

struct CollisionStartedEvent;

// EnemyKillerCmp: a strip that kills enemies crossing it. When an entity tagged "Enemy" starts touching the
// collider on its entity, the topmost ancestor of that entity (a tagged collider child counts for its whole
// enemy) is killed through its enemy behaviour's Kill (a turret's; a spear's once spears exist). Entities
// without an enemy behaviour at their root, persisting and ending contacts are ignored. No members, no
// JSON, nothing saved. Gameplay bucket; main thread only.
class EnemyKillerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    EnemyKillerCmp() : GameLogicCmp(Gameplay) {}
    EnemyKillerCmp(const EnemyKillerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "EnemyKillerCmp"; }

    void InternalInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
};
