/*
 * Carries the root entities touching the owner's collider along with every translation change of
 * the owner's topmost ancestor. Collision start and end events keep a list of weak references to
 * the contacts; a button's collider is mapped to its parent button. Update takes the difference
 * between the root's translation and last_position and adds it to each live contact. LogicInit
 * seeds last_position; without it, the first difference would be the whole translation.
 */
#include "hazards/MoveContactsCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "framework/GameMath.h"
#include "framework/GameRegistration.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MoveContactsCmp, GameLogicCmp);
GAME_CREATOR(MoveContactsCmp);

namespace
{
constexpr const char* BUTTON_COLLIDER = "reactive_button_collider";
} // namespace

void MoveContactsCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        owner->getEventHandler().register_handler(this, &MoveContactsCmp::OnCollisionStarted);
        owner->getEventHandler().register_handler(this, &MoveContactsCmp::OnCollisionEnded);
    }
}

void MoveContactsCmp::LogicInit()
{
    if (std::shared_ptr<Entity> root = getRootEntity())
        last_position = root->getTransform().getTranlation();
}

void MoveContactsCmp::Update(float)
{
    std::shared_ptr<Entity> root = getRootEntity();
    if (!root)
        return;
    const glm::vec3 position = root->getTransform().getTranlation();
    const glm::vec3 d = position - last_position;
    // last_position advances only when a move is applied, so small steps accumulate until their
    // sum is no longer nearly zero.
    if (Math::IsNearlyZero(d))
        return;
    MoveContacts(d);
    last_position = position;
}

std::shared_ptr<Entity> MoveContactsCmp::getRootEntity() const
{
    std::shared_ptr<Entity> entity = getOwner();
    while (entity)
    {
        std::shared_ptr<Entity> parent = entity->getParent();
        if (!parent)
            break;
        entity = parent;
    }
    return entity;
}

void MoveContactsCmp::MoveContacts(const glm::vec3& d)
{
    // Expired contacts lock to null and are skipped, but they stay in the list.
    for (const std::weak_ptr<Entity>& contact : contacts)
        if (std::shared_ptr<Entity> entity = contact.lock())
            entity->getTransform().getTranlation() += d;
}

std::shared_ptr<Entity> MoveContactsCmp::Carried(const std::shared_ptr<Entity>& other)
{
    if (!other)
        return nullptr;
    if (other->getName() == BUTTON_COLLIDER)
    {
        std::shared_ptr<Entity> button = other->getParent();
        // A collider without a parent yields null and is not carried; the warning appears once per
        // component.
        if (!button && !mWarnedOrphanCollider)
        {
            std::shared_ptr<Entity> owner = getOwner();
            detail::LogWarning("MoveContactsCmp::OnCollisionStarted", "a \"", BUTTON_COLLIDER,
                               "\" without a button touches \"", owner ? owner->getName().c_str() : "",
                               "\"; it is not carried.");
            mWarnedOrphanCollider = true;
        }
        return button;
    }
    return other;
}

void MoveContactsCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> entity = Carried(event.getOtherEntity());
    // The hierarchy's own root moves itself: carrying it too would feed its motion back.
    if (!entity || entity->getParent() || entity == getRootEntity())
        return;
    // An entity already listed is not added again, so repeated start events keep one entry for it.
    for (const std::weak_ptr<Entity>& contact : contacts)
        if (contact.lock() == entity)
            return;
    contacts.push_back(entity);
}

void MoveContactsCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> entity = Carried(event.getOtherEntity());
    if (!entity)
        return;
    // Only the first matching entry is erased; OnCollisionStarted keeps at most one per entity.
    auto found =
        std::find_if(contacts.begin(), contacts.end(),
                     [&entity](const std::weak_ptr<Entity>& contact) { return contact.lock() == entity; });
    if (found != contacts.end())
        contacts.erase(found);
}
