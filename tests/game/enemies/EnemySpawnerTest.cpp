// The enemy spawner and the enemy killer on the camera test level: a spawner calls turrets in
// (tests/data/cameras "shooter.arche") on a button's signal and replaces a dead one after its cool-down; a
// killer strip kills the enemies that start touching it.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "EnemyTestLevel.h"
#include "core/Messaging.h"
#include "enemies/EnemyKillerCmp.h"
#include "enemies/EnemySpawnerCmp.h"
#include "enemies/ShooterEnemyBehaviorCmp.h"
#include "enemies/SpearEnemyBehaviorCmp.h"
#include "framework/PuzzleEvents.h"
#include "support/ConsoleCapture.h"

// Builds spawners from JSON on the enemy test level and drives them with button signals. Time is
// measured in frames of DT.
class EnemySpawnerTest : public EnemyTestLevel
{
protected:
    // Spawn point of the test spawners; a called-in turret is expected at exactly this position.
    const glm::vec3 P{20.0f, 1.0f, -20.0f};

    // The members text is spliced into the component's JSON object. For example, "enemy_arche":
    // "shooter.arche" becomes {"EnemySpawnerCmp": {"enemy_arche": "shooter.arche"}}. An empty
    // string gives an empty object, which the malformed-archetype test relies on.
    std::shared_ptr<EnemySpawnerCmp> Spawner(const std::string& members, const glm::vec3& at)
    {
        std::shared_ptr<Entity> entity =
            Spawn(R"({"name": "spawner", "cmps": {"EnemySpawnerCmp": {)" + members + "}}}", at);
        return entity ? entity->getComponent<EnemySpawnerCmp>() : nullptr;
    }
    // A turret spawner with the given cool-down that has called one turret in.
    std::shared_ptr<EnemySpawnerCmp> CalledIn(float cooldown)
    {
        // The cool-down goes through std::to_string, so 2.0f is written as 2.000000 in the JSON.
        std::shared_ptr<EnemySpawnerCmp> spawner =
            Spawner(R"("enemy_arche": "shooter.arche", "respawn_cooldown": {"time": )" +
                        std::to_string(cooldown) + "}",
                    P);
        if (!spawner)
            return nullptr;
        // One frame runs before the signal and one after it, the same order the tests use before
        // reading the spawned enemy.
        engine->RunFrames(1);
        Signal(spawner, true);
        engine->RunFrames(1);
        return spawner;
    }
    // The signal goes only to the spawner's own entity, with no source button. A globally
    // triggered event reaches spawners as well, as the first test shows.
    static void Signal(const std::shared_ptr<EnemySpawnerCmp>& spawner, bool state)
    {
        spawner->getOwner()->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, state));
    }
    // Returns null for a null entity, so a call like Shooter(a) && Shooter(b) checks presence and
    // type in one step.
    static std::shared_ptr<ShooterEnemyBehaviorCmp> Shooter(const std::shared_ptr<Entity>& entity)
    {
        return entity ? entity->getComponent<ShooterEnemyBehaviorCmp>() : nullptr;
    }
    // Runs frames until the spawner watches another enemy than `dead`, or the time runs out; the time.
    float UntilReplaced(const std::shared_ptr<EnemySpawnerCmp>& spawner, const Entity* dead, float limit)
    {
        float t = 0.0f;
        while (spawner->getSpawnedEnemy().get() == dead && t < limit)
        {
            engine->RunFrames(1);
            t += DT;
        }
        return t;
    }
};

TEST_F(EnemySpawnerTest, OnSpawnsATurretAtTheSpawnerOffSpawnsNothing)
{
    std::shared_ptr<EnemySpawnerCmp> spawner = Spawner(R"("enemy_arche": "shooter.arche")", P);
    ASSERT_TRUE(spawner);
    engine->RunFrames(1);
    Signal(spawner, false);
    engine->RunFrames(1);
    EXPECT_EQ(Count("shooter"), 0);
    EXPECT_FALSE(spawner->getSpawnedEnemy());

    Signal(spawner, true);
    engine->RunFrames(1);
    ASSERT_EQ(Count("shooter"), 1);
    std::shared_ptr<Entity> turret = spawner->getSpawnedEnemy();
    ASSERT_TRUE(Shooter(turret));
    EXPECT_EQ(turret->getTransform().getTranlation(), P);

    // A globally triggered signal calls one in as well.
    Messaging::trigger_event(ReactiveButtonStateChangeEvent(nullptr, true));
    engine->RunFrames(1);
    EXPECT_EQ(Count("shooter"), 2);
    // The second call leaves the spawner watching the new turret, while the first turret stays in
    // the world.
    EXPECT_NE(spawner->getSpawnedEnemy(), turret) << "the newest is watched";
}

