// The fireball's impact and tumble on the fireball test level: what a touch of the protagonist's body
// takes and sends, what other contacts do, where the burst and the impact sound appear, and the warnings
// of missing parts. Contacts are delivered by hand.

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "FireballTestLevel.h"
#include "core/Random.h"
#include "framework/PlayerEvents.h"
#include "framework/WailerCmp.h"
#include "hazards/FireBallLogicCmp.h"
#include "hazards/FireBallMovementCmp.h"
#include "physics/CollisionCmp.h"
#include "sound/Voice.h"
#include "world/Transform3D.h"

namespace
{
// Counts the knock-backs delivered to one entity and keeps the last direction.
class KnockBackCounter
{
public:
    // Registers on the entity's own event handler, so only knock-backs sent to that entity are
    // counted. The entity is held weakly so the counter never keeps it alive.
    explicit KnockBackCounter(const std::shared_ptr<Entity>& entity) : mEntity(entity)
    {
        entity->getEventHandler().register_handler(this, &KnockBackCounter::On);
    }
    // Unregisters only while the entity still lives. If the entity is already gone, the lock fails
    // and nothing is touched.
    ~KnockBackCounter()
    {
        if (std::shared_ptr<Entity> entity = mEntity.lock())
            entity->getEventHandler().unregister_handler(this, &KnockBackCounter::On);
    }
    // The handler is registered under this object's address, so a copy would not be the registered
    // object; copying and assignment are forbidden.
    KnockBackCounter(const KnockBackCounter&) = delete;
    KnockBackCounter& operator=(const KnockBackCounter&) = delete;
    int count = 0;
    glm::vec3 direction{0.0f};

private:
    // Each event adds one to the count and overwrites the direction, so after several knock-backs
    // only the last direction is kept.
    void On(const KnockBackPlayerEvent& e)
    {
        ++count;
        direction = e.getDirection();
    }
    std::weak_ptr<Entity> mEntity;
};
} // namespace

class FireBallTest : public FireballTestLevel
{
protected:
    // A fireball placed above the protagonist, clear of everything, flying nowhere.
    std::shared_ptr<Entity> Ball(const char* archetype,
                                 const glm::vec3& offset = glm::vec3(0.0f, 10.0f, 0.0f))
    {
        // Placed relative to the feet's translation: by default 10 units straight above them.
        std::shared_ptr<Entity> ball = Make(archetype, feet->getTransform().getTranlation() + offset);
        EXPECT_TRUE(ball);
        return ball;
    }
    std::shared_ptr<WailerCmp> Wailer() const
    {
        // Returns null when no entity is named "wailer", so callers assert before using the
        // result.
        std::shared_ptr<Entity> wailer = engine->FindByName("wailer");
        return wailer ? wailer->getComponent<WailerCmp>() : nullptr;
    }
};

// Health is reset to 3 each round, so a reading of 2 proves exactly one point was taken. Bursts
// and wailers are counted as differences because earlier rounds may leave theirs alive.
TEST_F(FireBallTest, ADamagingBallTakesOneHealthKnocksBackAndBurstsOnceWhateverTheBodysCollider)
{
    for (const bool ghostBody : {true, false})
    {
        SCOPED_TRACE(ghostBody ? "ghost body" : "solid body");
        body->getComponent<PlayerHealthCmp>()->health = 3;
        body->getComponent<CollisionCmp>()->setGhost(ghostBody);
        // Scoped to one round: the counter unregisters at the end of each iteration, so rounds
        // never share counts.
        KnockBackCounter knocks(feet);
        const int bursts = Count("fireball_burst"), wailers = Count("wailer");
        std::shared_ptr<Entity> ball = Ball("damager_fireball.arche");
        // The weak pointer watches the ball's destruction without keeping it alive. The reset
        // below drops the test's last strong reference.
        std::weak_ptr<Entity> weak = ball;
        const glm::vec3 normal(0.0f, 0.0f, 1.0f);
        Contact<CollisionStartedEvent>(ball, body, normal);
        // A second contact in the same frame (the feet, a wall) finds the ball spent.
        Contact<CollisionStartedEvent>(ball, Find("floor"));
        // Touching the body again must change nothing. Health, knock-backs, bursts and sounds all
        // stay at one round's worth.
        Contact<CollisionStartedEvent>(ball, body, normal);
        EXPECT_EQ(Health(), 2);
        EXPECT_EQ(knocks.count, 1);
        EXPECT_EQ(knocks.direction, normal);
        EXPECT_EQ(Count("fireball_burst") - bursts, 1) << "one burst";
        EXPECT_EQ(Count("wailer") - wailers, 1) << "one sound";
        ASSERT_TRUE(Wailer());
        EXPECT_TRUE(Wailer()->getVoice()) << "\"fireball_impact_damager\" plays";
        ball.reset();
        engine->RunFrames(1);
        EXPECT_TRUE(weak.expired()) << "the ball is destroyed at the end of the frame";
        engine->RunFrames(Frames(1.0f));
    }
}

