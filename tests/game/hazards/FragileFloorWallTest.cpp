// Fragile floors and walls on the hazard test level: "fragile_floor.arche" (4 x 0.5 x 3) and
// "fragile_wall.arche" (4 x 3 x 0.5, its child "fragile_wall_renderable" forwarding its contacts, with a
// grandchild "wall_cap") spawn "break_particles.arche" (a rectangular spawner) when they break; blocks
// ("test_block.arche") really fall on floors; explosions and water contacts are sent by hand.

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "HazardTestLevel.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/HazardEvents.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/RenderableCmp.h"
#include "hazards/FragileFloorCmp.h"
#include "hazards/FragileWallCmp.h"
#include "physics/CollisionCmp.h"
#include "puzzles/BlockCmp.h"
#include "support/JsonText.h"

namespace
{
// A piece counts as shown only if it has a RenderableCmp that reports itself visible, so an entity
// without a renderable reads as hidden.
bool Shown(const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>();
    return renderable && renderable->isVisible();
}
// A piece counts as solid only if it has a CollisionCmp that is active; the tests read a broken
// piece as one whose collider was switched off.
bool Solid(const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<CollisionCmp> collider = entity->getComponent<CollisionCmp>();
    return collider && collider->isActive();
}
// Broadcasts the explosion through Messaging instead of sending it to one entity, so every fragile
// piece in the level receives it and judges the distance itself.
void Explode(const glm::vec3& at, float effectiveRange)
{
    Messaging::trigger_event(ExplosionEvent(1.0f, effectiveRange, at, 1, nullptr));
}
} // namespace

class FragileTest : public HazardTestLevel
{
protected:
    std::shared_ptr<Entity> New(const char* archetype, const glm::vec3& at)
    {
        // EXPECT rather than ASSERT, so a failed instantiation is reported but the helper still
        // runs its frame and returns the null pointer.
        std::shared_ptr<Entity> entity = Make(archetype, at);
        EXPECT_TRUE(entity);
        // One frame runs before the entity is handed back, so the test's events and explosions
        // reach an entity the engine has already stepped once.
        engine->RunFrames(1);
        return entity;
    }
    // The wall, its visible part and that part's child.
    static void ExpectWall(const std::shared_ptr<Entity>& wall, bool intact)
    {
        std::shared_ptr<Entity> part = wall->getChild("fragile_wall_renderable");
        // Visibility is checked on both the renderable child and its grandchild "wall_cap", so
        // breaking must hide the whole visible subtree and not just the wall's first child.
        for (const std::shared_ptr<Entity>& piece : {part, part->getChild("wall_cap")})
            EXPECT_EQ(Shown(piece), intact) << piece->getName();
        EXPECT_EQ(Solid(wall), intact);
        // The collider is checked on the root and on the renderable part, because that part also
        // collides and forwards its contacts to the wall.
        EXPECT_EQ(Solid(part), intact);
    }
};

