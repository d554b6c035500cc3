/*
 * Kills the player caught between walls. Collision start and end events on the owner's collider
 * update one flag per listed wall and one player flag. After each change, CheckKill deals the
 * damage if the player and every remaining wall are touching at the same moment. InternalInit must
 * run first, since it registers the handlers and sizes contacts to match the cleaned wall list;
 * from then on the two vectors stay aligned index for index.
 */
#include "hazards/MovingWallKiller.h"

#include <algorithm>

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MovingWallKiller, Component);
GAME_CREATOR(MovingWallKiller);

PROPERTIES_BEGIN(MovingWallKiller)
GUARDED_PROPERTY("objects_to_collide_with", objects_to_collide_with);
PROPERTIES_END

namespace
{
constexpr int CRUSH_DAMAGE = 1000;
constexpr float NATURAL_DEATH = -1.0f;
} // namespace

void MovingWallKiller::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &MovingWallKiller::OnCollisionStarted);
    handler.register_handler(this, &MovingWallKiller::OnCollisionEnded);

    // Null references are removed before contacts is sized, so a wall naming no entity cannot
    // leave a bit stuck at false. For example, three listed walls with one null give dropped = 1
    // and two contact bits.
    const std::size_t listed = objects_to_collide_with.size();
    objects_to_collide_with.erase(std::remove_if(objects_to_collide_with.begin(),
                                                 objects_to_collide_with.end(),
                                                 [](const EntityReference& wall) { return wall.isNull(); }),
                                  objects_to_collide_with.end());
    if (const std::size_t dropped = listed - objects_to_collide_with.size())
        detail::LogWarning("MovingWallKiller::InternalInit", "the killer volume \"", owner->getName().c_str(),
                           "\" drops ", dropped, " of its ", listed,
                           " walls, which name no entity; it waits for the others only.");
    contacts.resize(objects_to_collide_with.size(), false);
}

void MovingWallKiller::OnCollisionStarted(const CollisionStartedEvent& event)
{
    UpdateContact(event.getOtherEntity(), true);
}

void MovingWallKiller::OnCollisionEnded(const CollisionEndedEvent& event)
{
    UpdateContact(event.getOtherEntity(), false);
}

void MovingWallKiller::UpdateContact(const std::shared_ptr<Entity>& other, bool touching)
{
    // The player test comes first, so an entity tagged "Player" is never counted as a wall even if
    // it is also listed. The weak player pointer is cleared when the player's contact ends.
    const bool isPlayer = other && other->getTags().hasTag("Player");
    if (isPlayer)
    {
        player_touching = touching;
        player = touching ? other : std::shared_ptr<Entity>();
    }
    // A wall destroyed while touching loses its bit at any contact change, the player's included: a wall
    // that is gone crushes nobody.
    for (std::size_t i = 0; i < objects_to_collide_with.size(); ++i)
    {
        std::shared_ptr<Entity> wall = objects_to_collide_with[i].getEntity();
        if (!wall)
            contacts[i] = false;
        else if (!isPlayer && wall == other)
            contacts[i] = touching;
    }
    CheckKill();
}

void MovingWallKiller::CheckKill() const
{
    // An empty contacts vector contains no false, so with no walls the player's touch alone kills.
    // This runs after every change, so the last wall's arrival kills a player already inside, just
    // as the player's arrival does.
    if (!player_touching || std::find(contacts.begin(), contacts.end(), false) != contacts.end())
        return;
    std::shared_ptr<Entity> victim = player.lock();
    if (std::shared_ptr<PlayerHealthCmp> health = victim ? victim->getComponent<PlayerHealthCmp>() : nullptr)
        health->Damage(NATURAL_DEATH, CRUSH_DAMAGE);
}
