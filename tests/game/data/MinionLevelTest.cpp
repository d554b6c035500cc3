// The second demo level: the sandbox's exit teleport leads into it (a key held through the change does not
// act in it until pressed again), and it holds the minion, its altars, the limbo, a connection end and the
// nine-cell board with its cubes, loaded without a warning. A restart after the board's checkpoint brings
// back what that checkpoint recorded.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "cameras/PlayerCameraControlCmp.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "frontend/DataManagerCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/LimboCmp.h"
#include "player/MinionPMCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/NinePuzzleCmp.h"
#include "puzzles/NinePuzzleCubeCmp.h"
#include "puzzles/PowerTransferCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

namespace
{
class MinionLevelTest : public GameLevelTest
{
};
} // namespace

TEST_F(MinionLevelTest, TheSandboxExitLeadsIntoTheMinionLevel)
{
    // The game opens on its intro; go straight to the sandbox.
    StartLevel("nexus.scene", 33);
    if (IsSkipped())
        return;
    std::shared_ptr<Entity> exit = engine->FindByName("sandbox_exit");
    ASSERT_TRUE(engine->FindByName(scProtagonist) && exit);
    Place(exit->getTransform().getTranlation());
    MarkLog();
    // The player walks on (W held) as the exit fires.
    Hold(SDLK_w);
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "level1_mid_room"; }, 200));
    engine->RunFrames(2);

    // W held through the change does not walk the new level's protagonist off its start; pressed again it
    // does.
    std::shared_ptr<Entity> protagonist = Protagonist();
    ASSERT_TRUE(protagonist);
    const auto walked = [&, start = protagonist->getTransform().getTranlation()]
    {
        const glm::vec3 offset = protagonist->getTransform().getTranlation() - start;
        return glm::length(glm::vec2(offset.x, offset.z));
    };
    engine->RunFrames(30);
    EXPECT_LT(walked(), 0.05f) << "W still held from the sandbox";
    Release(SDLK_w);
    engine->RunFrames(1);
    Hold(SDLK_w);
    engine->RunFrames(30);
    Release(SDLK_w);
    EXPECT_GT(walked(), 1.0f) << "W pressed again";

    std::shared_ptr<Entity> minion = engine->FindByName("Minion_feet");
    ASSERT_TRUE(minion);
    EXPECT_TRUE(minion->getTags().hasTag("Feet"));
    std::shared_ptr<Entity> body = minion->getChild("body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->getTags().hasTag("Player") && body->getTags().hasTag("Minion"));
    EXPECT_TRUE(body->getComponent<MinionPMCmp>());
    EXPECT_TRUE(engine->FindByName("limbo")->getComponent<LimboCmp>());
    auto altar = engine->FindByName("altar_protagonist")->getComponent<PowerTransferCmp>();
    ASSERT_TRUE(altar);
    EXPECT_EQ(altar->getConnectedAltar(), engine->FindByName("altar_minion"));
    EXPECT_TRUE(engine->FindByName("connection_end"));
    EXPECT_TRUE(engine->FindByName("nine_puzzle")->getComponent<NinePuzzleCmp>());
    int cubes = 0;
    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::shared_ptr<NinePuzzleCubeCmp> cube = entity->getComponent<NinePuzzleCubeCmp>())
        {
            ++cubes;
            EXPECT_EQ(entity->getChild("block_model")
                          ->getComponent<RenderableCmp>()
                          ->getModelName()
                          .rfind("nine_puzzle_block", 0),
                      0u);
        }
    EXPECT_EQ(cubes, 8);

    engine->Stop();
    ExpectNoWarning();
}

