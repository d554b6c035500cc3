// Health and death of the protagonist in the player test level.

#include "PlayerTestLevel.h"
#include "enemies/EnemyEvents.h"
#include "framework/CheckpointRecords.h"
#include "framework/HazardEvents.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/SphereColliderCmp.h"
#include "support/ConsoleCapture.h"
#include "world/Space.h"

class PlayerHealthTest : public PlayerTestLevel
{
protected:
    glm::vec3 LifeColor() const { return root->getChild("Life")->getComponent<RenderableCmp>()->getColor(); }
    float LifeIntensity() const
    {
        return root->getChild("Life")->getComponent<RenderableCmp>()->getEmissIntensity();
    }
    void TakeCheckpoint()
    {
        CheckpointTakenEvent taken(Json::Value(Json::objectValue), root, glm::vec3(0.0f));
        Messaging::trigger_event(taken);
    }
    // Tags "ledge" as a checkpoint only around one synthetic collision start on the body (normal
    // +Z, depth 0.01), then removes the tag so later frames and tests see the ledge untagged.
    void TouchCheckpoint()
    {
        std::shared_ptr<Entity> flag = engine->FindByName("ledge");
        flag->getTags().AddTag("Checkpoint");
        body->HandleEvent(CollisionStartedEvent(body, flag, glm::vec3(0.0f, 0.0f, 1.0f), 0.01f));
        flag->getTags().RemoveTag("Checkpoint");
    }
    // Compares channel by channel with a 1e-5 tolerance, since the colour is a float blend and not
    // an exact value.
    void ExpectColor(const glm::vec3& expected)
    {
        const glm::vec3 color = LifeColor();
        EXPECT_NEAR(color.x, expected.x, 1e-5f);
        EXPECT_NEAR(color.y, expected.y, 1e-5f);
        EXPECT_NEAR(color.z, expected.z, 1e-5f);
    }
};

TEST_F(PlayerHealthTest, ThreeHitsColourTheLifeThenKillOnceAndRestartAfterTheDieClip)
{
    HandCamera();
    // The counter registers its global handlers in its constructor, so it must exist before the
    // first damage to see PlayerAboutToDieEvent and PlayerDieEvent.
    DeathEventCounter deaths;
    ASSERT_EQ(health->getHealth(), 3);

    // Health 3 to 2: the Life colour turns to (1, 0.7, 0.4), the non-looping "Damage" clip starts
    // and one "player_hurt" voice is counted.
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    EXPECT_EQ(health->getHealth(), 2);
    ExpectColor(glm::vec3(1.0f, 0.7f, 0.4f));
    EXPECT_TRUE(anim->isCurrentAnimName("Damage"));
    EXPECT_FALSE(anim->isLooping());
    EXPECT_EQ(sounds.Count("player_hurt"), 1);
    // Two frames pass so that the next hit arrives on a later frame than this one.
    engine->RunFrames(2);

    Messaging::trigger_event(DamageActivePlayerEvent(1));
    EXPECT_EQ(health->getHealth(), 1);
    ExpectColor(glm::vec3(1.0f, 0.4f, 0.6f));
    engine->RunFrames(2);

    // A hit of 5 at health 1 stops at 0 instead of going to -4, and sends exactly one about-to-die
    // event naming the root.
    Messaging::trigger_event(DamageActivePlayerEvent(5));
    EXPECT_EQ(health->getHealth(), 0) << "never below 0";
    EXPECT_EQ(deaths.aboutToDie, 1);
    EXPECT_EQ(deaths.dyingPlayer, root);
    EXPECT_TRUE(anim->isCurrentAnimName("Die"));
    EXPECT_FALSE(anim->isLooping());
    EXPECT_EQ(sounds.Count("player_hurt"), 2);
    EXPECT_EQ(sounds.Count("player_death"), 1);
    ExpectColor(glm::vec3(1.0f, 0.4f, 0.6f)); // death leaves the colour
    // One frame lets the controller enter "Die", which turns off both the rigid body and the
    // sphere collider.
    engine->RunFrames(1);
    EXPECT_TRUE(InState("Die"));
    EXPECT_FALSE(rigidBody->isActive());
    EXPECT_FALSE(root->getComponent<SphereColliderCmp>()->isActive());

    // Dead: further hits and refills change nothing; no second death.
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    // Direct damage and both kinds of checkpoint refill are tried after death; health, death
    // count, death sound and clip must all stay as they were.
    health->Damage(-1.0f, 3);
    TakeCheckpoint();
    TouchCheckpoint();
    EXPECT_EQ(health->getHealth(), 0);
    EXPECT_EQ(deaths.aboutToDie, 1);
    EXPECT_EQ(sounds.Count("player_death"), 1);
    EXPECT_TRUE(anim->isCurrentAnimName("Die"));

    // Nothing is sent while the clip plays at its natural speed; the restart comes restart_timer (1 s)
    // after its end.
    const float clipTime = anim->getCurrAnimDuration();
    EXPECT_NEAR(clipTime, 1.2f, 1e-4f);
    unsigned clipFrames = 1; // the frame run above
    while (!controller->hasDieAnimationEnded() && clipFrames < 200)
    {
        engine->RunFrames(1);
        ++clipFrames;
        ASSERT_EQ(deaths.die, 0) << "frame " << clipFrames;
    }
    ASSERT_TRUE(controller->hasDieAnimationEnded());
    // 1.2 s is about 70.6 frames of 0.017 s, so the count may miss by up to two frames either way.
    EXPECT_NEAR(clipFrames * DT, clipTime, 2.0f * DT);
    EXPECT_TRUE(anim->isCurrentAnimName("Die")) << "nothing plays over the death";
    // The rig lies in the clip's last pose: the head sunk a metre and fallen back.
    const glm::vec3 head = root->getChild("head")->getTransform().getTranlation();
    EXPECT_NEAR(head.y, 0.75f - 1.0f, 1e-3f);
    EXPECT_NEAR(head.z, -0.65f, 1e-3f);
    const float lifeBefore = LifeIntensity();
    // Truncates 1 s / 0.017 to 58 frames: after 56 no PlayerDieEvent has come yet, and 4 more (60
    // in total, past 58.8) must bring it.
    const unsigned restartFrames = static_cast<unsigned>(health->getRestartTimer().time / DT);
    engine->RunFrames(restartFrames - 2);
    EXPECT_EQ(deaths.die, 0);
    EXPECT_LT(LifeIntensity(), lifeBefore) << "the life light fades";
    engine->RunFrames(4);
    EXPECT_EQ(deaths.die, 1);
    // 120 further frames show that the restart event is never repeated and that the fade ends at
    // 0.
    engine->RunFrames(120);
    EXPECT_EQ(deaths.die, 1) << "exactly once";
    EXPECT_NEAR(LifeIntensity(), 0.0f, 1e-4f) << "faded to final_emissive";
}

