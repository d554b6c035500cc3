// The killing floor on the camera test level (the real protagonist at the origin, "shooter.arche" turrets):
// floors are built from entity documents; contacts are delivered by hand where a test counts frames, and by
// the collision system where the protagonist really stands on one.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "core/Messaging.h"
#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "game/enemies/EnemyTestLevel.h"
#include "gfx/ParticleSpawners.h"
#include "hazards/KillingFloorCmp.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "support/ConsoleCapture.h"
#include "world/Space.h"

// Adds the protagonist's health to the enemy level fixture; SetUp returns early, without
// asserting, when the suite is skipped or the level has no protagonist.
class KillingFloorTest : public EnemyTestLevel
{
protected:
    void SetUp() override
    {
        EnemyTestLevel::SetUp();
        if (IsSkipped() || !protagonist)
            return;
        // The health lives on the protagonist's "body" child, not on the root the floor touches.
        health = protagonist->getChild("body")->getComponent<PlayerHealthCmp>();
        ASSERT_TRUE(health);
    }
    // A lava slab of the given scale; `members` go into its KillingFloorCmp document.
    std::shared_ptr<Entity> Lava(const glm::vec3& at, const glm::vec3& scale, const std::string& members = "")
    {
        // `members` is pasted inside the KillingFloorCmp object, so it must be empty or a
        // comma-separated list of JSON members; the particle child loads with x and z of [1, 1]
        // and y of [0, 2].
        std::shared_ptr<Entity> lava = Spawn(
            R"({"name": "lava", "cmps": {"BoxColliderCmp": {"coll_type": "STATIC", "coll_group": "Default"},
                "KillingFloorCmp": {)" +
                members + R"(}}, "my_children": [{"name": "particles", "cmps": {
                "RectangularParticleSpawnerCmp": {"x": [1, 1], "y": [0, 2], "z": [1, 1]}}}]})",
            at, [&](Entity& prototype) { prototype.getTransform().getScale() = scale; });
        // The scale was set on the prototype before cloning; the clone's collider then has its
        // bounding volume updated before any contact is delivered.
        if (lava)
            lava->getComponent<CollisionCmp>()->UpdateBoundingVolume();
        return lava;
    }
    // Sends the contact straight to the floor's HandleEvent with a downward normal and no
    // penetration, bypassing the collision system, so a test controls exactly how many started and
    // persisted contacts arrive.
    template <typename E>
    static void Touch(const std::shared_ptr<Entity>& floor, const std::shared_ptr<Entity>& other)
    {
        floor->HandleEvent(E(floor, other, glm::vec3(0.0f, -1.0f, 0.0f), 0.0f));
    }

    std::shared_ptr<PlayerHealthCmp> health;
};

