/*
 * Decides whether a body is standing on something by watching the persisting contacts of its own
 * entity. Contacts reported during a collision pass set a touched flag, and a slope or stairs
 * contact also sets grounded at once. The next pass start turns touched into grounded and resets
 * the grace timer. A pass start without contact clears grounded only once that timer is done, so
 * brief gaps in contact keep the body grounded. Update advances the timer between passes.
 */
#include "player/GroundedCheckerCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(GroundedCheckerCmp, GameLogicCmp);
GAME_CREATOR(GroundedCheckerCmp);

void GroundedCheckerCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &GroundedCheckerCmp::OnCollisionPersisted);
    handler.register_global_handler(this, &GroundedCheckerCmp::OnPreCollisionUpdate);
}

void GroundedCheckerCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> parent = owner ? owner->getParent() : nullptr;
    if (!parent)
        return;
    const char* group = nullptr;
    // Only these two parent names give the collider a group; any other parent leaves the
    // collider's group as loaded.
    if (parent->getName() == "Minion_feet")
        group = "Minion";
    else if (parent->getName() == "block")
        group = "Block_GroundChecker";
    if (group == nullptr)
        return;
    std::shared_ptr<CollisionCmp> collider = owner->getComponent<CollisionCmp>();
    if (!collider)
    {
        detail::LogWarning("GroundedCheckerCmp::LogicInit", "\"", owner->getName(),
                           "\" has no collider to put in the group \"", group, "\".");
        return;
    }
    collider->setCollGroup(group);
}

void GroundedCheckerCmp::Load(const Json::Value& value)
{
    // A non-object document is ignored; without "threshold_timer" the timer is left as it was.
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    if (!value["threshold_timer"].isNull())
        mGraceTimer.Load(value["threshold_timer"]);
}

void GroundedCheckerCmp::Update(float dt)
{
    mGraceTimer.Update(dt);
}

void GroundedCheckerCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    if (event.isOtherGhost())
        return;
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // A "Slope" or "Stairs" contact grounds the body within the pass. Any other contact only marks
    // touched, and only when its normal's y exceeds 0.3, so walls do not count.
    if (other && (other->getTags().hasTag("Slope") || other->getTags().hasTag("Stairs")))
    {
        mbGrounded = true;
        mbTouched = true;
        mbOnSlopeOrStairs = true;
    }
    else if (event.getNormal().y > 0.3f)
        mbTouched = true;
}

void GroundedCheckerCmp::OnPreCollisionUpdate(const PreCollisionUpdateEvent&)
{
    // After a pass with contact the body is grounded, the timer restarts and is held blocked until
    // a pass without contact unblocks it. The slope flag is cleared at each pass start in both
    // branches, so it reads true only after a pass whose contacts included a slope or stairs.
    if (mbTouched)
    {
        mbGrounded = true;
        mbTouched = false;
        mbOnSlopeOrStairs = false;
        mGraceTimer.Reset();
        mGraceTimer.blocked = true;
        return;
    }
    mGraceTimer.blocked = false;
    if (mGraceTimer.done)
        mbGrounded = false;
    mbTouched = false;
    mbOnSlopeOrStairs = false;
}