TEST_F(PlayerHealthTest, ATakenCheckpointGivesThreeAndWhiteTouchingOneGivesMaxHealth)
{
    // With max_health 5 a taken checkpoint still gives 3; touching a checkpoint gives 5.
    Json::Value doc(Json::objectValue);
    // The document holds only max_health, so the test depends on Load reading just that key.
    doc["max_health"] = 5;
    health->Load(doc);
    health->Damage(-1.0f, 2);
    EXPECT_EQ(health->getHealth(), 1);
    // From health 1, taking a checkpoint gives 3 and a white colour, not the max of 5.
    TakeCheckpoint();
    EXPECT_EQ(health->getHealth(), 3);
    ExpectColor(glm::vec3(1.0f));

    health->Damage(-1.0f, 1);
    EXPECT_EQ(health->getHealth(), 2);
    ExpectColor(glm::vec3(1.0f, 0.7f, 0.4f));
    // Touching the tagged ledge fills up to max_health (2 to 5) but leaves the colour set for
    // health 2.
    TouchCheckpoint();
    EXPECT_EQ(health->getHealth(), 5);
    ExpectColor(glm::vec3(1.0f, 0.7f, 0.4f)); // touching leaves the colour

    // With the default 3 a taken checkpoint gives 3 and white, as before.
    doc["max_health"] = 3;
    health->Load(doc);
    // Whatever health is left after this hit, a taken checkpoint sets it back to 3 and white.
    health->Damage(-1.0f, 4);
    TakeCheckpoint();
    EXPECT_EQ(health->getHealth(), 3);
    ExpectColor(glm::vec3(1.0f));
}

