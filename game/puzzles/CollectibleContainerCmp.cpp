/*
 * Keeps the player's collectible count. AddCollectible and TakeCollectibles change it and announce
 * it with CollectibleFeedbackEvent. The global checkpoint events save it as "coll_num" and restore
 * it. LogicInit spawns a firefly entity, and Update moves it to the owner's world position each
 * frame. The fireflies are held through a weak pointer, so if they are destroyed the following
 * simply stops.
 */
#include "puzzles/CollectibleContainerCmp.h"

#include <utility>

#include <json/value.h>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CollectibleContainerCmp, GameLogicCmp);
GAME_CREATOR(CollectibleContainerCmp);

namespace
{
// The count is written and read under this category, which is separate from the category the
// pick-ups use for their own entries.
constexpr const char* CHECKPOINT_CATEGORY = "collectibles_taken";
}

void CollectibleContainerCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &CollectibleContainerCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &CollectibleContainerCmp::OnCheckpointLoad);
}

// The owner must be in a space. Without one, no fireflies are made and no warning is logged.
void CollectibleContainerCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (!space)
        return;
    mFireflies =
        space->InstantiateArchetype("Velumar_Fireflyes.arche", owner->getWorldTransform().getTranlation());
    if (mFireflies.expired())
        detail::LogWarning("CollectibleContainerCmp::LogicInit",
                           "\"Velumar_Fireflyes.arche\" could not be made; the container has no fireflies.");
}

// Each frame, the owner's world translation is written into the fireflies' own translation. Once
// the fireflies expire, nothing is done.
void CollectibleContainerCmp::Update(float)
{
    std::shared_ptr<Entity> fireflies = mFireflies.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (fireflies && owner)
        fireflies->getTransform().getTranlation() = owner->getWorldTransform().getTranlation();
}

void CollectibleContainerCmp::AddCollectible()
{
    ++count;
    Messaging::trigger_event(CollectibleFeedbackEvent(count, true));
}

// A spend larger than the count changes nothing and sends no event. For example, with a count of
// 5, n = 7 gives −2 and returns, while n = 5 leaves 0. The event carries the count from before the
// spend, with the flag false.
void CollectibleContainerCmp::TakeCollectibles(int n)
{
    if (count - n < 0)
        return;
    Messaging::trigger_event(CollectibleFeedbackEvent(count, false));
    count -= n;
}

// The count is written at every checkpoint, zero included, so a load restores exactly that value.
void CollectibleContainerCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Json::Value entry(Json::objectValue);
    entry["coll_num"] = count;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

// A missing entry keeps the current count. A non-object entry, a "coll_num" that fails to read, or
// a negative value also keeps it, and the first and last of these warn. A restore triggers no
// CollectibleFeedbackEvent.
void CollectibleContainerCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (entry.isNull())
        return;
    if (!entry.isObject())
    {
        detail::LogWarning("CollectibleContainerCmp::OnCheckpointLoad", "The \"", CHECKPOINT_CATEGORY,
                           "\" entry must be an object; the count is left at ", count, ".");
        return;
    }
    int restored = count;
    if (JsonMembers::Read(entry, "coll_num", restored, "CollectibleContainerCmp::OnCheckpointLoad"))
    {
        if (restored < 0)
            detail::LogWarning("CollectibleContainerCmp::OnCheckpointLoad", "\"coll_num\" ", restored,
                               " is negative; the count is left at ", count, ".");
        else
            count = restored;
    }
}
