/*
 * Counts down on a scale platform before tilting the beam toward it. A contact start from a
 * qualifying block or feet adds a weak entry to on_platform, and on a raised platform it unblocks
 * cool_down. Update advances the count; when it runs out, Update re-blocks it and calls the
 * scale's Tilt. Contact ends and expired entries shrink the list, and an emptied list blocks the
 * count and sets it back to zero.
 */
#include "puzzles/ScalePlatformCmp.h"

#include <algorithm>

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "physics/CollisionEvents.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/BlockCmp.h"
#include "puzzles/ScaleCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ScalePlatformCmp, InteractiveObjectCmp);
GAME_CREATOR(ScalePlatformCmp);

PROPERTIES_BEGIN(ScalePlatformCmp)
GUARDED_PROPERTY("cool_down", cool_down);
PROPERTIES_END

void ScalePlatformCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, "ScalePlatformCmp::Load"))
        return;
    Component::Load(value["Component"]);
    JsonMembers::ReadObject(value, "cool_down", cool_down, "ScalePlatformCmp::Load");
}

Json::Value ScalePlatformCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["cool_down"] = cool_down.Save();
    return value;
}

void ScalePlatformCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->getEventHandler().register_handler(this, &ScalePlatformCmp::OnCollisionStarted);
    owner->getEventHandler().register_handler(this, &ScalePlatformCmp::OnCollisionEnded);
}

bool ScalePlatformCmp::IsRaised() const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> scale = owner ? owner->getParentByTag("Scale") : nullptr;
    if (!scale)
        return false;
    // Compares the platform's own translation with the scale's position expressed in the
    // platform's frame. Without a Scale ancestor the platform counts as lowered.
    const float a = owner->getTransform().getTranlation().y;
    const float b = owner->getWorldPosInLocal(scale->getWorldTransform().getTranlation()).y;
    return a > b;
}

std::size_t ScalePlatformCmp::getOnPlatformCount() const
{
    return static_cast<std::size_t>(std::count_if(
        on_platform.begin(), on_platform.end(), [](const std::weak_ptr<Entity>& e) { return !e.expired(); }));
}

void ScalePlatformCmp::BlockCount()
{
    // Clearing done and elapsed as well as blocking means the next unblock counts the full
    // cool_down.time from zero.
    cool_down.blocked = true;
    cool_down.done = false;
    cool_down.elapsed = 0.0f;
}

void ScalePlatformCmp::DropExpired()
{
    if (on_platform.empty())
        return;
    on_platform.erase(std::remove_if(on_platform.begin(), on_platform.end(),
                                     [](const std::weak_ptr<Entity>& e) { return e.expired(); }),
                      on_platform.end());
    // Nobody left: a destroyed block no longer keeps the count running.
    if (on_platform.empty())
        BlockCount();
}

void ScalePlatformCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    if (other->getTags().hasTag("Block"))
    {
        if (!other->getComponent<BlockCmp>())
            return;
    }
    else if (other->getTags().hasTag("Feet"))
    {
        std::shared_ptr<Entity> player = other->getChildByTag("Player");
        if (!player || !player->getComponent<PowerContainerCmp>())
            return;
    }
    else
        return;
    DropExpired();
    // Each contact start adds one entry, with no duplicate check, so an entity touching through
    // two contacts stays until both have ended.
    on_platform.push_back(other);
    // A contact on a lowered platform is counted but starts nothing. On a raised one it starts the
    // count, and later contacts do not restart a count already running.
    if (IsRaised())
        cool_down.blocked = false;
}

void ScalePlatformCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    auto found = std::find_if(on_platform.begin(), on_platform.end(),
                              [&](const std::weak_ptr<Entity>& e)
                              {
                                  std::shared_ptr<Entity> live = e.lock();
                                  return live && live == other;
                              });
    if (found == on_platform.end())
        return;
    on_platform.erase(found);
    // If the erase empties the list, DropExpired returns early without blocking, so the check
    // below is what blocks the count after the last entry leaves.
    DropExpired();
    if (on_platform.empty())
        BlockCount();
}

void ScalePlatformCmp::Update(float dt)
{
    DropExpired();
    if (cool_down.blocked)
        return;
    if (!cool_down.done)
    {
        cool_down.elapsed += dt;
        // Example: with time 1.5 and dt 0.5, done turns true on the third frame after the unblock;
        // a time of 0 tilts on the first frame.
        cool_down.done = cool_down.elapsed >= cool_down.time;
        if (!cool_down.done)
            return;
    }
    // Blocking before the tilt means each run-out tilts once. Counting again needs a new contact
    // start on a raised platform.
    BlockCount();
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> scale = owner ? owner->getParentByTag("Scale") : nullptr;
    if (std::shared_ptr<ScaleCmp> beam = scale ? scale->getComponent<ScaleCmp>() : nullptr)
        beam->Tilt(owner);
}
