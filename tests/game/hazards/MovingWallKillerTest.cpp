// The moving-wall killer on the fireball test level: contacts delivered by hand decide when the player
// between the walls dies, and the level's two walls closing through the collision system crush the
// protagonist standing between them.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "FireballTestLevel.h"
#include "hazards/MovingWallKiller.h"

// Fixture on the fireball test level with two helpers: one spawns a killer volume listing chosen
// walls, the other spawns a bare named wall.
class MovingWallKillerTest : public FireballTestLevel
{
protected:
    // Reads the first `walls` entries of `listed`, so the array must hold at least that many; with
    // 0 it is never read. The walls are added to `objects_to_collide_with` through the prototype
    // callback rather than after Spawn returns. The result may be null: EXPECT_TRUE reports the
    // failure but does not stop the test.
    std::shared_ptr<Entity> Killer(int walls, std::shared_ptr<Entity> listed[])
    {
        std::shared_ptr<Entity> killer =
            Spawn(R"({"name": "killer", "cmps": {"MovingWallKiller": {}}})", glm::vec3(30.0f, 5.0f, 30.0f),
                  [&](Entity& prototype)
                  {
                      auto cmp = prototype.getComponent<MovingWallKiller>();
                      for (int i = 0; i < walls; ++i)
                      {
                          EntityReference reference;
                          reference.setEntity(listed[i]);
                          cmp->objects_to_collide_with.push_back(reference);
                      }
                  });
        EXPECT_TRUE(killer);
        return killer;
    }
    // Every wall spawns at the same point (40, 5, 40); the contact-driven tests deliver their
    // contacts by hand rather than relying on where the walls stand.
    std::shared_ptr<Entity> Wall(const char* name)
    {
        return Spawn(std::string(R"({"name": ")") + name + R"("})", glm::vec3(40.0f, 5.0f, 40.0f));
    }
};

// Traced in order: player in, wall_a in, health 3; wall_a out, wall_b in, still one wall; player
// out, wall_a in, both walls but nobody between them, 3; player in again with both walls touching,
// 0.
TEST_F(MovingWallKillerTest, ThePlayerDiesOnlyWhileEveryListedWallTouches)
{
    std::shared_ptr<Entity> walls[2] = {Wall("wall_a"), Wall("wall_b")};
    std::shared_ptr<Entity> killer = Killer(2, walls);
    Contact<CollisionStartedEvent>(killer, body);
    Contact<CollisionStartedEvent>(killer, walls[0]);
    EXPECT_EQ(Health(), 3) << "one wall of two";
    // A wall that leaves clears its bit; the player leaving clears the flag.
    Contact<CollisionEndedEvent>(killer, walls[0]);
    Contact<CollisionStartedEvent>(killer, walls[1]);
    EXPECT_EQ(Health(), 3);
    Contact<CollisionEndedEvent>(killer, body);
    Contact<CollisionStartedEvent>(killer, walls[0]);
    EXPECT_EQ(Health(), 3) << "the walls closed on nobody";
    Contact<CollisionStartedEvent>(killer, body);
    EXPECT_EQ(Health(), 0) << "1000 damage once the player is between both";
}

TEST_F(MovingWallKillerTest, AnEmptyListKillsOnEntryAndADestroyedWallLosesItsBit)
{
    // A one-element array of nulls only to have something to pass; Killer(0, ...) never reads it.
    std::shared_ptr<Entity> none[1];
    std::shared_ptr<Entity> empty = Killer(0, none);
    std::shared_ptr<Entity> walls[1] = {Wall("wall_a")};
    std::shared_ptr<Entity> single = Killer(1, walls);
    Contact<CollisionStartedEvent>(single, walls[0]);
    // Destroy, drop this test's reference and run one frame so the destruction has happened before
    // the next contact arrives.
    walls[0]->Destroy();
    walls[0].reset();
    engine->RunFrames(1);
    Contact<CollisionStartedEvent>(single, body);
    EXPECT_EQ(Health(), 3) << "the destroyed wall's bit went at this contact change";

    // With no walls listed, the player's contact alone is enough to kill.
    Contact<CollisionStartedEvent>(empty, body);
    EXPECT_EQ(Health(), 0);
}

TEST_F(MovingWallKillerTest, UnresolvedWallsAreDroppedWithAWarning)
{
    // "crusher" lists ids 60, 61 and 4242, which names nothing.
    std::shared_ptr<MovingWallKiller> crusher = Cmp<MovingWallKiller>("crusher");
    ASSERT_TRUE(crusher);
    EXPECT_EQ(crusher->objects_to_collide_with.size(), 2u);
    // `contacts` has one entry per resolved wall, matching the two walls that remain.
    EXPECT_EQ(crusher->contacts.size(), 2u);
    EXPECT_EQ(
        LogCount(
            "WARNING MovingWallKiller::InternalInit: the killer volume \"crusher\" drops 1 of its 3 walls"),
        1);
}

TEST_F(MovingWallKillerTest, TwoWallsClosingOnTheProtagonistCrushItOneWallDoesNot)
{
    // The level's "crusher" stands between "crusher_wall_west" and "crusher_wall_east", which close in 1 s.
    feet->getTransform().getTranlation() = glm::vec3(0.0f, 0.5f, -10.0f);
    // A few frames let the moved feet settle before the walls start. Each wait of 1.5 s exceeds
    // the walls' 1 s closing time.
    engine->RunFrames(5);
    Signal(Find("crusher_wall_west"), true);
    RunSeconds(1.5f);
    EXPECT_EQ(Health(), 3) << "one wall alone kills nobody";
    Signal(Find("crusher_wall_east"), true);
    RunSeconds(1.5f);
    EXPECT_EQ(Health(), 0) << "both walls in: crushed";
}
