// Falling tiles: on the hazard test level with contacts delivered by hand ("falling_tile.arche": fallT 0.5,
// respawnT 1, a green model; "test_block.arche" a block; "crate.arche" a "Block" without BlockCmp;
// "feet_dummy.arche" the protagonist's feet without a controller), and on the camera test level with the
// real protagonist walking and running over tiles laid into its floor.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "HazardTestLevel.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "game/enemies/EnemyTestLevel.h"
#include "gfx/RenderableCmp.h"
#include "hazards/FallingTileCmp.h"
#include "physics/CollisionCmp.h"
#include "player/PowerContainerCmp.h"
#include "support/JsonText.h"

namespace
{
const glm::vec3 GREEN{0.2f, 0.6f, 0.3f};
const glm::vec3 RED{1.0f, 0.0f, 0.0f};

std::shared_ptr<FallingTileCmp> Tile(const std::shared_ptr<Entity>& tile)
{
    return tile ? tile->getComponent<FallingTileCmp>() : nullptr;
}
std::shared_ptr<RenderableCmp> Model(const std::shared_ptr<Entity>& tile)
{
    std::shared_ptr<Entity> model = tile->getChild("falling_tile_model");
    return model ? model->getComponent<RenderableCmp>() : nullptr;
}
bool Broken(const std::shared_ptr<Entity>& tile)
{
    return tile->getComponent<CollisionCmp>()->isGhost() && !Model(tile)->isVisible();
}
bool Whole(const std::shared_ptr<Entity>& tile)
{
    return !tile->getComponent<CollisionCmp>()->isGhost() && Model(tile)->isVisible();
}
} // namespace

class FallingTileTest : public HazardTestLevel
{
protected:
    // A tile high above the level, after its first update.
    std::shared_ptr<Entity> NewTile(const glm::vec3& at = glm::vec3(40.0f, 30.0f, 40.0f))
    {
        std::shared_ptr<Entity> tile = Make("falling_tile.arche", at);
        EXPECT_TRUE(tile);
        engine->RunFrames(1);
        return tile;
    }
    // A toucher far from everything else.
    std::shared_ptr<Entity> Toucher(const char* archetype)
    {
        std::shared_ptr<Entity> toucher = Make(archetype, glm::vec3(-40.0f, 30.0f, -40.0f));
        EXPECT_TRUE(toucher);
        return toucher;
    }
};

TEST_F(FallingTileTest, ABlockBreaksItAtTheNextUpdateAndItReturnsOnlyOnceNothingStandsThere)
{
    std::shared_ptr<Entity> tile = NewTile();
    std::shared_ptr<Entity> block = Toucher("test_block.arche");
    const int particlesBefore = Count("falling_platform_particles");

    Contact<CollisionStartedEvent>(tile, block);
    EXPECT_TRUE(Whole(tile)) << "the break waits for the tile's update";
    engine->RunFrames(1);
    EXPECT_TRUE(Broken(tile));
    EXPECT_TRUE(Tile(tile)->isInState("Fall"));
    EXPECT_EQ(Count("falling_platform_particles"), particlesBefore + 1);

    // The block still stands in the tile's place when the respawn time has run out.
    RunSeconds(1.5f);
    EXPECT_TRUE(Broken(tile));
    Contact<CollisionEndedEvent>(tile, block);
    engine->RunFrames(1);
    EXPECT_TRUE(Whole(tile));
    EXPECT_TRUE(Tile(tile)->isInState("Respawn"));
    EXPECT_EQ(Model(tile)->getColor(), GREEN);

    // A second break from the returned tile, with nobody there: back after respawnT.
    Contact<CollisionStartedEvent>(tile, block);
    Contact<CollisionEndedEvent>(tile, block);
    engine->RunFrames(1);
    ASSERT_TRUE(Broken(tile));
    RunSeconds(0.9f);
    EXPECT_TRUE(Broken(tile));
    RunSeconds(0.2f);
    EXPECT_TRUE(Whole(tile));
}

