// Entity references and run-time ids: registration, collecting, linking, copies while collecting, and
// references to destroyed entities.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestHarness.h"
#include "support/SpaceTestAccess.h"
#include "world/Space.h"

// The fixture adds nothing to EntityWorldTest; the tests reach the entity registry through
// Entities() and the reference system through References().
class EntityReferenceTest : public EntityWorldTest
{
};

TEST_F(EntityReferenceTest, RegisterHandsOutConsecutiveIdsOnce)
{
    std::shared_ptr<Entity> a = Named("a");
    std::shared_ptr<Entity> b = Named("b");
    Entities().RegisterEntity(a);
    // A second registration of the same entity is ignored, so b still gets 2 rather than 3 and the
    // count stays at 2.
    Entities().RegisterEntity(a);
    Entities().RegisterEntity(b);
    EXPECT_EQ(a->getID(), 1u);
    EXPECT_EQ(b->getID(), 2u);
    EXPECT_EQ(Entities().getEntityNum(), 2u);
    EXPECT_EQ(Entities().getEntityByID(2), b);
    EXPECT_FALSE(Entities().getEntityByID(3));

    Entities().UnregisterEntity(a);
    EXPECT_FALSE(Entities().getEntityByID(1));
    // Slot 1 stays empty after a is unregistered, and c takes the next counter value, 3, instead
    // of refilling 1.
    Entities().RegisterEntity(Named("c"));
    EXPECT_EQ(Entities().getCounter(), 3u); // ids are never reused
}

TEST_F(EntityReferenceTest, ReferenceOperations)
{
    std::shared_ptr<Entity> target = Named("t");
    Entities().RegisterEntity(target);
    EntityReference reference;
    // A default reference reads -1, while one set to nullptr reads 0, so the two null states
    // differ only by id.
    EXPECT_EQ(reference.getEntityID(), -1);
    EXPECT_TRUE(reference.isNull());

    reference.setEntity(target);
    EXPECT_EQ(reference.getEntity(), target);
    EXPECT_EQ(reference.getEntityID(), 1);
    EXPECT_TRUE(reference.isValid());
    // Save writes the linked entity's run-time id as a plain JSON integer, here 1.
    EXPECT_EQ(reference.Save(), Json::Value(1));

    EntityReference copy(reference);
    EXPECT_EQ(copy.getEntity(), target); // not collecting: a plain copy

    reference.setEntity(nullptr);
    EXPECT_TRUE(reference.isNull());
    EXPECT_EQ(reference.getEntityID(), 0);

    // Load replaces only the stored id and keeps the linked entity, so the id (12) and the entity
    // (run-time id 1) can disagree afterwards.
    copy.Load(Json::Value(12));
    EXPECT_EQ(copy.getEntityID(), 12);
    EXPECT_EQ(copy.getEntity(), target); // Load keeps the link
    // Null JSON leaves the id at 12.
    copy.Load(Json::Value());
    EXPECT_EQ(copy.getEntityID(), 12);
    // Reset unlinks and sets id 0, the same state that setEntity(nullptr) gives.
    copy.Reset();
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(copy.getEntityID(), 0);
}

TEST_F(EntityReferenceTest, LinkReferencesResolvesFileIdentifiers)
{
    std::shared_ptr<Entity> target = Named("target");
    Entities().RegisterEntity(Named("other"));
    Entities().RegisterEntity(target); // run-time id 2
    std::shared_ptr<Entity> gone = Named("gone");

    detail::EntityReferenceSystem::IdentifierMap identifiers;
    identifiers[7] = target;
    identifiers[9] = gone;
    // Resetting the only other owner expires the entry for 9, so that case expects a silent,
    // unlinked reference with id 0.
    gone.reset();

    struct Case
    {
        int fileId;
        int linkedId;
        bool linked;
        const char* warning; // null: no warning
    };
    // Traced: 7 becomes the target's run-time id 2; expired 9 becomes 0 without a warning; -1
    // stays as it is without a warning; unknown 12 keeps its file id and warns; -5 keeps -5, but
    // the warning prints it as an unsigned 32-bit number, 2^32 - 5 = 4294967291.
    const Case cases[] = {
        {7, 2, true, nullptr},
        {9, 0, false, nullptr},
        {-1, -1, false, nullptr},
        {12, 12, false,
         "WARNING detail::EntityReferenceSystem::LinkReferences: Could not link an "
         "EntityReference with index #12\n"},
        {-5, -5, false,
         "WARNING detail::EntityReferenceSystem::LinkReferences: Could not link an "
         "EntityReference with index #4294967291\n"},
    };
    for (const Case& c : cases)
    {
        References().StartCollecting();
        EntityReference reference;
        reference.Load(Json::Value(c.fileId));
        // Capture starts after Load, so only the output of LinkReferences is compared.
        ConsoleCapture log;
        References().LinkReferences(identifiers);
        // Stopping after each case empties the pending list, so each pass links only its own
        // reference.
        References().StopCollecting();
        EXPECT_EQ(log.Take(), c.warning ? std::string(c.warning) : std::string()) << c.fileId;
        EXPECT_EQ(reference.getEntityID(), c.linkedId) << c.fileId;
        EXPECT_EQ(reference.isValid(), c.linked) << c.fileId;
    }
}

