#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"

class Entity;

// EntityReference: a component's link to another entity of the level.
//
// Loaded as the file identifier of the target ({"entity_id": N} inside a component's properties, the
// bare integer N through Load); once the scene's spaces are loaded, LinkReferences turns it into a link
// to the entity that had that identifier, and the id becomes the target's run-time id. -1 means none.
//
// While the reference system collects (a scene's spaces are loading), every reference constructed is
// recorded in its pending list, and a copy starts unlinked with id -1 instead of taking its source's
// values: in clones made while a level loads only the level's own overrides count. A move is not a
// clone: it takes link and id, and the moved-to reference takes the source's place in the pending list
// (so a vector of references that grows while loading keeps its ids). A reference destroyed while
// collecting leaves the list. Main thread only.
class EntityReference : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    EntityReference();
    EntityReference(const EntityReference& other);
    // Takes link and id, and the source's place in the pending list; the source is left unlinked, id -1.
    EntityReference(EntityReference&& other) noexcept;
    // Copies link and id; pending membership is unchanged.
    EntityReference& operator=(const EntityReference& other);
    // Takes link and id; when only one of the two is pending, the pending place goes with the value.
    EntityReference& operator=(EntityReference&& other) noexcept;
    ~EntityReference() override;

    // The target, or empty when unlinked or gone.
    std::shared_ptr<Entity> getEntity() const { return mEntity.lock(); }
    // Links to the entity and takes its run-time id; empty resets (id 0).
    void setEntity(const std::shared_ptr<Entity>& entity);
    bool isNull() const { return mEntity.expired(); }
    bool isValid() const { return !isNull(); }
    // Unlinked, id 0.
    void Reset();
    std::int32_t getEntityID() const { return mEntityID; }

    // Non-null: the id becomes the integer; the link is not touched.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(mEntityID); }

private:
    std::weak_ptr<Entity> mEntity;
    std::int32_t mEntityID = -1;
};

namespace detail
{

// Records the entity references made while a scene's spaces load and links them afterwards.
// Created by EntitySystem::Initialize, destroyed by its Shutdown. The scene brackets the loading of its
// spaces: StartCollecting, load, LinkReferences with the map from file identifier to entity, then
// StopCollecting; only then are the entities started. Holds the pending references without owning them.
class EntityReferenceSystem : public ISingleton<EntityReferenceSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using IdentifierMap =
        std::unordered_map<std::uint32_t, std::weak_ptr<Entity>, std::hash<std::uint32_t>,
                           std::equal_to<std::uint32_t>,
                           Memory::SizeAllocator<std::pair<const std::uint32_t, std::weak_ptr<Entity>>>>;
    using PendingList = std::vector<EntityReference*, Memory::SizeAllocator<EntityReference*>>;

    // Collecting with an empty pending list; nothing changes when already collecting.
    void StartCollecting();
    // Links every pending reference whose id is in the map (an expired entry resets it); an id that is
    // neither in the map nor -1 is logged and stays unlinked.
    void LinkReferences(const IdentifierMap& identifiers);
    // Not collecting, pending emptied.
    void StopCollecting();
    bool isCollecting() const { return mbCollecting; }
    const PendingList& getPending() const { return mPending; }

    // Called by EntityReference's constructors and destructor.
    static void Record(EntityReference* reference);
    static void Forget(EntityReference* reference);
    // A move from `from` into `to`: the pending place goes with the value. `to` takes the place of a
    // pending `from`; when `to` may already be pending (an assignment) and only it is, `from` takes its
    // place; both pending or neither: nothing changes.
    static void Replace(EntityReference* from, EntityReference* to, bool toMayBePending) noexcept;
    static bool CollectingNow();

private:
    bool mbCollecting = false;
    PendingList mPending;
};

} // namespace detail