TEST_F(EnemySpawnerTest, ADeadTurretIsReplacedAtTheSpawnerAfterTheCooldownAnEarlierOneNever)
{
    std::shared_ptr<EnemySpawnerCmp> spawner = CalledIn(2.0f);
    ASSERT_TRUE(spawner);
    std::shared_ptr<Entity> first = spawner->getSpawnedEnemy();
    Signal(spawner, true);
    engine->RunFrames(1);
    std::shared_ptr<Entity> second = spawner->getSpawnedEnemy();
    ASSERT_TRUE(Shooter(first) && Shooter(second) && first != second);

    // The earlier one is no longer watched: dead, it stays dead and nothing comes.
    Shooter(first)->Kill();
    // Three seconds of frames, longer than the 2 s cool-down, so any replacement of the first
    // turret would have happened by now.
    engine->RunFrames(static_cast<unsigned>(3.0f / DT));
    EXPECT_FALSE(Shooter(first)->isAlive());
    EXPECT_EQ(spawner->getSpawnedEnemy(), second);
    EXPECT_EQ(Count("shooter"), 2);

    // The watched one, moved away and killed, is replaced about 2 s later at the spawner.
    second->getTransform().getTranlation() = P + glm::vec3(5.0f, 0.0f, 0.0f);
    Shooter(second)->Kill();
    std::weak_ptr<Entity> weak = second;
    const float t = UntilReplaced(spawner, second.get(), 5.0f);
    EXPECT_GT(t, 2.0f - DT);
    EXPECT_LT(t, 2.0f + 4 * DT);
    // The test drops its own reference so the weak pointer can show that the engine destroyed the
    // body.
    second.reset();
    engine->RunFrames(1);
    EXPECT_TRUE(weak.expired()) << "the dead body is destroyed";
    std::shared_ptr<Entity> third = spawner->getSpawnedEnemy();
    ASSERT_TRUE(Shooter(third));
    EXPECT_TRUE(Shooter(third)->isAlive());
    EXPECT_EQ(third->getTransform().getTranlation(), P);
    // Two shooters remain: the first, dead and unwatched, and the third.
    EXPECT_EQ(Count("shooter"), 2);
    EXPECT_FALSE(spawner->respawn_cooldown.done) << "the cool-down starts again for the next death";
}

TEST_F(EnemySpawnerTest, WhatIsNotADeadTurretIsNeverReplaced)
{
    // A blocked cool-down never completes: the body stays.
    std::shared_ptr<EnemySpawnerCmp> blocked =
        Spawner(R"("enemy_arche": "shooter.arche", "respawn_cooldown": {"time": 0.0, "blocked": true})", P);
    // An enemy without a turret behaviour (a box tagged "Enemy").
    std::shared_ptr<EnemySpawnerCmp> boxes =
        Spawner(R"("enemy_arche": "enemy_box.arche", "respawn_cooldown": {"time": 0.0})",
                P + glm::vec3(-10.0f, 0.0f, 0.0f));
    // A turret destroyed by something else.
    std::shared_ptr<EnemySpawnerCmp> destroyed =
        Spawner(R"("enemy_arche": "shooter.arche")", P + glm::vec3(0.0f, 0.0f, 10.0f));
    ASSERT_TRUE(blocked && boxes && destroyed);
    engine->RunFrames(1);
    for (const auto& spawner : {blocked, boxes, destroyed})
        Signal(spawner, true);
    engine->RunFrames(1);
    const int boxCount = Count("enemy_box");
    Shooter(blocked->getSpawnedEnemy())->Kill();
    destroyed->getSpawnedEnemy()->Destroy();
    // One second of frames; the two spawners with a zero cool-down would have acted well within
    // it.
    engine->RunFrames(static_cast<unsigned>(1.0f / DT));
    // The blocked spawner's dead body is the only shooter left. The destroyed turret is gone and
    // the spawner watches nothing.
    EXPECT_EQ(Count("shooter"), 1) << "the blocked one's body stays, the destroyed one is not replaced";
    EXPECT_FALSE(Shooter(blocked->getSpawnedEnemy())->isAlive());
    EXPECT_FALSE(destroyed->getSpawnedEnemy());
    EXPECT_EQ(Count("enemy_box"), boxCount);
}

