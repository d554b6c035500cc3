// Contacts: the event sequence, the collision table's behaviours, positional correction and the velocity
// response through rigid bodies.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/physics/CollisionWorldFixture.h"
#include "engine/physics/ReferenceCollisionWalk.h"

using PhysicsTest::Near;
using Lines = std::vector<std::string>;

// Each test gets fresh physics and collision systems and an empty journal from
// CollisionWorldTest's SetUp, and they are shut down again in TearDown.
class ContactTest : public CollisionWorldTest
{
};

// Both boxes are ghosts, so the contact is reported but never pushed apart, and the same overlap
// lasts from one update to the next.
TEST_F(ContactTest, StartedPersistedEndedReachBothEntitiesWithOpposedNormals)
{
    // a above b: the normal from b towards a is +y.
    std::shared_ptr<Entity> a =
        MakeBox("a", glm::vec3(10.0f, 10.9f, 10.0f), glm::vec3(1.0f), {DYNAMIC, "Default", true});
    // The boxes are 1 wide and 0.9 apart, so they overlap by 0.1; the reported 0.1001 carries the
    // extra 0.0001 that exactly touching boxes show in ShallowAndOrientedContactsAreNotMoved.
    std::shared_ptr<Entity> b =
        MakeBox("b", glm::vec3(10.0f, 10.0f, 10.0f), glm::vec3(1.0f), {DYNAMIC, "Default", true});
    // Both entities are listened to, so each contact yields one record per side: a line for a and
    // a mirrored line for b.
    journal.Listen(a);
    journal.Listen(b);

    Step();
    ASSERT_EQ(journal.Lines(), Lines({"a Started b", "b Started a"}));
    EXPECT_TRUE(Near(journal.records[0].normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(journal.records[1].normal, glm::vec3(0.0f, -1.0f, 0.0f)));
    // Both sides report the same depth; only the normal's sign differs.
    EXPECT_NEAR(journal.records[0].penetration, 0.1001f, 1e-4f);
    EXPECT_FLOAT_EQ(journal.records[1].penetration, journal.records[0].penetration);

    journal.Clear();
    // Two updates with the overlap unchanged give one Persisted pair of lines each, four in all.
    Step(2);
    EXPECT_EQ(journal.Lines(), Lines({"a Persisted b", "b Persisted a", "a Persisted b", "b Persisted a"}));

    journal.Clear();
    // Lifting a to y = 15 leaves a 5-unit gap, so the pair from the last update has no match and
    // ends.
    Position(a).y = 15.0f;
    Step();
    ASSERT_EQ(journal.Lines(), Lines({"a Ended b", "b Ended a"}));
    // Ended still carries the normal of the contact that ended (+y for a), not a zero vector.
    EXPECT_TRUE(Near(journal.records[0].normal, glm::vec3(0.0f, 1.0f, 0.0f)));

    journal.Clear();
    // An ended pair is forgotten: an update with no overlap reports nothing.
    Step();
    EXPECT_TRUE(journal.records.empty());
}

// For each group behaviour the test checks whether the player gets events and whether resolution
// lifts it and turns its fall around.
TEST_F(ContactTest, TableBehavioursAndGhostsDecideEventsAndResolution)
{
    struct Case
    {
        const char* name;
        Collisions::CollBehavior behavior;
        bool ghost;
        bool events;
        bool moved;
    };
    // "moved" covers both the positional correction and the velocity response: R moves a non-ghost
    // player, a ghost under R and SR only report, and SD neither reports nor resolves.
    const Case cases[] = {
        {"R", Collisions::R, false, true, true},
        {"R with a ghost", Collisions::R, true, true, false},
        {"SR", Collisions::SR, false, true, false},
        {"SD", Collisions::SD, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the boxes are made; each case overwrites the Player-Block entry left by the
        // one before.
        Collision().ChangeCollisionGroupBehavior("Player", "Block", c.behavior);
        std::shared_ptr<Entity> player =
            MakeBox("player", glm::vec3(10.0f, 10.5f, 10.0f), glm::vec3(1.0f), {DYNAMIC, "Player", c.ghost});
        std::shared_ptr<Entity> block =
            MakeBox("block", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC, "Block"});
        // The player starts 0.5 deep in the block and falls at 5, so only a velocity response can
        // make its y velocity positive.
        AddBody(player, 1.0f)->setVelocity(glm::vec3(0.0f, -5.0f, 0.0f));
        journal.Clear();
        journal.Listen(player);

        Step();
        EXPECT_EQ(!journal.records.empty(), c.events);
        EXPECT_EQ(Position(player).y > 10.5f, c.moved);
        EXPECT_EQ(player->getComponent<RigidBodyCmp>()->getVelocity().y > 0.0f, c.moved);
        // Unregistering both entities and calling SceneChanged drops them and their pair, so the
        // next case starts from an empty world with no old contact.
        EntityTestAccess::UnregisterAll(*player);
        EntityTestAccess::UnregisterAll(*block);
        Collision().SceneChanged();
    }
}

// The push that separates a pair is split by inverse mass; a collider with no rigid body counts as
// an equal share, and a static one takes none.
TEST_F(ContactTest, CorrectionPushesDynamicsApartByTheirInverseMasses)
{
    struct Case
    {
        const char* name;
        CollType typeB;
        float massA; // 0: no rigid body
        float massB;
        float shareA; // of the total push
        float shareB;
    };
    // Mass 1 against mass 3: inverse masses 1 and 1/3 split the push 0.75 : 0.25.
    const Case cases[] = {
        {"dynamic against static", STATIC, 0.0f, 0.0f, 1.0f, 0.0f},
        {"equal bodies", DYNAMIC, 1.0f, 1.0f, 0.5f, 0.5f},
        {"no bodies share half and half", DYNAMIC, 0.0f, 0.0f, 0.5f, 0.5f},
        {"mass 1 against mass 3", DYNAMIC, 1.0f, 3.0f, 0.75f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // b sits in the root (it straddles x = 0) and a in a child below it, so b is the pair's A and the
        // normal points from a towards b: -x.
        std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(1.5f, 50.0f, 50.0f), glm::vec3(2.0f), {DYNAMIC});
        // Boxes 2 wide whose centres are 1.5 apart overlap by 0.5, reported as 0.5001.
        std::shared_ptr<Entity> b = MakeBox("b", glm::vec3(0.0f, 50.0f, 50.0f), glm::vec3(2.0f), {c.typeB});
        if (c.massA > 0.0f)
            AddBody(a, c.massA);
        if (c.massB > 0.0f)
            AddBody(b, c.massB);
        Step();
        // Exactly one pair, so the push below comes from this contact alone.
        ASSERT_EQ(Algorithm().getCurrentPairs().size(), 1u);
        EXPECT_TRUE(Near(Algorithm().getCurrentPairs()[0].normal, glm::vec3(-1.0f, 0.0f, 0.0f)));

        // Penetration p = 0.5001; one contact gets at most 3 steps, each pushing 0.8 of what is left.
        const float pushed = 0.8f * 0.5001f * (1.0f + 0.2f + 0.04f);
        // With the sum below, 0.8 × 0.5001 × 1.24 ≈ 0.4961; at share 0.75, a ends near x = 1.872
        // and b near x = -0.124.
        EXPECT_NEAR(Position(a).x, 1.5f + pushed * c.shareA, 1e-4f);
        EXPECT_NEAR(Position(b).x, -pushed * c.shareB, 1e-4f);
        EntityTestAccess::UnregisterAll(*a);
        EntityTestAccess::UnregisterAll(*b);
        Collision().SceneChanged();
    }
}

// Instead of fixed numbers, the update's correction of a crowded scene is compared with the
// positions a separate walk over every contact produces.
TEST_F(ContactTest, CorrectionInACrowdMatchesAPlainScanOfEveryContact)
{
    // Many contacts sharing colliders, equal depths included (boxes of one size on a grid).
    std::mt19937 random(77u);
    // The fixed seed makes the same crowd on every run, so a failure can be replayed.
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<std::shared_ptr<Entity>> entities;
    // Cells run 10 along x, 5 along y and 6 along z, 0.8 apart; unit boxes on the grid overlap
    // their neighbours by 0.2, which gives many contacts of equal depth.
    for (int i = 0; i < 300; ++i)
    {
        const glm::vec3 cell(static_cast<float>(i % 10), static_cast<float>((i / 10) % 5),
                             static_cast<float>(i / 50));
        // pick draws 0 to 9, so about 4 in 10 boxes sit exactly on the grid, the rest are jittered
        // by up to 0.4 per axis.
        const bool onGrid = pick(random) < 4;
        const glm::vec3 position =
            glm::vec3(20.0f) + cell * 0.8f +
            (onGrid ? glm::vec3(0.0f) : glm::vec3(jitter(random), jitter(random), jitter(random)));
        // About 7 in 10 boxes are dynamic; some of those get a body of mass 0.5 to 9.5.
        const CollType type = pick(random) < 7 ? DYNAMIC : STATIC;
        std::shared_ptr<Entity> entity =
            MakeBox(("e" + std::to_string(i)).c_str(), position, glm::vec3(1.0f), {type});
        if (type == DYNAMIC && pick(random) < 6)
            AddBody(entity, 0.5f + static_cast<float>(pick(random)));
        entities.push_back(entity);
    }

    // Place everything, take the contacts the plain walk finds, and where the plain correction puts them.
    Algorithm().BeginUpdate();
    ReferenceCollision::ReferenceWalk reference(Algorithm().getCollisionTable());
    reference.Run(Algorithm().getOctree().getRoot());
    // More than 200 contacts makes sure colliders really share several contacts each.
    ASSERT_GT(reference.contacts.size(), 200u);
    // The map gives each moved entity an offset; entities missing from it are expected to stay
    // where they are.
    const std::map<const Entity*, glm::vec3> moved = ReferenceCollision::Correct(reference.contacts);
    std::vector<glm::vec3> expected;
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        const auto found = moved.find(entity.get());
        expected.push_back(Position(entity) + (found == moved.end() ? glm::vec3(0.0f) : found->second));
    }

    // The real update must land every entity within 1e-4 of the expected position; the entity's
    // name is printed on failure.
    Step();
    for (std::size_t i = 0; i < entities.size(); ++i)
        EXPECT_TRUE(Near(Position(entities[i]), expected[i], 1e-4f)) << entities[i]->getName().c_str();
}

