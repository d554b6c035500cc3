// The contact enemies (hurting and pushing) and the events by which enemies reach the character in control,
// on the camera test level with the protagonist and the minion.

#include <memory>

#include <glm/vec3.hpp>

#include "EnemyTestLevel.h"
#include "enemies/EnemyCmp.h"
#include "enemies/EnemyEvents.h"
#include "enemies/HurtingEnemyCmp.h"
#include "enemies/PushingEnemyCmp.h"
#include "framework/PlayerEvents.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerHealthCmp.h"
#include "player/PowerContainerCmp.h"

namespace
{
// One over the square root of two. A force of magnitude F along a 45-degree diagonal has
// components F times H, so 4000 along (-1, 1, 0) normalised is (-2828, 2828, 0).
constexpr float H = 0.70710678f;

// Compares each component separately with a 0.05 tolerance, so the message names the axis that
// differs.
void ExpectForce(const glm::vec3& force, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(force.x, expected.x, 0.05f) << what;
    EXPECT_NEAR(force.y, expected.y, 0.05f) << what;
    EXPECT_NEAR(force.z, expected.z, 0.05f) << what;
}
} // namespace

class ContactEnemyTest : public EnemyTestLevel
{
protected:
    // The base set-up may skip the test when there is no display, or fail fatally. Returning first
    // keeps protagonist from being used when it was never found.
    void SetUp() override
    {
        EnemyTestLevel::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        body = protagonist->getChild("body");
        ASSERT_TRUE(body);
        // Health is kept on the protagonist's "body" child, not on the feet entity, so both the
        // fixture and the tests read it there.
        health = body->getComponent<PlayerHealthCmp>();
        ASSERT_TRUE(health);
    }

    std::shared_ptr<Entity> body;
    std::shared_ptr<PlayerHealthCmp> health;
};

TEST_F(ContactEnemyTest, AHurtingEnemyHurtsOncePerStartedContactWithAPlayer)
{
    std::shared_ptr<Entity> enemy = Spawn(
        R"({"name": "hurter", "tags": ["Enemy"], "cmps": {"HurtingEnemyCmp": {}}})", glm::vec3(5, 0.5f, 5));
    ASSERT_TRUE(enemy && enemy->getComponent<HurtingEnemyCmp>());
    // Only an entity tagged "Player" is hurt, so the tag is added here and removed again further
    // down to show that it matters.
    body->getTags().AddTag("Player");
    const int before = health->getHealth();
    const glm::vec3 n(1.0f, 0.0f, 0.0f);

    // Collision events are handed straight to the enemy with a contact normal of +x and a depth of
    // 0.01. No physics frame runs, so the only health change comes from the hurting component.
    enemy->HandleEvent(CollisionStartedEvent(enemy, body, n, 0.01f));
    EXPECT_EQ(health->getHealth(), before - 1);
    enemy->HandleEvent(CollisionPersistedEvent(enemy, body, n, 0.01f));
    EXPECT_EQ(health->getHealth(), before - 1) << "a contact that persists does not hurt again";
    enemy->HandleEvent(CollisionStartedEvent(enemy, Find("floor"), n, 0.01f));
    EXPECT_EQ(health->getHealth(), before - 1) << "other entities are not hurt";
    body->getTags().RemoveTag("Player");
    enemy->HandleEvent(CollisionStartedEvent(enemy, body, n, 0.01f));
    EXPECT_EQ(health->getHealth(), before - 1) << "only an entity tagged \"Player\"";
}