TEST_F(KillingFloorTest, FeetDieOnTheFourthPersistedFrameOfOneContact)
{
    std::shared_ptr<Entity> lava = Lava(glm::vec3(20.0f, 10.0f, 20.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    ASSERT_TRUE(lava);
    const int full = health->getHealth();
    ASSERT_GT(full, 0);

    // Landing, three persisted frames, off and on again: a fresh count.
    Touch<CollisionStartedEvent>(lava, protagonist);
    // Trace of the expected count: a start resets it, so after the second start three persisted
    // contacts leave health full, the fourth takes health to 0, and a fifth raises the count to 5.
    for (int i = 0; i < 3; ++i)
        Touch<CollisionPersistedEvent>(lava, protagonist);
    Touch<CollisionStartedEvent>(lava, protagonist);
    for (int i = 0; i < 3; ++i)
        Touch<CollisionPersistedEvent>(lava, protagonist);
    EXPECT_EQ(health->getHealth(), full);
    Touch<CollisionPersistedEvent>(lava, protagonist);
    EXPECT_EQ(health->getHealth(), 0);
    Touch<CollisionPersistedEvent>(lava, protagonist);
    EXPECT_EQ(lava->getComponent<KillingFloorCmp>()->feet_contact_count, 5);
}

TEST_F(KillingFloorTest, TheProtagonistStandingOnLavaDies)
{
    // A 6 x 6 slab whose top lies just below the protagonist at the origin, so real collisions
    // deliver the contacts; the protagonist must die within 60 frames.
    ASSERT_TRUE(Lava(glm::vec3(0.0f, -0.45f, 0.0f), glm::vec3(6.0f, 1.0f, 6.0f)));
    EXPECT_TRUE(engine->RunUntil([&] { return health->getHealth() == 0; }, 60));
}

TEST_F(KillingFloorTest, AListedBodyIsDestroyedAndAnEnemyTouchingItDies)
{
    // The floor lists two tags, and the debris carries both; one started contact must destroy it
    // at once, with no frame run.
    std::shared_ptr<Entity> lava = Lava(glm::vec3(20.0f, 10.0f, 20.0f), glm::vec3(4.0f, 1.0f, 4.0f),
                                        R"("tags_to_kill": ["Crate", "Debris"])");
    std::shared_ptr<Entity> debris =
        Spawn(R"({"name": "debris", "tags": ["Debris", "Crate"]})", glm::vec3(20.0f, 12.0f, 20.0f));
    std::shared_ptr<Entity> turret =
        lava->getSpace()->InstantiateArchetype("shooter.arche", glm::vec3(-20.0f, 1.0f, -20.0f));
    ASSERT_TRUE(debris && turret);
    engine->RunFrames(1);
    std::shared_ptr<ShooterEnemyBehaviorCmp> shooter = turret->getComponent<ShooterEnemyBehaviorCmp>();
    ASSERT_TRUE(shooter && shooter->isAlive());

    Touch<CollisionStartedEvent>(lava, debris);
    EXPECT_FALSE(debris->isAlive());
    // A turret's tagged part (here its root) reaches the turret's behaviour through its root.
    Touch<CollisionStartedEvent>(lava, turret);
    // Unlike the debris, the turret's behaviour is expected dead only after two frames, and the
    // turret entity itself stays alive.
    engine->RunFrames(2);
    EXPECT_FALSE(shooter->isAlive());
    EXPECT_TRUE(turret->isAlive()) << "a dead turret stays in the level";
}

TEST_F(KillingFloorTest, ItSpreadsItsParticlesOverItsSurfaceAndFeetWithoutABodyAreNamedOnce)
{
    std::shared_ptr<Entity> lava = Lava(glm::vec3(20.0f, 10.0f, 20.0f), glm::vec3(6.0f, 1.0f, 4.0f));
    engine->RunFrames(1);
    auto spawner = lava->getChild("particles")->getComponent<RectangularParticleSpawnerCmp>();
    // The spawner's x and z ranges become the slab's scale of 6 and 4, while y keeps its loaded
    // [0, 2].
    EXPECT_EQ(spawner->getX(), glm::vec2(0.0f, 6.0f));
    EXPECT_EQ(spawner->getY(), glm::vec2(0.0f, 2.0f)) << "its height stays as loaded";
    EXPECT_EQ(spawner->getZ(), glm::vec2(0.0f, 4.0f));

    std::shared_ptr<Entity> feet =
        Spawn(R"({"name": "bare_feet", "tags": ["Feet"]})", glm::vec3(20.0f, 12.0f, 20.0f));
    const std::size_t before = engine->LogSinceStart().size();
    // Six persisted contacts from feet without a "body" must give exactly one warning, not one per
    // frame.
    for (int i = 0; i < 6; ++i)
        Touch<CollisionPersistedEvent>(lava, feet);
    const std::string log = engine->LogSinceStart().substr(before);
    EXPECT_EQ(CountOf(log, "\"bare_feet\" has no descendant \"body\" with a PlayerHealthCmp"), 1);
}

TEST_F(KillingFloorTest, AMalformedTagListIsWarnedAndItsStringsStillLoad)
{
    std::shared_ptr<Entity> lava = Lava(glm::vec3(20.0f, 10.0f, 20.0f), glm::vec3(4.0f, 1.0f, 4.0f));
    std::shared_ptr<KillingFloorCmp> floor = lava->getComponent<KillingFloorCmp>();
    const std::size_t before = engine->LogSinceStart().size();
    // A bare string is rejected as a whole with one warning; the array with a number keeps "Crate"
    // and warns once about the number, leaving exactly one entry.
    floor->Load(ParseJson(R"({"tags_to_kill": "Crate"})"));
    floor->Load(ParseJson(R"({"tags_to_kill": [1, "Crate"]})"));
    const std::string log = engine->LogSinceStart().substr(before);
    EXPECT_EQ(CountOf(log, "\"tags_to_kill\" must be an array of strings"), 1);
    EXPECT_EQ(CountOf(log, "\"tags_to_kill\" holds something other than a string"), 1);
    EXPECT_EQ(floor->tags_to_kill, std::vector<std::string>{"Crate"});
}