TEST_F(FallingTileTest, FeetAndBlocksWithoutABlockCmpTurnItRedAndBreakItAfterFallT)
{
    for (const char* archetype : {"feet_dummy.arche", "crate.arche"})
    {
        SCOPED_TRACE(archetype);
        std::shared_ptr<Entity> tile = NewTile();
        std::shared_ptr<Entity> toucher = Toucher(archetype);
        Contact<CollisionStartedEvent>(tile, toucher);
        engine->RunFrames(1);
        EXPECT_EQ(Model(tile)->getColor(), RED);
        EXPECT_FALSE(Tile(tile)->fall_timer.blocked);
        EXPECT_TRUE(Whole(tile));
        RunSeconds(0.44f);
        EXPECT_TRUE(Whole(tile));
        RunSeconds(0.08f);
        EXPECT_TRUE(Broken(tile));
        tile->Destroy();
        toucher->Destroy();
        engine->RunFrames(1);
    }
}

TEST_F(FallingTileTest, SteppingOffWarnsEvenWhileTheFallTimerRuns)
{
    std::shared_ptr<Entity> tile = NewTile();
    std::shared_ptr<Entity> feet = Toucher("feet_dummy.arche");
    Contact<CollisionStartedEvent>(tile, feet);
    RunSeconds(0.3f);
    Contact<CollisionEndedEvent>(tile, feet);
    engine->RunFrames(1);
    EXPECT_TRUE(Tile(tile)->contacts.empty());
    EXPECT_GT(Tile(tile)->fall_timer.elapsed, 0.25f) << "the running timer is not restarted";
    RunSeconds(0.2f);
    EXPECT_TRUE(Broken(tile));
}