TEST_F(EntityReferenceTest, CollectingRecordsLiveReferencesOnly)
{
    References().StartCollecting();
    EntityReference kept;
    kept.Load(Json::Value(12));
    {
        EntityReference dropped;
        // dropped is destroyed before linking, so its pending entry has to go; otherwise linking
        // would reach a dead object and warn about #13.
        dropped.Load(Json::Value(13));
    }
    // Copies made while collecting wait for the level's own ids.
    EntityReference copy(kept);
    EXPECT_EQ(copy.getEntityID(), -1);
    // Two are pending: kept and the copy, which registers itself. The destroyed reference is not
    // counted.
    EXPECT_EQ(References().getPending().size(), 2u);

    // Vector growth moves references; the pending list must follow the live ones, never the old slots.
    std::vector<EntityReference, Memory::SizeAllocator<EntityReference>> many;
    for (int i = 0; i < 40; ++i)
    {
        many.emplace_back();
        many.back().Load(Json::Value(100 + i));
    }
    EXPECT_EQ(References().getPending().size(), 2u + many.size());
    for (EntityReference* pending : References().getPending())
    {
        // A pointer into a freed buffer from an earlier reallocation would fail this range check.
        const bool live = pending == &kept || pending == &copy ||
                          (pending >= many.data() && pending < many.data() + many.size());
        EXPECT_TRUE(live);
    }

    ConsoleCapture log;
    // Linking with an empty map warns once for each pending file id. #12 from kept appears, but
    // #13 from the destroyed reference does not.
    References().LinkReferences({});
    const std::string text = log.Take();
    EXPECT_NE(text.find("#12\n"), std::string::npos);
    EXPECT_EQ(text.find("#13\n"), std::string::npos);

    References().StartCollecting(); // already collecting: the list stays
    EXPECT_EQ(References().getPending().size(), 2u + many.size());
    // StopCollecting ends collecting and empties the pending list.
    References().StopCollecting();
    EXPECT_TRUE(References().getPending().empty());
    EXPECT_FALSE(References().isCollecting());

    EntityReference after(kept); // not collecting any more: a plain copy
    EXPECT_EQ(after.getEntityID(), 12);
}

TEST_F(EntityReferenceTest, MovesWhileCollectingKeepIdsAndLink)
{
    std::vector<std::shared_ptr<Entity>> targets;
    detail::EntityReferenceSystem::IdentifierMap identifiers;
    for (int i = 0; i < 6; ++i)
    {
        targets.push_back(Named("target"));
        Entities().RegisterEntity(targets.back());
        identifiers[static_cast<std::uint32_t>(100 + i)] = targets.back();
    }

    EntityReference before; // made before loading: holds a run-time id, never linked by file id
    before.setEntity(targets[0]);

    References().StartCollecting();
    // Growth without reserve moves the first references several times.
    std::vector<EntityReference> loaded;
    for (int i = 0; i < 5; ++i)
    {
        loaded.emplace_back();
        loaded.back().Load(Json::Value(100 + i));
    }
    std::vector<int> ids;
    for (const EntityReference& reference : loaded)
        ids.push_back(reference.getEntityID());
    // Even after several moves caused by reallocation, each reference keeps its loaded file id in
    // order.
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104}));

    // A pending value assigned into a reference that is not pending takes its pending place along.
    EntityReference late;
    late.Load(Json::Value(105));
    // moved is built from a reference that is not pending, so at first it holds targets[0]'s
    // run-time id and has no pending slot.
    EntityReference moved(std::move(before));
    moved = std::move(late);
    EXPECT_EQ(moved.getEntityID(), 105);
    EXPECT_EQ(late.getEntityID(), -1);
    // Six are pending: the five loaded references plus moved. late gave up its slot.
    EXPECT_EQ(References().getPending().size(), 6u);

    ConsoleCapture log;
    References().LinkReferences(identifiers);
    References().StopCollecting();
    // All file ids from 100 to 105 are in the map, so linking prints nothing.
    EXPECT_EQ(log.Take(), "");
    for (std::size_t i = 0; i < loaded.size(); ++i)
    {
        EXPECT_EQ(loaded[i].getEntity(), targets[i]) << i;
        // Linking switches each id from the file id to the entity's run-time id.
        EXPECT_EQ(loaded[i].getEntityID(), static_cast<int>(targets[i]->getID())) << i;
    }
    EXPECT_EQ(moved.getEntity(), targets[5]);
}

TEST_F(EntityReferenceTest, ReferenceToDestroyedEntityReadsNull)
{
    auto space = Memory::MakeShared<Space>();
    std::shared_ptr<Entity> target = space->InstantiateArchetype("probe.arche");
    ASSERT_TRUE(target);
    const std::uint32_t id = target->getID();
    EntityReference reference;
    reference.setEntity(target);
    target.reset();

    // Destroy only queues the entity, so the reference still reads valid until the end of the
    // frame.
    reference.getEntity()->Destroy();
    EXPECT_TRUE(reference.isValid()); // until the end of the frame
    // Clearing the destroyed entities removes the entity from the registry. The reference then
    // reads null without being told.
    SpaceTestAccess::ClearDestroyedEntities(*space);
    EXPECT_TRUE(reference.isNull());
    EXPECT_FALSE(reference.getEntity());
    EXPECT_FALSE(Entities().getEntityByID(id));
}