TEST_F(PlayerHealthTest, ExplosionsHurtUpToAndIncludingTheirRadius)
{
    const glm::vec3 at = body->getWorldTransform().getTranlation();
    // The first argument is the deadly range (2) and the second the effective range (9); 2.001 m
    // away is out of reach.
    Messaging::trigger_event(ExplosionEvent(2.0f, 9.0f, at + glm::vec3(2.001f, 0.0f, 0.0f), 1, nullptr));
    EXPECT_EQ(health->getHealth(), 3);
    // At exactly 2 m the player is hit, so the deadly range includes its bound.
    Messaging::trigger_event(ExplosionEvent(2.0f, 9.0f, at + glm::vec3(0.0f, 0.0f, 2.0f), 1, nullptr));
    EXPECT_EQ(health->getHealth(), 2);
    // The effective range is for floors and walls: the deadly range alone reaches the player.
    Messaging::trigger_event(ExplosionEvent(1.0f, 9.0f, at + glm::vec3(0.0f, 0.0f, 2.0f), 1, nullptr));
    EXPECT_EQ(health->getHealth(), 2);
    // A damage beyond the int range takes everything rather than wrapping into a heal.
    Messaging::trigger_event(ExplosionEvent(2.0f, 9.0f, at, 0xFFFFFFFFu, nullptr));
    EXPECT_EQ(health->getHealth(), 0);
}

TEST_F(PlayerHealthTest, WithoutADieClipTheRestartStillComes)
{
    DeathEventCounter deaths;
    std::shared_ptr<Entity> other =
        root->getSpace()->InstantiateArchetype("protagonist_no_anim.arche", glm::vec3(-30.0f, 0.5f, -30.0f));
    ASSERT_TRUE(other);
    std::shared_ptr<PlayerHealthCmp> otherHealth = other->getChild("body")->getComponent<PlayerHealthCmp>();
    ASSERT_TRUE(otherHealth);
    // The restart timer of this archetype starts blocked, and the test requires the lethal hit to
    // unblock it because it has no clip whose end could.
    EXPECT_TRUE(otherHealth->getRestartTimer().blocked);

    otherHealth->Damage(-1.0f, 3);
    EXPECT_EQ(deaths.aboutToDie, 1);
    EXPECT_TRUE(other->getComponent<PlayerControlCmp>()->isDying());
    EXPECT_FALSE(otherHealth->getRestartTimer().blocked) << "no clip end will come";
    // Three frames past the truncated timer length are enough for the single restart event.
    engine->RunFrames(static_cast<unsigned>(otherHealth->getRestartTimer().time / DT) + 3);
    EXPECT_EQ(deaths.die, 1);
}

TEST_F(PlayerHealthTest, DamageReachesOnlyTheCharacterWithControl)
{
    std::shared_ptr<Entity> other =
        root->getSpace()->InstantiateArchetype("protagonist_no_anim.arche", glm::vec3(-30.0f, 0.5f, -30.0f));
    ASSERT_TRUE(other);
    std::shared_ptr<PlayerHealthCmp> otherHealth = other->getChild("body")->getComponent<PlayerHealthCmp>();
    // The second character is still at 3, so the event reaches only the root's health.
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    EXPECT_EQ(health->getHealth(), 2);
    EXPECT_EQ(otherHealth->getHealth(), 3);
}

TEST_F(PlayerHealthTest, ACharacterWithoutItsPartsWarnsOnceAndKeepsRunning)
{
    std::shared_ptr<Entity> bare =
        root->getSpace()->InstantiateArchetype("bare_character.arche", glm::vec3(-30.0f, 0.5f, -30.0f));
    ASSERT_TRUE(bare);
    std::shared_ptr<PlayerControlCmp> bareController = bare->getComponent<PlayerControlCmp>();
    HandCamera();
    // The camera broadcast reaches the bare character's controller as well.
    EXPECT_EQ(bareController->getCamera(), camera);
    Hold(SDLK_w);
    // Holding W for 30 frames must not give the run power to a character without its parts.
    engine->RunFrames(30);
    EXPECT_FALSE(bareController->hasPower(PowerContainerCmp::RUN));
    Messaging::trigger_event(DamageActivePlayerEvent(1));
    const std::string log = engine->LogSinceStart();
    EXPECT_NE(log.find("Could not find the body to suscrive to the event forwarder component the events."),
              std::string::npos);
    // Each missing child is reported exactly once, although it is looked for on many frames.
    EXPECT_EQ(CountOf(log, "\"bare_feet\" has no child \"ground_checker\""), 1) << log;
    EXPECT_EQ(CountOf(log, "\"bare_feet\" has no child \"body\""), 1);
}