// Paired with the minion in control, the minion touches the level's checkpoint; the restart (F5) gives
// control back to the minion with the camera following it, both from the checkpoint as recorded and from
// one whose character records sit under the unset identifier, as saves written before the characters'
// parts had identifiers hold them.
TEST_F(MinionLevelTest, ARestartWhilePairedGivesControlAndTheCameraBackToTheMinion)
{
    StartLevel("Level1_Mid_Room.scene", 34, 3);
    if (IsSkipped())
        return;
    const auto controller = [&](const char* name)
    { return engine->FindByName(name)->getComponent<PlayerControlCmp>(); };
    const auto cameraTarget = [&]
    { return engine->FindByName("camera")->getComponent<PlayerCameraControlCmp>()->getTarget(); };
    const auto press = [&](SDL_Keycode key, unsigned frames)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(frames);
        ScriptedInput::KeyUp(key);
    };

    std::shared_ptr<Entity> minion = engine->FindByName("Minion_feet");
    engine->FindByName("Dirozurad_feet")
        ->getChild("body")
        ->getComponent<PowerContainerCmp>()
        ->slots[PowerContainerCmp::MIGHT]
        .setState(2);
    engine->RunFrames(5);
    // INTERACT at the altar.
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    engine->RunFrames(1);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    engine->RunFrames(3);
    ASSERT_TRUE(controller("Minion_feet")->isControlActive());
    ASSERT_EQ(cameraTarget(), minion);
    std::shared_ptr<Entity> checkpoint = engine->FindByName("puzzle_checkpoint");
    checkpoint->getChild("checkpoint_collider")->getComponent<CheckpointCmp>()->Update(6.0f);
    const glm::vec3 at = checkpoint->getWorldTransform().getTranlation();
    minion->getTransform().getTranlation() = glm::vec3(at.x, 0.6f, at.z);
    minion->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    engine->RunFrames(3);
    std::shared_ptr<DataManagerCmp> manager =
        engine->FindByName("data_manager")->getComponent<DataManagerCmp>();
    ASSERT_EQ(manager->getCheckpoints().size(), 1u);
    Json::Value document = manager->getCheckpoints().back();
    const std::string minionKey = CheckpointRecords::EntityKey(*minion->getChildByTag("Player"));
    Json::Value oldSave = document;
    oldSave["player_control"] = Json::Value(Json::objectValue);
    oldSave["player_control"]["4294967295"] = document["player_control"][minionKey];
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(oldSave)));
    checkpoint.reset();
    manager.reset();

    for (const char* which : {"the old save", "the checkpoint as recorded"})
    {
        SCOPED_TRACE(which);
        std::weak_ptr<Entity> old = minion;
        minion.reset();
        Messaging::trigger_event(RestartLastCheckpointEvent());
        ASSERT_TRUE(
            engine->RunUntil([&] { return old.expired() && engine->FindByName("Minion_feet"); }, 120));
        engine->RunFrames(3);
        minion = engine->FindByName("Minion_feet");
        EXPECT_TRUE(controller("Minion_feet")->isControlActive());
        EXPECT_FALSE(controller("Dirozurad_feet")->isControlActive());
        EXPECT_EQ(cameraTarget(), minion) << "the camera follows the minion";
        const glm::vec3 before = minion->getTransform().getTranlation();
        const glm::vec3 protagonistBefore =
            engine->FindByName("Dirozurad_feet")->getTransform().getTranlation();
        press(SDLK_w, 30);
        EXPECT_GT(glm::length(minion->getTransform().getTranlation() - before), 1.0f) << "the minion walks";
        EXPECT_LT(glm::length(engine->FindByName("Dirozurad_feet")->getTransform().getTranlation() -
                              protagonistBefore),
                  0.05f);
        // The next round restarts from the checkpoint as recorded.
        Messaging::trigger_event(RevertLastCheckpointEvent());
        engine->RunFrames(1);
    }
    engine->Stop();
}