// Each round restarts the engine, so the feet and body are looked up again. The old pointers
// belong to the previous level.
TEST_F(FireBallTest, ADeadlyBallKillsAtAnyHealth)
{
    for (const int health : {3, 1, 7})
    {
        StartEngine(*sFolder / "data", STEP_MS);
        feet = Find("Dirozurad_feet");
        body = feet->getChild("body");
        // A health of 7 is above the starting 3, which shows the deadly ball sets health to 0
        // rather than subtracting from it.
        body->getComponent<PlayerHealthCmp>()->health = health;
        std::shared_ptr<Entity> ball = Ball("deadly_fireball.arche");
        Contact<CollisionStartedEvent>(ball, body);
        EXPECT_EQ(Health(), 0) << health;
        ASSERT_TRUE(Wailer());
        EXPECT_TRUE(Wailer()->getVoice()) << "\"fireball_impact_deadly\" plays";
    }
}

TEST_F(FireBallTest, OtherContacts)
{
    // A solid wall spends the ball and bursts it. A ghost not tagged "Player" leaves the ball
    // unspent with no burst. Neither case touches the protagonist's health of 3.
    const struct
    {
        const char* what;
        bool ghost;
        bool destroyed;
    } cases[] = {
        {"a solid wall", false, true},
        {"a ghost that is not \"Player\"", true, false},
    };
    for (const auto& c : cases)
    {
        // The ghost flag is spliced into the JSON text, for example "ghost": true for the second
        // case.
        std::shared_ptr<Entity> other =
            Spawn(R"({"name": "other", "cmps": {"BoxColliderCmp": {"coll_type": "STATIC", "ghost": )" +
                      std::string(c.ghost ? "true" : "false") + "}}}",
                  glm::vec3(30.0f, 5.0f, 0.0f));
        const int bursts = Count("fireball_burst");
        std::shared_ptr<Entity> ball = Ball("damager_fireball.arche");
        Contact<CollisionStartedEvent>(ball, other);
        EXPECT_EQ(ball->getComponent<FireBallLogicCmp>()->isSpent(), c.destroyed) << c.what;
        EXPECT_EQ(Count("fireball_burst") - bursts, c.destroyed ? 1 : 0) << c.what;
        EXPECT_EQ(Health(), 3) << c.what;
        // Destroyed by hand because the ghost case leaves the ball alive.
        ball->Destroy();
        other->Destroy();
        engine->RunFrames(Frames(1.0f));
    }
}

TEST_F(FireBallTest, TheImpactSoundReachesThirtyFiveUnitsTheParticlesEverywhere)
{
    const struct
    {
        float distance;
        bool heard;
    } cases[] = {{34.9f, true}, {35.0f, false}, {50.0f, false}};
    // Cases at 34.9, 35.0 and 50: the sound is expected only below 35, while a burst appears at
    // every distance.
    for (const auto& c : cases)
    {
        // Measured between the two entities' own translations.
        const int bursts = Count("fireball_burst"), wailers = Count("wailer");
        std::shared_ptr<Entity> ball = Ball("damager_fireball.arche", glm::vec3(c.distance, 2.0f, 0.0f));
        Contact<CollisionStartedEvent>(ball, Find("floor"));
        EXPECT_EQ(Count("fireball_burst") - bursts, 1) << c.distance;
        EXPECT_EQ(Count("wailer") - wailers, c.heard ? 1 : 0) << c.distance;
        engine->RunFrames(Frames(1.0f));
    }
}