// Neither a contact at the threshold nor a contact between oriented boxes changes a position,
// though both are found.
TEST_F(ContactTest, ShallowAndOrientedContactsAreNotMoved)
{
    // Exactly touching boxes have penetration 0.0001: not above the threshold.
    std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(10.0f, 11.0f, 10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<Entity> floor = MakeBox("floor", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC});
    // Overlapping oriented boxes: reported with a zero normal and penetration, never pushed apart.
    std::shared_ptr<Entity> c = Named("c");
    Position(c) = glm::vec3(30.0f, 30.0f, 30.0f);
    c->getTransform().setOrientation(glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
    std::shared_ptr<BoxColliderCmp> turned = Memory::MakeShared<BoxColliderCmp>();
    // Without the forced AABB the turned entity's box follows its rotation, which the assertion
    // below checks.
    turned->setForceAABB(false);
    AttachCollider(c, turned, {DYNAMIC});
    std::shared_ptr<Entity> d = MakeBox("d", glm::vec3(30.5f, 30.0f, 30.0f), glm::vec3(1.0f), {STATIC});
    ASSERT_TRUE(turned->isOriented());
    journal.Listen(c);

    Step();
    // Both contacts are detected even though neither is corrected.
    EXPECT_EQ(Algorithm().getCurrentPairs().size(), 2u);
    EXPECT_TRUE(Near(Position(a), glm::vec3(10.0f, 11.0f, 10.0f)));
    EXPECT_TRUE(Near(Position(c), glm::vec3(30.0f, 30.0f, 30.0f)));
    // Only c is listened to, so the one line is c's view of its pair with d.
    ASSERT_EQ(journal.Lines(), Lines({"c Started d"}));
    EXPECT_TRUE(Near(journal.records[0].normal, glm::vec3(0.0f)));
    EXPECT_FLOAT_EQ(journal.records[0].penetration, 0.0f);
}

// a and b overlap by 0.8 on each axis; a is a ghost so nothing moves between the updates.
TEST_F(ContactTest, InactiveColliderEndsItsContactAtTheNextUpdate)
{
    std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(10.0f), glm::vec3(1.0f), {DYNAMIC, "Default", true});
    std::shared_ptr<Entity> b = MakeBox("b", glm::vec3(10.2f), glm::vec3(1.0f), {STATIC});
    journal.Listen(a);
    Step();
    // Deactivating the collider does not end its pair at once; the next update reports Ended, and
    // the one after reports nothing.
    Collider(a)->setActive(false);
    journal.Clear();
    Step();
    EXPECT_EQ(journal.Lines(), Lines({"a Ended b"}));
    journal.Clear();
    Step();
    EXPECT_TRUE(journal.records.empty());
}