TEST_F(EnemySpawnerTest, AMissingOrMalformedArchetypeSpawnsNothingAndIsWarned)
{
    // Each case pairs spawner members with a piece of text expected in the log. The last case
    // gives wrong JSON types for both the archetype and the cool-down time.
    const struct
    {
        const char* members;
        const char* warning;
    } cases[] = {
        {R"("enemy_arche": "no_such.arche")", "Trying to instantiate an invalid archetype."},
        {"", "Trying to instantiate an invalid archetype."},
        {R"("enemy_arche": 7, "respawn_cooldown": {"time": "soon"})", "enemy_arche"},
    };
    for (const auto& c : cases)
    {
        // The log is copied before each case so that only the text written during that case is
        // searched.
        const std::string before = engine->LogSinceStart();
        std::shared_ptr<EnemySpawnerCmp> spawner = Spawner(c.members, P);
        ASSERT_TRUE(spawner) << c.members;
        engine->RunFrames(1);
        Signal(spawner, true);
        engine->RunFrames(2);
        EXPECT_FALSE(spawner->getSpawnedEnemy()) << c.members;
        const std::string log = engine->LogSinceStart().substr(before.size());
        EXPECT_GE(CountOf(log, c.warning), 1) << c.members << "\n" << log;
        // Each spawner is destroyed before the next case, and no case may leave a shooter behind.
        spawner->getOwner()->Destroy();
        engine->RunFrames(1);
    }
    EXPECT_EQ(Count("shooter"), 0);
}

TEST_F(EnemySpawnerTest, ASpawnedSpearIsNeverReplaced)
{
    // Even a zero cool-down does not bring back a killed spear, and the spawner keeps watching the
    // dead one.
    std::shared_ptr<EnemySpawnerCmp> spawner =
        Spawner(R"("enemy_arche": "spear.arche", "respawn_cooldown": {"time": 0.0})", P);
    ASSERT_TRUE(spawner);
    engine->RunFrames(1);
    Signal(spawner, true);
    engine->RunFrames(1);
    std::shared_ptr<Entity> spear = spawner->getSpawnedEnemy();
    ASSERT_TRUE(spear && spear->getComponent<SpearEnemyBehaviorCmp>());
    spear->getComponent<SpearEnemyBehaviorCmp>()->Kill();
    engine->RunFrames(static_cast<unsigned>(1.0f / DT));
    EXPECT_FALSE(spear->getComponent<SpearEnemyBehaviorCmp>()->isAlive());
    EXPECT_EQ(spawner->getSpawnedEnemy(), spear);
    EXPECT_EQ(Count("spear"), 1);
}

class EnemyKillerTest : public EnemySpawnerTest
{
protected:
    // A ghost strip with a killer, 2 x 2 x 2 around `at`.
    std::shared_ptr<Entity> Strip(const glm::vec3& at)
    {
        // The lambda scales the prototype to 2 before it is placed, and the bounding volume is
        // then refreshed on the spawned strip. A null strip skips that step and is returned as
        // null.
        std::shared_ptr<Entity> strip =
            Spawn(R"({"name": "killer", "cmps": {
            "BoxColliderCmp": {"coll_type": "STATIC", "coll_group": "Default", "ghost": true},
            "EnemyKillerCmp": {}}})",
                  at, [](Entity& prototype) { prototype.getTransform().getScale() = glm::vec3(2.0f); });
        if (std::shared_ptr<CollisionCmp> box = strip ? strip->getComponent<CollisionCmp>() : nullptr)
            box->UpdateBoundingVolume();
        return strip;
    }
};