TEST_F(FallingTileTest, ATouchingBodyBelowOrBesideItBreaksItButOneOnTopDoesNot)
{
    std::shared_ptr<Entity> tile = NewTile();
    std::shared_ptr<Entity> body = Toucher("feet_dummy.arche")->getChild("body");
    // The normal points from the body to the tile: down when the body stands on top.
    Contact<CollisionPersistedEvent>(tile, body, glm::vec3(0.0f, -1.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_TRUE(Whole(tile));
    Contact<CollisionPersistedEvent>(tile, body, glm::vec3(1.0f, 0.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_TRUE(Broken(tile));
}

TEST_F(FallingTileTest, AToucherDestroyedOnTheBrokenTileNoLongerKeepsItAway)
{
    std::shared_ptr<Entity> tile = NewTile();
    std::shared_ptr<Entity> block = Toucher("test_block.arche");
    Contact<CollisionStartedEvent>(tile, block);
    engine->RunFrames(1);
    ASSERT_TRUE(Broken(tile));
    ASSERT_EQ(Tile(tile)->contacts.size(), 1u);
    // Destroyed without its contact ending (the collision system would not tell the tile).
    block->Destroy();
    block.reset();
    RunSeconds(1.1f);
    EXPECT_TRUE(Whole(tile));
    EXPECT_TRUE(Tile(tile)->contacts.empty());
}

TEST_F(FallingTileTest, ABrokenTileThatDoesNotReturnIsRecordedAndGoneAfterALoad)
{
    // The level's tiles (the second loaded with "respawnable" false) and one made while the level runs,
    // which has no identifier to be recorded under.
    std::shared_ptr<Entity> returning = Find("kept_tile");
    std::shared_ptr<Entity> staying = Find("lost_tile");
    std::shared_ptr<Entity> made = NewTile();
    ASSERT_TRUE(returning && staying);
    ASSERT_FALSE(Tile(staying)->respawnable);
    made->LoadProperties(ParseJson(R"({"class FallingTileCmp": {"respawnable": false}})"), false);
    std::shared_ptr<Entity> block = Toucher("test_block.arche");
    for (const std::shared_ptr<Entity>& tile : {returning, staying, made})
    {
        Contact<CollisionStartedEvent>(tile, block);
        Contact<CollisionEndedEvent>(tile, block);
    }
    engine->RunFrames(1);

    CheckpointTakenEvent broken(Json::Value(Json::objectValue), nullptr, glm::vec3(0.0f));
    Messaging::trigger_event(broken);
    ASSERT_EQ(broken.data["falling_tile"].size(), 1u) << broken.data.toStyledString();
    EXPECT_TRUE(CheckpointRecords::getEntityData(broken.data, "falling_tile", *staying)["destroy"].asBool());

    // It stays broken after its respawn time; the respawnable one is back.
    RunSeconds(1.2f);
    EXPECT_TRUE(Broken(staying));
    EXPECT_TRUE(Whole(returning));

    Messaging::trigger_event(CheckpointLoadEvent(broken.data));
    EXPECT_FALSE(staying->isAlive());
    EXPECT_TRUE(returning->isAlive());
    EXPECT_TRUE(made->isAlive());
}

TEST_F(FallingTileTest, DocumentValuesOfTheWrongTypeAreWarnedAndSkipped)
{
    std::shared_ptr<Entity> tile = NewTile();
    const std::size_t from = LogSize();
    Tile(tile)->Load(ParseJson(R"({"fallT": "slow", "respawnT": 2, "respawnable": 1})"));
    EXPECT_FLOAT_EQ(Tile(tile)->fallT, 0.5f);
    EXPECT_FLOAT_EQ(Tile(tile)->respawnT, 2.0f);
    EXPECT_TRUE(Tile(tile)->respawnable);
    EXPECT_EQ(LogCount("FallingTileCmp::Load: \"fallT\" must be a number", from), 1u);
    EXPECT_EQ(LogCount("FallingTileCmp::Load: \"respawnable\" must be a boolean", from), 1u);
}

// The real protagonist on the camera test level, with tiles laid flush into the floor ahead of it (+Z).
class FallingTileWalkTest : public EnemyTestLevel
{
protected:
    std::shared_ptr<Entity> FloorTile(float z)
    {
        std::shared_ptr<Entity> tile = Spawn(
            R"({"name": "walk_tile", "cmps": {
                "BoxColliderCmp": {"coll_type": "STATIC", "coll_group": "Default"},
                "FallingTileCmp": {"fallT": 0.5, "respawnT": 30}},
            "my_children": [{"name": "falling_tile_model", "cmps": {"RenderableCmp": {
                "layer_name": "World", "model_name": "cube", "color": [0.2, 0.6, 0.3]}}}]})",
            glm::vec3(0.0f, -0.25f, z),
            [](Entity& prototype) { prototype.getTransform().getScale() = glm::vec3(3.0f, 0.5f, 2.0f); });
        if (tile)
            tile->getComponent<CollisionCmp>()->UpdateBoundingVolume();
        return tile;
    }
    // Runs frames with the keys held until the protagonist is past z, at most `limit` frames.
    void UntilPast(float z, int limit)
    {
        for (int i = 0; i < limit && ProtagonistPos().z < z; ++i)
            engine->RunFrames(1);
    }
};

TEST_F(FallingTileWalkTest, CrossingAtFullRunningSpeedLeavesItAndWalkingOverItBreaksIt)
{
    std::shared_ptr<Entity> runTile = FloorTile(14.0f);
    ASSERT_TRUE(runTile);
    engine->RunFrames(1);
    std::shared_ptr<PowerContainerCmp> powers =
        protagonist->getChild("body")->getComponent<PowerContainerCmp>();
    ASSERT_TRUE(powers);
    powers->setPowerState(PowerContainerCmp::RUN, 2);
    Hold(SDLK_w);
    Hold(SDLK_LSHIFT);
    UntilPast(12.0f, 400);
    ASSERT_GT(ProtagonistPos().z, 12.0f);
    ASSERT_TRUE(player->isRunning()) << "at full speed before the tile";
    UntilPast(18.0f, 120);
    ReleaseKeys();
    engine->RunFrames(40);
    EXPECT_TRUE(Whole(runTile));
    EXPECT_EQ(Model(runTile)->getColor(), GREEN);
    EXPECT_TRUE(Tile(runTile)->fall_timer.blocked);

    // Walking back over another tile turns it red and breaks it behind the protagonist.
    std::shared_ptr<Entity> walkTile = FloorTile(ProtagonistPos().z + 4.0f);
    engine->RunFrames(1);
    Hold(SDLK_w);
    UntilPast(walkTile->getTransform().getTranlation().z, 300);
    ReleaseKeys();
    ASSERT_NEAR(ProtagonistPos().z, walkTile->getTransform().getTranlation().z, 1.0f);
    EXPECT_EQ(Model(walkTile)->getColor(), RED);
    engine->RunFrames(40);
    EXPECT_TRUE(Broken(walkTile));
}