// Each of a's colliders keeps its own pair with b, so one collider's contact is never taken for
// the other's.
TEST_F(ContactTest, TwoCollidersOnOneEntityMatchOnePreviousPairEach)
{
    // The two colliders of a overlap each other too; their groups keep them apart.
    Collision().ChangeCollisionGroupBehavior("Default", "Player", Collisions::SD);
    // The spheres have radius 1 and centres 1.5 apart, so the main collider overlaps b from the
    // start.
    std::shared_ptr<Entity> a = MakeSphere("a", glm::vec3(10.0f), 1.0f, {DYNAMIC, "Default", true});
    std::shared_ptr<Entity> b = MakeSphere("b", glm::vec3(11.5f, 10.0f, 10.0f), 1.0f, {STATIC, "Block"});
    std::shared_ptr<SphereColliderCmp> second = Memory::MakeShared<SphereColliderCmp>();
    second->setScaleFactor(0.25f); // radius 0.25: reaches b only when a moves closer
    AttachCollider(a, second, {DYNAMIC, "Player", true});
    journal.Listen(a);

    Step();
    EXPECT_EQ(journal.Lines(), Lines({"a Started b"}));
    journal.Clear();
    // At x = 10.8 the centres are 0.7 apart, under 0.25 + 1, so the small collider reaches b and
    // its pair starts while the main one persists.
    Position(a).x = 10.8f;
    Step();
    EXPECT_EQ(journal.Lines(), Lines({"a Persisted b", "a Started b"}));
    journal.Clear();
    Step();
    EXPECT_EQ(journal.Lines(), Lines({"a Persisted b", "a Persisted b"}));
    journal.Clear();
    // Back at 1.5 apart the small collider leaves b (1.5 > 1.25), ending only its pair.
    Position(a).x = 10.0f;
    Step();
    EXPECT_EQ(journal.Lines(), Lines({"a Persisted b", "a Ended b"}));
}