TEST_F(EnemyKillerTest, ATurretStartingToTouchItDiesAndIsReplacedByItsSpawner)
{
    std::shared_ptr<EnemySpawnerCmp> spawner = CalledIn(0.5f);
    ASSERT_TRUE(spawner);
    engine->RunFrames(1);
    std::shared_ptr<Entity> turret = spawner->getSpawnedEnemy();
    ASSERT_TRUE(Shooter(turret));
    EXPECT_TRUE(Shooter(turret)->isAlive());

    // The strip is placed right on the turret, so the turret starts touching it within the next
    // frames.
    ASSERT_TRUE(Strip(P));
    engine->RunFrames(3);
    EXPECT_FALSE(Shooter(turret)->isAlive());
    const float t = UntilReplaced(spawner, turret.get(), 3.0f);
    // The cool-down is 0.5 s here, so the replacement is expected within 0.5 s plus four frames.
    EXPECT_LT(t, 0.5f + 4 * DT);
    // The fresh turret inside the strip starts touching it too, and dies in turn.
    std::shared_ptr<Entity> fresh = spawner->getSpawnedEnemy();
    ASSERT_TRUE(Shooter(fresh));
    engine->RunFrames(3);
    EXPECT_FALSE(Shooter(fresh)->isAlive());
}

TEST_F(EnemyKillerTest, OnlyEnemiesWithABehaviourAtTheirRootAreKilled)
{
    // A turret whose only collider, tagged "Enemy", is a child: the whole turret dies.
    std::shared_ptr<Entity> turret = Spawn(R"({"name": "turret_root", "cmps": {
        "ShooterEnemyBehaviorCmp": {}}, "my_children": [{"name": "turret_collider", "tags": ["Enemy"], "cmps": {
        "RigidBodyCmp": {"mass": 0.0, "gravity_affected": false},
        "SphereColliderCmp": {"coll_type": "DYNAMIC", "coll_group": "Enemies"}}}]})",
                                           P + glm::vec3(0.0f, 0.0f, 6.0f));
    ASSERT_TRUE(turret && turret->getChild("turret_collider"));
    // A tagged box without a behaviour, and an untagged turret.
    std::shared_ptr<Entity> box = Enemy(P + glm::vec3(6.0f, 0.0f, 0.0f), R"("EventForwarderCmp": {})");
    std::shared_ptr<Entity> untagged =
        protagonist->getSpace()->InstantiateArchetype("shooter.arche", P + glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(box && untagged);
    // The untagged turret keeps its behaviour but loses the "Enemy" tag, which leaves it alive
    // inside a strip.
    untagged->getTags().RemoveTag("Enemy");
    engine->RunFrames(2);

    for (const glm::vec3& offset :
         {glm::vec3(0.0f, 0.0f, 6.0f), glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(-6.0f, 0.0f, 0.0f)})
        ASSERT_TRUE(Strip(P + offset));
    engine->RunFrames(3);
    EXPECT_FALSE(Shooter(turret)->isAlive()) << "killed through its tagged child";
    EXPECT_TRUE(Shooter(untagged)->isAlive());
    // The box is still there, counted by name, after touching its strip.
    EXPECT_EQ(Count("enemy"), 1) << "a tagged entity without a behaviour is left alone";
}

TEST_F(EnemyKillerTest, ASpearCrossingItDiesAlsoWhileStairsHoldIt)
{
    // The spears start 0.4 above the spawn height, and one of them gets a "Stairs" wall half a
    // unit below it.
    const glm::vec3 at = P + glm::vec3(0.0f, 0.4f, 6.0f);
    std::shared_ptr<Entity> free = protagonist->getSpace()->InstantiateArchetype("spear.arche", at);
    std::shared_ptr<Entity> held =
        protagonist->getSpace()->InstantiateArchetype("spear.arche", at + glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(free && held);
    engine->RunFrames(1);
    ASSERT_TRUE(Wall(at + glm::vec3(-6.0f, -0.5f, 0.0f), glm::vec3(1.0f), "", R"(["Stairs"])"));
    engine->RunFrames(3);
    std::shared_ptr<SpearEnemyBehaviorCmp> heldSpear = held->getComponent<SpearEnemyBehaviorCmp>();
    // The test checks that the stairs have blocked the held spear's state machine before the
    // strips are added, so the kill is shown to happen while it is held.
    ASSERT_TRUE(heldSpear->state_machine.isBlocked()) << "the stairs hold it";

    ASSERT_TRUE(Strip(at));
    ASSERT_TRUE(Strip(at + glm::vec3(-6.0f, 0.0f, 0.0f)));
    engine->RunFrames(3);
    EXPECT_TRUE(free->getComponent<SpearEnemyBehaviorCmp>()->isInState("Die"));
    EXPECT_TRUE(heldSpear->isInState("Die"));
}
