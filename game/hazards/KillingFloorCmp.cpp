/*
 * Kills what touches the owner's collider. When a contact starts, entities with a listed tag are
 * destroyed, an "Enemy" root is asked to die, and the feet counter restarts. Each persisted "Feet"
 * contact advances the counter. When the counter reaches grace_frames, DEADLY_DAMAGE goes to the
 * health on their "body" child.
 */
#include "hazards/KillingFloorCmp.h"

#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/GameRegistration.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "hazards/HazardParticles.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(KillingFloorCmp, GameLogicCmp);
GAME_CREATOR(KillingFloorCmp);

void KillingFloorCmp::Load(const Json::Value& value)
{
    const char* place = "KillingFloorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // An absent "tags_to_kill" leaves the list unchanged. A non-array is reported and ignored as a
    // whole, while a non-string element is skipped on its own.
    const Json::Value& tags = value["tags_to_kill"];
    if (tags.isNull())
        return;
    if (!tags.isArray())
    {
        detail::LogWarning(place, "\"tags_to_kill\" must be an array of strings; it is ignored",
                           detail::LoadPlace("tags_to_kill"), ".");
        return;
    }
    for (const Json::Value& tag : tags)
    {
        if (tag.isString())
            tags_to_kill.emplace_back(tag.asString());
        else
            detail::LogWarning(place, "\"tags_to_kill\" holds something other than a string; it is skipped",
                               detail::LoadPlace("tags_to_kill"), ".");
    }
}

void KillingFloorCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->getEventHandler().register_handler(this, &KillingFloorCmp::OnCollisionStarted);
    owner->getEventHandler().register_handler(this, &KillingFloorCmp::OnCollisionPersisted);
}

void KillingFloorCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        HazardParticles::Spread(owner->getChild("particles"), owner->getTransform().getScale(), false);
}

void KillingFloorCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    const EntityTag& tags = other->getTags();
    // The break stops at the first matching tag, so an entity carrying several listed tags is
    // destroyed once.
    for (const std::string& tag : tags_to_kill)
        if (tags.hasTag(tag.c_str()))
        {
            other->Destroy();
            break;
        }
    if (tags.hasTag("Enemy"))
        if (std::shared_ptr<Entity> root = other->getRootParent())
            root->HandleEvent(EnemyKillRequestEvent());
    if (tags.hasTag("Feet"))
        feet_contact_count = 0;
}

void KillingFloorCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Feet"))
        return;
    std::shared_ptr<Entity> body = other->getChild("body");
    std::shared_ptr<PlayerHealthCmp> health = body ? body->getComponent<PlayerHealthCmp>() : nullptr;
    // A missing body or health is logged once per part name, and the contact then does no damage.
    if (!health)
    {
        mMissing.Warn("KillingFloorCmp", other.get(), "descendant \"body\" with a PlayerHealthCmp",
                      "the floor does not hurt it.");
        return;
    }
    // Damage fires only when the counter equals grace_frames. With 3, the persisted frames count
    // 0, 1, 2, 3, so the fourth kills. Later frames pass 3 and never match again until a new Feet
    // contact resets the counter to 0.
    if (feet_contact_count == grace_frames)
        health->Damage(-1.0f, DEADLY_DAMAGE);
    ++feet_contact_count;
}