// Destroying a collider reports Ended to both sides during the destroy itself, and the update
// after it reports nothing more for that pair.
TEST_F(ContactTest, DestroyedColliderEndsItsPairsAtOnceAndOnlyOnce)
{
    std::shared_ptr<Entity> a = MakeBox("a", glm::vec3(10.0f), glm::vec3(1.0f), {DYNAMIC, "Default", true});
    std::shared_ptr<Entity> b = MakeBox("b", glm::vec3(10.2f), glm::vec3(1.0f), {STATIC});
    std::shared_ptr<Entity> c = MakeBox("c", glm::vec3(-10.0f), glm::vec3(1.0f), {DYNAMIC, "Default", true});
    std::shared_ptr<Entity> d = MakeBox("d", glm::vec3(-10.2f), glm::vec3(1.0f), {STATIC});
    journal.Listen(a);
    journal.Listen(b);
    journal.Listen(c);
    Step();
    journal.Clear();

    // The Ended lines appear here, before any Step runs.
    EntityTestAccess::InternalDestroy(*b); // LogicDestroy of b's collider
    EXPECT_EQ(journal.Lines(), Lines({"a Ended b", "b Ended a"}));
    EntityTestAccess::UnregisterAll(*b);
    b.reset();
    journal.Clear();
    Step();
    // a gets no second Ended; the untouched c-d pair just persists.
    EXPECT_EQ(journal.Lines(), Lines({"c Persisted d"}));

    // A scene change forgets the pairs silently: the next update starts them again.
    Collision().SceneChanged();
    journal.Clear();
    Step();
    // After SceneChanged no Ended was sent, and the still overlapping pair is reported as Started
    // again.
    EXPECT_EQ(journal.Lines(), Lines({"c Started d"}));
}