// Completing the nine-cell puzzle records "puzzle_checkpoint" with the protagonist as taker; the restart
// brings the protagonist back to that checkpoint and the minion to where it stood, the cubes onto their
// cells (the board completes again) and the mark of the checkpoint taken, read by that checkpoint alone.
TEST_F(MinionLevelTest, ARestartAfterThePuzzleCheckpointRestoresBothCharactersThePuzzleAndTheTakenMark)
{
    StartLevel("Level1_Mid_Room.scene", 33, 3);
    if (IsSkipped())
        return;
    const std::size_t logStart = engine->LogSinceStart().size();
    const auto find = [&](const std::string& name)
    {
        std::shared_ptr<Entity> entity = engine->FindByName(name);
        EXPECT_TRUE(entity) << name;
        return entity;
    };
    const auto place = [](const std::shared_ptr<Entity>& entity, const glm::vec3& at)
    {
        entity->getTransform().getTranlation() = at;
        entity->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    };
    const auto collider = [&](const char* checkpoint)
    { return find(checkpoint)->getChild("checkpoint_collider"); };
    const int places[] = {0, 1, 2, 3, 5, 6, 7, 8};

    // The minion steps aside from its start; the protagonist's cubes go onto their cells.
    std::shared_ptr<Entity> minion = find("Minion_feet");
    const glm::vec3 minionStart = minion->getTransform().getTranlation();
    place(minion, minionStart + glm::vec3(2.0f, 0.0f, -1.0f));
    collider("puzzle_checkpoint")->getComponent<CheckpointCmp>()->Update(6.0f);
    for (int n : places)
    {
        const glm::vec3 cell = find("cell_" + std::to_string(n))->getWorldTransform().getTranlation();
        place(find("cube_" + std::to_string(n)), glm::vec3(cell.x + 0.12f, 0.5f, cell.z + 0.08f));
    }
    std::shared_ptr<DataManagerCmp> manager = find("data_manager")->getComponent<DataManagerCmp>();
    ASSERT_TRUE(engine->RunUntil([&] { return manager->getCheckpoints().size() == 1u; }, 30));
    const Json::Value document = manager->getCheckpoints().back();
    const glm::vec3 checkpointAt = collider("puzzle_checkpoint")->getWorldTransform().getTranlation();
    const std::string key = CheckpointRecords::EntityKey(*collider("puzzle_checkpoint"));
    ASSERT_EQ(document["taken_checkpoint"].getMemberNames(), std::vector<std::string>{key});
    EXPECT_NE(key, std::to_string(Entity::INVALID_ID)) << "the checkpoint's collider has an id of its own";
    const auto vec = [](const Json::Value& v)
    {
        EXPECT_TRUE(v.isArray() && v.size() == 3u) << v.toStyledString();
        return glm::vec3(v[0].asFloat(), v[1].asFloat(), v[2].asFloat());
    };
    const std::shared_ptr<Entity> minionBody = minion->getChildByTag("Player");
    const glm::vec3 minionAt =
        vec(CheckpointRecords::getEntityData(document, "player_control", *minionBody)["respawn_pos"]);
    std::map<int, glm::vec3> cubesAt;
    for (int n : places)
    {
        const std::shared_ptr<Entity> cube = find("cube_" + std::to_string(n));
        cubesAt[n] = vec(CheckpointRecords::getEntityData(document, "pushable_block", *cube)["position"]);
    }
    manager.reset();

    // Everything moves on before the restart.
    place(find("Dirozurad_feet"), glm::vec3(8.0f, 0.6f, 6.0f));
    place(minion, glm::vec3(-8.0f, 0.6f, 6.0f));
    std::weak_ptr<Entity> old = minion;
    minion.reset();
    Messaging::trigger_event(RestartLastCheckpointEvent());
    ASSERT_TRUE(engine->RunUntil([&] { return old.expired() && engine->FindByName("Minion_feet"); }, 120));
    engine->RunFrames(1);

    const auto flat = [](const glm::vec3& a, const glm::vec3& b)
    { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
    ASSERT_GT(flat(minionAt, minionStart), 1.0f) << "the minion's record is not its start";
    EXPECT_LT(flat(find("Dirozurad_feet")->getTransform().getTranlation(), checkpointAt), 0.05f)
        << "the protagonist took the checkpoint: it starts there";
    EXPECT_LT(flat(find("Minion_feet")->getTransform().getTranlation(), minionAt), 0.05f)
        << "the minion starts where it stood";
    for (int n : places)
        EXPECT_LT(flat(find("cube_" + std::to_string(n))->getTransform().getTranlation(), cubesAt[n]), 0.2f)
            << n;
    auto puzzle = find("nine_puzzle")->getComponent<NinePuzzleCmp>();
    EXPECT_TRUE(engine->RunUntil([&] { return puzzle->getStateMachine().isCurrentState("Completed"); }, 60))
        << "the cubes on their cells complete the board again";

    // Only the checkpoint taken reads the mark, and it cools down again.
    const Json::Value& newest = find("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints().back();
    EXPECT_FALSE(CheckpointRecords::getEntityData(newest, "taken_checkpoint", *collider("puzzle_checkpoint"))
                     .isNull());
    EXPECT_TRUE(
        CheckpointRecords::getEntityData(newest, "taken_checkpoint", *collider("start_checkpoint")).isNull());
    EXPECT_TRUE(collider("puzzle_checkpoint")->getComponent<CheckpointCmp>()->isCoolingDown());
    EXPECT_EQ(find("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints().size(), 1u)
        << "the board completed again records nothing while its checkpoint cools down";

    engine->Stop();
    const std::string log = engine->LogSinceStart().substr(logStart);
    EXPECT_EQ(log.find("CheckpointRecords::CheckKey"), std::string::npos) << log;
}