TEST_F(ContactEnemyTest, APushingEnemyShovesTheFeetAndRecoilsHarderAgainstTheStrongPower)
{
    std::shared_ptr<Entity> enemy = Spawn(R"({"name": "pusher", "tags": ["Enemy"], "cmps": {
        "PushingEnemyCmp": {"player_heavy_push": 99999},
        "RigidBodyCmp": {"mass": 1.0, "gravity_affected": false}}})",
                                          glm::vec3(5, 0.5f, 5));
    ASSERT_TRUE(enemy);
    std::shared_ptr<RigidBodyCmp> enemyBody = enemy->getComponent<RigidBodyCmp>();
    std::shared_ptr<RigidBodyCmp> feetBody = protagonist->getComponent<RigidBodyCmp>();
    std::shared_ptr<PowerContainerCmp> powers = body->getComponent<PowerContainerCmp>();
    ASSERT_TRUE(enemyBody && feetBody && powers);
    // The feet are the entity that gets shoved, and they need the "Feet" tag for the push to
    // apply.
    protagonist->getTags().AddTag("Feet");

    // Strong-power states 0 and 1 both give a recoil of 2000, and state 2 doubles it to 4000. The
    // feet's push stays at 4000 in every case.
    const struct
    {
        int strongState;
        float recoil;
    } cases[] = {{0, 2000.0f}, {1, 2000.0f}, {2, 4000.0f}};
    for (const auto& c : cases)
    {
        powers->slots[PowerContainerCmp::STRONG].state = c.strongState;
        // Force counts are taken before each contact so that exactly one new force per body can be
        // checked, even though earlier iterations left forces behind.
        const std::size_t feetForces = feetBody->getForces().size();
        const std::size_t enemyForces = enemyBody->getForces().size();
        enemy->HandleEvent(CollisionStartedEvent(enemy, protagonist, glm::vec3(1.0f, 0.0f, 0.0f), 0.01f));
        ASSERT_EQ(feetBody->getForces().size(), feetForces + 1) << c.strongState;
        ASSERT_EQ(enemyBody->getForces().size(), enemyForces + 1) << c.strongState;
        // With the normal at +x, the feet are pushed along -x and up. The enemy recoils along +x
        // and up, both on the 45-degree diagonal.
        ExpectForce(feetBody->getForces().back(), 4000.0f * glm::vec3(-H, H, 0.0f), "the feet, away and up");
        ExpectForce(enemyBody->getForces().back(), c.recoil * glm::vec3(H, H, 0.0f), "the enemy's recoil");
    }

    // A body without a power container (the floor) pushes nobody.
    const std::size_t enemyForces = enemyBody->getForces().size();
    // The floor is passed as the other body. It has no power container, so no force is added.
    enemy->HandleEvent(CollisionStartedEvent(enemy, Find("floor"), glm::vec3(1.0f, 0.0f, 0.0f), 0.01f));
    EXPECT_EQ(enemyBody->getForces().size(), enemyForces);
}

TEST_F(ContactEnemyTest, ContactEnemiesAreNotFoundAsEnemyComponents)
{
    std::shared_ptr<Entity> enemy = Spawn(
        R"({"name": "hurter", "cmps": {"HurtingEnemyCmp": {"damage": "lots"}}})", glm::vec3(5, 0.5f, 5));
    ASSERT_TRUE(enemy);
    // A hurting enemy is not an EnemyCmp, so a search for enemies by that component does not find
    // it.
    EXPECT_FALSE(enemy->getComponent<EnemyCmp>());
    ASSERT_TRUE(enemy->getComponent<HurtingEnemyCmp>());
    // A "damage" given as a string is rejected with a logged warning, and the component keeps 1.
    EXPECT_EQ(enemy->getComponent<HurtingEnemyCmp>()->damage, 1) << "a wrong type keeps the default";
    EXPECT_NE(engine->LogSinceStart().find("\"damage\" must be an integer"), std::string::npos);
}

TEST_F(ContactEnemyTest, TheActivePlayerIsWhicheverCharacterHasControl)
{
    EXPECT_EQ(GetActivePlayer(), protagonist);
    EXPECT_EQ(GetActivePlayer(), protagonist) << "asking twice changes nothing";

    // The event is pushed onto the queue, not triggered at once, so frames must run before the
    // minion takes control.
    Messaging::push_event(Memory::MakeSharedSized<LifeTransferEvent>(protagonist, minion));
    engine->RunFrames(2);
    ASSERT_TRUE(minionPlayer->isControlActive());
    EXPECT_EQ(GetActivePlayer(), minion);

    // Damage reaches only the controlled body: the protagonist keeps its health.
    const int before = body->getComponent<PlayerHealthCmp>()->getHealth();
    // Triggered events are handled at once, so the health can be checked without running a frame.
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    EXPECT_EQ(body->getComponent<PlayerHealthCmp>()->getHealth(), before);

    // A knock-back reaches the character it is sent to, in control or not; a normal straight down throws
    // straight up with the whole force.
    std::shared_ptr<RigidBodyCmp> rigidBody = protagonist->getComponent<RigidBodyCmp>();
    // The event is sent to the protagonist even though the minion has control. A normal of (0, -1,
    // 0) turns the whole 450 knock-back into an upward force.
    protagonist->HandleEvent(KnockBackPlayerEvent(glm::vec3(0.0f, -1.0f, 0.0f)));
    ASSERT_FALSE(rigidBody->getForces().empty());
    ExpectForce(rigidBody->getForces().back(), glm::vec3(0.0f, player->getKnockbackForce(), 0.0f), "up");
    EXPECT_FLOAT_EQ(player->getKnockbackForce(), 450.0f);
    // The state machine only records Stunned as the next state; it changes state on its next
    // update.
    EXPECT_TRUE(player->getStateMachine().isNextState("Stunned")) << "entered when it runs again";
}

TEST_F(ContactEnemyTest, DamageGoesToTheControlledBody)
{
    const int before = health->getHealth();
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    EXPECT_EQ(health->getHealth(), before - 1);
}