TEST_F(FireBallTest, MissingPartsAreWarnedOnceEachAndOnlyTheirStepIsSkipped)
{
    // A "Player" body without health or parent.
    std::shared_ptr<Entity> stranger = Spawn(
        R"({"name": "stranger", "tags": ["Player"], "cmps": {"BoxColliderCmp": {"coll_type": "STATIC"}}})",
        glm::vec3(30.0f, 5.0f, 0.0f));
    const int wailers = Count("wailer");
    std::shared_ptr<Entity> ball = Ball("damager_fireball.arche");
    Contact<CollisionStartedEvent>(ball, stranger);
    // The health step and the knock-back step are each skipped with one warning, yet the burst and
    // the impact sound still happen.
    EXPECT_EQ(LogCount("the touched \"Player\" \"stranger\" has no PlayerHealthCmp; it takes no damage."), 1);
    EXPECT_EQ(LogCount("the touched \"Player\" \"stranger\" has no parent; nothing is knocked back."), 1);
    EXPECT_GE(Count("fireball_burst"), 1);
    EXPECT_EQ(Count("wailer") - wailers, 1);
    engine->RunFrames(Frames(1.0f));

    // No "FireballParticles" child, no particle archetype and no active player.
    std::shared_ptr<Entity> bare =
        Spawn(R"({"name": "bare_ball", "cmps": {"FireBallLogicCmp": {}}})", glm::vec3(0.0f, 1.0f, 14.0f));
    // Destroying the feet and dropping both pointers leaves no active player (asserted below), so
    // the sound step has nobody to answer it.
    feet->Destroy();
    feet.reset();
    body.reset();
    engine->RunFrames(1);
    ASSERT_FALSE(GetActivePlayer());
    Contact<CollisionStartedEvent>(bare, Find("floor"));
    EXPECT_EQ(LogCount("WARNING FireBallLogicCmp::needToCreateDestroyEffects: Could not find the particles."),
              1);
    EXPECT_EQ(LogCount("the fireball \"bare_ball\" has no \"particles_on_destruction\" archetype"), 1);
    EXPECT_EQ(
        LogCount("no active player answered for the fireball \"bare_ball\"; its impact makes no sound."), 1);
    // The missing particle archetype is never instantiated, so the generic invalid-archetype
    // warning must not appear.
    EXPECT_EQ(LogCount("Trying to instantiate an invalid archetype."), 0) << "no second warning";
}

TEST_F(FireBallTest, TheTumbleStartsWithinNinetyDegreesAndTurnsAFixedStepPerFrame)
{
    std::srand(44);
    const float aboutX = static_cast<float>(Random::Rand15()) * 0.0054933317f - 90.0f;
    const float aboutY = static_cast<float>(Random::Rand15()) * 0.0054933317f - 90.0f;
    EXPECT_GE(aboutX, -90.0f);
    EXPECT_LE(aboutX, 90.0f);
    Transform3D expected;
    expected.RotateX(aboutX);
    expected.RotateY(aboutY);

    std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
    std::shared_ptr<FireBallMovementCmp> tumble = Memory::MakeShared<FireBallMovementCmp>();
    tumble->Load(ParseJson(R"({"rot": 10})"));
    std::srand(44);
    // Adding the component starts it, which is when it draws its two angles and sets the entity's
    // orientation.
    entity->AddComponent(tumble); // starts it
    const glm::quat start = entity->getTransform().getOrientation();
    // The dot product is compared by absolute value because q and -q give the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(start, expected.getOrientation())), 1.0f, 1e-5f);

    // The same turn per update whatever the step.
    for (const float dt : {0.001f, 1.0f})
    {
        // The expected orientation is the current transform copied before Update, with the same
        // two rotations applied.
        Transform3D turned = entity->getTransform();
        turned.RotateX(10.0f);
        turned.RotateY(10.0f);
        tumble->Update(dt);
        EXPECT_NEAR(std::abs(glm::dot(entity->getTransform().getOrientation(), turned.getOrientation())),
                    1.0f, 1e-5f);
    }
}