// Velocity changes come from the rigid bodies' materials: restitution 0.5 turns -5 into +2.5;
// friction has no tangential speed to act on.
TEST_F(ContactTest, VelocityResponseGoesThroughTheRigidBodies)
{
    // A body falling onto a static floor bounces with restitution 0.5 and friction 0.5.
    std::shared_ptr<Entity> ball =
        MakeBox("ball", glm::vec3(10.0f, 10.9f, 10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<Entity> floor = MakeBox("floor", glm::vec3(10.0f), glm::vec3(1.0f), {STATIC});
    std::shared_ptr<RigidBodyCmp> body = AddBody(ball, 1.0f);
    body->setVelocity(glm::vec3(0.0f, -5.0f, 0.0f));
    Step();
    EXPECT_TRUE(Near(body->getVelocity(), glm::vec3(0.0f, 2.5f, 0.0f)));

    // Two bodies whose masses cancel get no response (and no non-finite velocity).
    std::shared_ptr<Entity> p = MakeBox("p", glm::vec3(-10.0f, -20.9f, -10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<Entity> q = MakeBox("q", glm::vec3(-10.0f, -20.0f, -10.0f), glm::vec3(1.0f), {DYNAMIC});
    std::shared_ptr<RigidBodyCmp> bodyP = AddBody(p, 1.0f);
    // Masses 1 and -1 give inverse masses that sum to zero, so the response is skipped rather than
    // dividing by zero.
    std::shared_ptr<RigidBodyCmp> bodyQ = AddBody(q, -1.0f);
    bodyP->setVelocity(glm::vec3(0.0f, 3.0f, 0.0f));
    bodyQ->setVelocity(glm::vec3(0.0f, -3.0f, 0.0f));
    Step();
    EXPECT_TRUE(Near(bodyP->getVelocity(), glm::vec3(0.0f, 3.0f, 0.0f)));
    EXPECT_TRUE(Near(bodyQ->getVelocity(), glm::vec3(0.0f, -3.0f, 0.0f)));
}

// The event answers questions about the other entity from that entity and its collider, and does
// not keep it alive.
TEST_F(ContactTest, EventQueriesAboutTheOtherEntityAnswerFalseWhenItOrItsColliderIsGone)
{
    std::shared_ptr<Entity> self = Named("self");
    std::shared_ptr<Entity> ghost =
        MakeBox("ghost", glm::vec3(5.0f), glm::vec3(1.0f), {STATIC, "Default", true});
    std::shared_ptr<Entity> bare = Named("bare");
    std::shared_ptr<Entity> gone = Named("gone");
    const CollisionStartedEvent aboutGhost(self, ghost, glm::vec3(0.0f, 1.0f, 0.0f), 0.5f);
    // bare has no collider, so every type query is false although its name still matches.
    const CollisionStartedEvent aboutBare(self, bare, glm::vec3(0.0f), 0.0f);
    const CollisionStartedEvent aboutGone(self, gone, glm::vec3(0.0f), 0.0f);
    // After the last owner is released the event's reference to gone comes back null.
    gone.reset();

    EXPECT_TRUE(aboutGhost.isOtherGhost());
    EXPECT_TRUE(aboutGhost.isOtherStatic());
    EXPECT_FALSE(aboutGhost.isOtherDynamic());
    EXPECT_TRUE(aboutGhost.hasOtherName("ghost"));
    // Names must match whole: a prefix does not count.
    EXPECT_FALSE(aboutGhost.hasOtherName("ghos"));
    EXPECT_EQ(aboutGhost.getEntity(), self);
    for (const CollisionStartedEvent* event : {&aboutBare, &aboutGone})
    {
        EXPECT_FALSE(event->isOtherGhost());
        EXPECT_FALSE(event->isOtherStatic());
        EXPECT_FALSE(event->isOtherDynamic());
    }
    EXPECT_TRUE(aboutBare.hasOtherName("bare"));
    EXPECT_FALSE(aboutGone.hasOtherName("gone"));
    EXPECT_EQ(aboutGone.getOtherEntity(), nullptr);
}

// Only a resolving contact changes a body's velocity or forces; a reporting-only or ghost volume
// lets it fall freely.
TEST_F(ContactTest, BodiesFeelOnlyResolvingContacts)
{
    // A body falling into a volume it only reports ("SR") or a ghost keeps falling through it: no stop,
    // no friction, whatever the events say.
    struct Case
    {
        const char* name;
        Collisions::CollBehavior behavior;
        bool ghost;
    };
    const Case cases[] = {{"SR", Collisions::SR, false}, {"ghost volume", Collisions::R, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Collision().ChangeCollisionGroupBehavior("Player", "Block", c.behavior);
        // The player starts 0.1 inside the top of the 4-wide volume, so the overlap exists from
        // the first frame.
        std::shared_ptr<Entity> player =
            MakeBox("player", glm::vec3(10.0f, 12.4f, 10.0f), glm::vec3(1.0f), {DYNAMIC, "Player"});
        std::shared_ptr<Entity> volume =
            MakeBox("volume", glm::vec3(10.0f), glm::vec3(4.0f), {STATIC, "Block", c.ghost});
        std::shared_ptr<RigidBodyCmp> body = AddBody(player, 1.0f);
        body->setAffectedByGravity(true);
        // With drag off, gravity alone changes the velocity, which makes the free-fall value
        // exact.
        body->setAffectedByDrag(false);
        body->setVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
        for (int frame = 0; frame < 20; ++frame)
        {
            // Physics then collision, in the order Frame uses, 20 times at 1/60.
            PhysicsSystem::getInstance().Update(1.0f / 60.0f);
            Step();
        }
        // Free fall: 20 steps of gravity.
        EXPECT_NEAR(body->getVelocity().y, -20.0f * PhysicsSystem::DEFAULT_GRAVITY / 60.0f, 1e-3f);
        // No friction slowed the sideways motion, so x velocity stays 1.
        EXPECT_NEAR(body->getVelocity().x, 1.0f, 1e-5f);
        EXPECT_TRUE(
            Near(body->getForces().empty() ? glm::vec3(0.0f) : body->getForces()[0], glm::vec3(0.0f)));
        EntityTestAccess::UnregisterAll(*player);
        EntityTestAccess::UnregisterAll(*volume);
        Collision().SceneChanged();
    }
}
