/*
 * Implements EntityReference's link handling and the pending list that lets a scene link its
 * references after its spaces load. Every constructor and the destructor report to
 * EntityReferenceSystem through static calls. These calls do nothing unless an instance exists and
 * is collecting. Moves hand the source's pending place to the destination. LinkReferences then
 * walks the list and resolves each stored file identifier through the caller's map using
 * setEntity.
 */
#include "world/EntityReference.h"

#include <algorithm>
#include <utility>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(EntityReference, "class EntityReference", IBase);
RTTI_DEFINE_SINGLETON_TYPE(detail::EntityReferenceSystem,
                           "class ISingleton<class detail::EntityReferenceSystem>");
RTTI_DEFINE_TYPE(detail::EntityReferenceSystem, "class detail::EntityReferenceSystem",
                 ISingleton<detail::EntityReferenceSystem>);

PROPERTIES_BEGIN(EntityReference)
PROPERTY("entity_id", mEntityID);
PROPERTIES_END

EntityReference::EntityReference()
{
    detail::EntityReferenceSystem::Record(this);
}

EntityReference::EntityReference(const EntityReference& other) : ISerializable(other), IPersistable(other)
{
    // mEntity and mEntityID keep their member defaults on this path, so the copy stays unlinked
    // with id -1.
    if (detail::EntityReferenceSystem::CollectingNow())
    {
        // A copy made while a level loads waits for the level's own identifier.
        detail::EntityReferenceSystem::Record(this);
        return;
    }
    mEntity = other.mEntity;
    mEntityID = other.mEntityID;
}

EntityReference::EntityReference(EntityReference&& other) noexcept
    : ISerializable(other), IPersistable(other), mEntity(std::move(other.mEntity)), mEntityID(other.mEntityID)
{
    // false: a reference that is still being constructed cannot be pending yet, so only the source
    // is searched.
    detail::EntityReferenceSystem::Replace(&other, this, false);
    other.mEntity.reset();
    other.mEntityID = -1;
}

EntityReference& EntityReference::operator=(const EntityReference& other)
{
    mEntity = other.mEntity;
    mEntityID = other.mEntityID;
    return *this;
}

EntityReference& EntityReference::operator=(EntityReference&& other) noexcept
{
    if (this == &other)
        return *this;
    mEntity = std::move(other.mEntity);
    mEntityID = other.mEntityID;
    // true: an assigned-to reference may already be recorded, so both are searched.
    detail::EntityReferenceSystem::Replace(&other, this, true);
    other.mEntity.reset();
    other.mEntityID = -1;
    return *this;
}

EntityReference::~EntityReference()
{
    detail::EntityReferenceSystem::Forget(this);
}

void EntityReference::setEntity(const std::shared_ptr<Entity>& entity)
{
    if (!entity)
    {
        Reset();
        return;
    }
    // The entity's run-time id replaces the file identifier, narrowed to the signed field.
    mEntityID = static_cast<std::int32_t>(entity->getID());
    mEntity = entity;
}

void EntityReference::Reset()
{
    mEntity.reset();
    mEntityID = 0;
}

void EntityReference::Load(const Json::Value& value)
{
    if (!value.isNull())
        TypeSerializer::Load(value, mEntityID);
}

namespace detail
{

bool EntityReferenceSystem::CollectingNow()
{
    // Without an instance, such as before EntitySystem::Initialize or after its Shutdown, no
    // reference is ever recorded.
    return hasInstance() && getInstance().mbCollecting;
}

void EntityReferenceSystem::Record(EntityReference* reference)
{
    if (CollectingNow())
        getInstance().mPending.push_back(reference);
}

void EntityReferenceSystem::Forget(EntityReference* reference)
{
    if (!CollectingNow())
        return;
    PendingList& pending = getInstance().mPending;
    auto last = std::find(pending.rbegin(), pending.rend(), reference);
    if (last == pending.rend())
        return;
    *last = pending.back();
    pending.pop_back();
}

void EntityReferenceSystem::Replace(EntityReference* from, EntityReference* to, bool toMayBePending) noexcept
{
    if (!CollectingNow())
        return;
    // Newest first: a move usually follows the construction it moves from closely.
    PendingList& pending = getInstance().mPending;
    auto fromEntry = std::find(pending.rbegin(), pending.rend(), from);
    auto toEntry = toMayBePending ? std::find(pending.rbegin(), pending.rend(), to) : pending.rend();
    const bool fromPending = fromEntry != pending.rend();
    const bool toPending = toEntry != pending.rend();
    // Example: when a vector grows during loading, it move-constructs each pending element A into
    // new storage B. B takes A's place in the list, and A's later destruction finds nothing to
    // forget.
    if (fromPending && !toPending)
        *fromEntry = to;
    else if (toPending && !fromPending)
        *toEntry = from;
}

void EntityReferenceSystem::StartCollecting()
{
    if (mbCollecting)
        return;
    mbCollecting = true;
    // Clearing drops any entries left over from an earlier load.
    mPending.clear();
}

void EntityReferenceSystem::StopCollecting()
{
    if (!mbCollecting)
        return;
    mbCollecting = false;
    mPending.clear();
}

void EntityReferenceSystem::LinkReferences(const IdentifierMap& identifiers)
{
    // By index: linking creates no references, but the list must stay valid whatever a link does.
    for (std::size_t i = 0; i < mPending.size(); ++i)
    {
        EntityReference& reference = *mPending[i];
        const std::int32_t id = reference.getEntityID();
        // The cast turns -1 into 4294967295, so a reference to none is looked up under that key.
        auto found = identifiers.find(static_cast<std::uint32_t>(id));
        // An expired map entry gives setEntity an empty pointer, which resets the reference to id
        // 0.
        if (found != identifiers.end())
            reference.setEntity(found->second.lock());
        else if (id != -1)
            LogWarning("detail::EntityReferenceSystem::LinkReferences",
                       "Could not link an EntityReference with index #", static_cast<std::uint32_t>(id));
    }
}

} // namespace detail