TEST_F(FragileTest, AHeavyBlockLandingBreaksAFloorFromEdgeToEdgeAndALightOneRestsOnIt)
{
    struct Case
    {
        bool heavy;
        float x;
    } cases[] = {{false, 40.0f}, {true, 50.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heavy ? "heavy" : "light");
        std::shared_ptr<Entity> floor = New("fragile_floor.arche", glm::vec3(c.x, 20.0f, -40.0f));
        // The block starts 2 units above the floor (y 22 over y 20) and falls under the real
        // collision system; only its heavy flag differs between the cases.
        std::shared_ptr<Entity> block = Make("test_block.arche", glm::vec3(c.x, 22.0f, -40.0f));
        ASSERT_TRUE(block);
        block->getComponent<BlockCmp>()->heavy = c.heavy;
        // The burst count is read before the drop, so bursts from earlier work are ignored; a
        // heavy landing must add exactly one and a light one none.
        const int particles = Count("break_particles");
        // 1.5 s is 75 frames of 20 ms, long enough for the 2-unit fall and, for the heavy case,
        // the drop through the opening.
        RunSeconds(1.5f);
        std::shared_ptr<FragileFloorCmp> cmp = floor->getComponent<FragileFloorCmp>();
        EXPECT_EQ(cmp->isBroken(), c.heavy);
        EXPECT_EQ(Shown(floor), !c.heavy);
        EXPECT_EQ(Solid(floor), !c.heavy);
        EXPECT_EQ(Count("break_particles"), particles + (c.heavy ? 1 : 0));
        if (c.heavy)
        {
            // Below 19, a unit under the floor's y of 20, shows the block passed through the gap
            // rather than stopping on top.
            EXPECT_LT(block->getTransform().getTranlation().y, 19.0f) << "the block fell through";
            std::shared_ptr<Entity> burst = Find("break_particles");
            auto spawner = burst->getComponent<RectangularParticleSpawnerCmp>();
            // The burst spans the broken floor's own size from 0 on each axis: 4 wide, 0.5 high, 3
            // deep.
            EXPECT_EQ(spawner->getX(), glm::vec2(0.0f, 4.0f));
            EXPECT_EQ(spawner->getY(), glm::vec2(0.0f, 0.5f));
            EXPECT_EQ(spawner->getZ(), glm::vec2(0.0f, 3.0f));
        }
        else
            EXPECT_GT(block->getTransform().getTranlation().y, 20.0f) << "the light block rests on it";
        block->Destroy();
        floor->Destroy();
        // One frame after Destroy lets the removal take effect before the next case spawns its
        // floor.
        engine->RunFrames(1);
    }
}

TEST_F(FragileTest, AnExplosionAtTheEffectiveRangeBreaksBothKindsAndAHairBeyondDoesNot)
{
    const float range = 5.0f;
    // nextafter returns the smallest float above 5, so the first blast lies outside the range by
    // one representable step, while the second, 5 along z, sits exactly on the range and must
    // break the piece.
    const float beyond = std::nextafter(range, 6.0f);
    for (const char* archetype : {"fragile_floor.arche", "fragile_wall.arche"})
    {
        SCOPED_TRACE(archetype);
        const glm::vec3 at(0.0f, 30.0f, 0.0f);
        std::shared_ptr<Entity> piece = New(archetype, at);
        Explode(at + glm::vec3(beyond, 0.0f, 0.0f), range);
        // The outside blast comes first, so the piece is still whole when the second blast tests
        // the boundary.
        EXPECT_TRUE(Solid(piece));
        Explode(at + glm::vec3(0.0f, 0.0f, range), range);
        EXPECT_FALSE(Solid(piece));
        piece->Destroy();
        engine->RunFrames(1);
    }
}

TEST_F(FragileTest, AWallKeptWetSurvivesExplosionsAndBreaksOnceTheWaterHasLeftThenStaysQuiet)
{
    const glm::vec3 at(40.0f, 30.0f, 10.0f);
    std::shared_ptr<Entity> wall = New("fragile_wall.arche", at);
    std::shared_ptr<Entity> part = wall->getChild("fragile_wall_renderable");
    // The water is the "water_inside" child of a fresh "water_root.arche" placed on the wall.
    std::shared_ptr<Entity> water = Make("water_root.arche", at)->getChild("water_inside");
    std::shared_ptr<FragileWallCmp> cmp = wall->getComponent<FragileWallCmp>();

    // The water touches the visible part; its forwarder tells the wall.
    Contact<CollisionStartedEvent>(part, water);
    EXPECT_TRUE(cmp->isInWater());
    const int particles = Count("break_particles");
    // A range 3 blast centred on the wall itself, so only the wet state can keep it whole.
    Explode(at, 3.0f);
    EXPECT_FALSE(cmp->isBroken());
    ExpectWall(wall, true);

    // Ending the part's contact clears the wet state, and the identical blast that follows now
    // breaks the wall.
    Contact<CollisionEndedEvent>(part, water);
    EXPECT_FALSE(cmp->isInWater());
    Explode(at, 3.0f);
    EXPECT_TRUE(cmp->isBroken());
    ExpectWall(wall, false);
    engine->RunFrames(1);
    // The burst is counted only after a frame has run; the breaking blast adds exactly one.
    EXPECT_EQ(Count("break_particles"), particles + 1);

    // Another explosion finds nothing left to break.
    Explode(at, 3.0f);
    // The count stays at one more than before, so a broken wall spawns no second burst.
    engine->RunFrames(1);
    EXPECT_EQ(Count("break_particles"), particles + 1);
}

