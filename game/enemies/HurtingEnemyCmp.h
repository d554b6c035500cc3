#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/EnemyCmp.h"

struct CollisionStartedEvent;

// HurtingEnemyCmp: an enemy that takes `damage` health from an entity tagged "Player" (through that
// entity's own PlayerHealthCmp) on every contact that starts; a contact that persists does not hurt again.
// JSON and property: "damage" (int, 1). No checkpoint calls. Main thread only.
class HurtingEnemyCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    HurtingEnemyCmp() = default;
    HurtingEnemyCmp(const HurtingEnemyCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "HurtingEnemyCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;

    void OnCollisionStarted(const CollisionStartedEvent& event);

    int damage = 1;
};
