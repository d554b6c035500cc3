#pragma once

#include <memory>
#include <vector>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"
#include "world/EntityReference.h"

class Entity;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// MovingWallKiller: the danger volume between moving walls, on the entity whose collider is that volume.
// It follows which of the listed walls touch the volume and whether an entity tagged "Player" does; in the
// contact change at which the player is inside and every listed wall touches (an empty list counts as
// all), the player's PlayerHealthCmp takes 1000 damage. A plain component: no update, only contact events.
// References that resolve to no entity when it starts are dropped with a warning naming how many. The
// one setting, "objects_to_collide_with" (entity references), comes through a property override alone.
// No checkpoint state. Main thread only.
class MovingWallKiller : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    MovingWallKiller() = default;
    MovingWallKiller(const MovingWallKiller& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MovingWallKiller"; }

    void InternalInit() override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    // Records a contact change with `other` and kills when everything touches.
    void UpdateContact(const std::shared_ptr<Entity>& other, bool touching);
    void CheckKill() const;

    std::vector<EntityReference> objects_to_collide_with;
    std::vector<bool> contacts;
    bool player_touching = false;
    std::weak_ptr<Entity> player;
};