TEST_F(FragileTest, ACheckpointRemovesABrokenFloorAndHidesABrokenWallSilently)
{
    // The level's pieces (tests/data/hazards "kept_floor", "broken_wall", "restored_wall", "odd_wall").
    std::shared_ptr<Entity> floor = Find("kept_floor");
    std::shared_ptr<Entity> wall = Find("broken_wall");
    std::shared_ptr<Entity> restored = Find("restored_wall");
    std::shared_ptr<Entity> odd = Find("odd_wall");
    ASSERT_TRUE(floor && wall && restored && odd);
    floor->getComponent<FragileFloorCmp>()->Break();
    // The floor is broken by a direct call, the wall by a range 1 blast at its own position.
    Explode(wall->getTransform().getTranlation(), 1.0f);

    // The event starts with an empty object that the listeners fill, so after trigger_event
    // returns, taken.data holds each piece's record.
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), nullptr, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    // A floor writes an object with "is_broken" under "fragile_floor"; a wall writes a bare true
    // under "fragile_walls", and only broken walls write, so that map holds one entry.
    EXPECT_TRUE(CheckpointRecords::getEntityData(taken.data, "fragile_floor", *floor)["is_broken"].asBool());
    EXPECT_EQ(CheckpointRecords::getEntityData(taken.data, "fragile_walls", *wall), Json::Value(true));
    EXPECT_EQ(taken.data["fragile_walls"].size(), 1u) << "whole walls write nothing";

    // A record naming the floor, a whole wall as broken and another wall with a malformed entry.
    Json::Value document = taken.data;
    // EntityKey gives the key a wall's entry is matched by; marking the whole "restored_wall"
    // broken tests that a load breaks a wall.
    document["fragile_walls"][CheckpointRecords::EntityKey(*restored)] = true;
    // A string where a boolean is required; the test expects this entry to be skipped with one
    // warning and the wall left whole.
    document["fragile_walls"][CheckpointRecords::EntityKey(*odd)] = "yes";
    const int particles = Count("break_particles");
    // Counting starts at the log's current length, so only warnings from this load are counted.
    const std::size_t from = LogSize();
    Messaging::trigger_event(CheckpointLoadEvent(document));
    engine->RunFrames(1);
    // A broken floor is removed on load instead of being shown broken, which is why the test runs
    // a frame before checking it.
    EXPECT_FALSE(floor->isAlive());
    EXPECT_TRUE(restored->getComponent<FragileWallCmp>()->isBroken());
    ExpectWall(restored, false);
    EXPECT_EQ(Count("break_particles"), particles) << "no burst on a load";
    ExpectWall(odd, true);
    EXPECT_EQ(LogCount("\"fragile_walls\" must be a boolean", from), 1u);
}

TEST_F(FragileTest, DocumentsOfTheWrongTypeAreWarnedAndTheRestLoads)
{
    std::shared_ptr<Entity> floor = New("fragile_floor.arche", glm::vec3(40.0f, 30.0f, 40.0f));
    std::shared_ptr<Entity> wall = New("fragile_wall.arche", glm::vec3(50.0f, 30.0f, 40.0f));
    const std::size_t from = LogSize();
    // 7 is a number and ["x"] an array, and the test expects one warning for each because
    // "particles" must be a string.
    floor->getComponent<FragileFloorCmp>()->Load(ParseJson(R"({"particles": 7})"));
    wall->getComponent<FragileWallCmp>()->Load(ParseJson(R"({"particles": ["x"]})"));
    EXPECT_EQ(LogCount("FragileFloorCmp::Load: \"particles\" must be a string", from), 1u);
    EXPECT_EQ(LogCount("FragileWallCmp::Load: \"particles\" must be a string", from), 1u);
    floor->getComponent<FragileFloorCmp>()->Break();
    // After the failed load the floor still breaks, which shows the bad value left the earlier
    // setting in place.
    EXPECT_FALSE(Solid(floor)) << "the kept archetype still serves";
}
