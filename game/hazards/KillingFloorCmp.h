#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "hazards/MissingParts.h"
#include "world/GameLogicCmp.h"

struct CollisionPersistedEvent;
struct CollisionStartedEvent;

// KillingFloorCmp: a deadly surface (lava), on an entity with a collider. An entity starting to touch it
// is destroyed when it carries one of `tags_to_kill` (once, whatever how many it carries); one tagged
// "Enemy" has its root sent EnemyKillRequestEvent, which its enemy behaviour answers by dying. The
// protagonist's feet ("Feet", with the health on their descendant "body") die on the fourth persisted
// frame of a contact (damage 1000, once per contact; a new contact counts afresh). A child "particles"
// with a RectangularParticleSpawnerCmp is spread over the floor's x and z scale at LogicInit. JSON:
// "tags_to_kill" (strings). Nothing saved. Gameplay bucket; main thread only.
class KillingFloorCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // Persisted feet contacts that pass before the protagonist dies.
    static constexpr int GRACE_FRAMES = 3;
    static constexpr int DEADLY_DAMAGE = 1000;

    KillingFloorCmp() : GameLogicCmp(Gameplay) {}
    KillingFloorCmp(const KillingFloorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "KillingFloorCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);

    int grace_frames = GRACE_FRAMES;
    int feet_contact_count = 0;
    std::vector<std::string> tags_to_kill;

private:
    MissingParts mMissing;
};
