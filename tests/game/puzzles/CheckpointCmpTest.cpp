// Checkpoints on the checkpoint test level: what a recording writes, what a restart and a revert bring back,
// the cool-down at scene start, and a hand-edited document that restores what is valid.

#include <fstream>
#include <set>
#include <string>

#include <json/reader.h>

#include "framework/CheckpointRecords.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "CheckpointTestLevel.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "puzzles/DoorCmp.h"
#include "puzzles/ReactiveButtonCmp.h"

namespace
{
std::set<std::string> Members(const Json::Value& category)
{
    std::set<std::string> names;
    if (category.isObject())
        for (const std::string& name : category.getMemberNames())
            names.insert(name);
    return names;
}

bool ParticlesOn(const std::shared_ptr<Entity>& checkpointRoot)
{
    std::shared_ptr<Entity> particles = checkpointRoot->getChild("checkpoint_particles");
    return particles->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
}
} // namespace

class CheckpointCmpTest : public CheckpointTestLevel
{
protected:
    // Presses the button (the door opens), pushes the block to (8, 0.5, -4), takes two collectibles.
    void PlayTheRoom()
    {
        Place(glm::vec3(0.0f, 0.5f, -2.0f), 1);
        ASSERT_TRUE(engine->RunUntil([&] { return Cmp<ReactiveButtonCmp>("button")->isActivated(); }, 60));
        ASSERT_TRUE(engine->RunUntil([&] { return Cmp<DoorCmp>("door")->isOpened(); }, 120));
        Place(glm::vec3(0.0f, 0.5f, 6.0f));
        Find("push_block")->getTransform().getTranlation() = glm::vec3(8.0f, 0.5f, -4.0f);
        Touch("collectible_a");
        Touch("collectible_b");
        ASSERT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 2);
    }
};

// Ends the scene-start cool-down first, so the touch on checkpoint_a is recorded instead of only
// lighting it.
TEST_F(CheckpointCmpTest, ATouchRecordsOneCumulativeDocumentAndARestartBringsItBack)
{
    PlayTheRoom();
    WaitForCheckpoints();
    // Kept to compare with the block's position after the restart.
    const glm::vec3 block = Find("push_block")->getTransform().getTranlation();
    // Nothing may be on the stack before the first recorded touch; the checks on a single document
    // below depend on it.
    ASSERT_TRUE(Stack().empty());
    Touch("checkpoint_a");
    ASSERT_EQ(Stack().size(), 1u);
    // The newest document holds every category at once (button, block, collectibles, player,
    // checkpoint), not only what changed since the last one.
    const Json::Value& document = Stack().back();
    // Only the button's id 101 is under reactive_button; the door (102) is not in this category.
    EXPECT_EQ(Members(document["reactive_button"]), std::set<std::string>{"101"});
    EXPECT_TRUE(document["reactive_button"]["101"]["activated"].asBool());
    EXPECT_EQ(Members(document["pushable_block"]).count("100"), 1u);
    // coll_num sits under the body 41 and carries the count of 2 that PlayTheRoom left.
    EXPECT_EQ(document["collectibles_taken"]["41"]["coll_num"], 2);
    // Exactly the two taken pick-ups, 200 and 201; collectible_c (202) is still in the level and
    // is absent.
    EXPECT_EQ(Members(document["destroy_collectible"]), (std::set<std::string>{"200", "201"}));
    EXPECT_TRUE(document["player_control"]["41"].isObject());
    EXPECT_EQ(Members(document["taken_checkpoint"]), std::set<std::string>{"301"});
    // A taken checkpoint is marked by this fixed string under its collider id 301.
    EXPECT_EQ(document["taken_checkpoint"]["301"], "Yes!! This one was taken");
    // The respawn position is stored as a three-element array (10, 0.5, 10); after the restart the
    // character is checked at x and z of 10.
    const Json::Value& respawn = document["player_control"]["41"]["respawn_pos"];
    ASSERT_TRUE(respawn.isArray() && respawn.size() == 3u);
    EXPECT_FLOAT_EQ(respawn[0].asFloat(), 10.0f);
    EXPECT_FLOAT_EQ(respawn[1].asFloat(), 0.5f);
    EXPECT_FLOAT_EQ(respawn[2].asFloat(), 10.0f);
    // Only the touched checkpoint lights; checkpoint_b stays dark.
    EXPECT_TRUE(ParticlesOn(Find("checkpoint_a")));
    EXPECT_FALSE(ParticlesOn(Find("checkpoint_b")));

    // A second touch while cooling down records nothing.
    Touch("checkpoint_a");
    // Still one document: Touch puts the character on checkpoint_a again while its cool-down from
    // the first touch is running.
    EXPECT_EQ(Stack().size(), 1u);

    // Restart reloads the scene from the newest document without removing it, as the size check at
    // the end shows.
    Restart();
    // The button is active straight after the reload, while the door only has to reach opened
    // within 120 frames.
    EXPECT_TRUE(Cmp<ReactiveButtonCmp>("button")->isActivated()) << "the button pressed again";
    EXPECT_TRUE(engine->RunUntil([&] { return Cmp<DoorCmp>("door")->isOpened(); }, 120))
        << "the door opens again";
    // Only x and z are compared, within 0.05, so a change of height after the load does not fail
    // the check.
    const glm::vec3 blockNow = Find("push_block")->getTransform().getTranlation();
    EXPECT_NEAR(blockNow.x, block.x, 0.05f);
    EXPECT_NEAR(blockNow.z, block.z, 0.05f);
    // Taken pick-ups are absent from the reloaded scene; the untaken collectible_c is there.
    EXPECT_FALSE(Find("collectible_a"));
    EXPECT_FALSE(Find("collectible_b"));
    EXPECT_TRUE(Find("collectible_c"));
    // The count of 2 comes from the document's coll_num, not from a new pick-up.
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 2);
    // Restart fetched the new character again; it stands within 0.2 of the stored x and z of 10.
    const glm::vec3 at = player->getTransform().getTranlation();
    EXPECT_NEAR(at.x, 10.0f, 0.2f);
    EXPECT_NEAR(at.z, 10.0f, 0.2f);
    // The restored checkpoint starts out cooling down, which is why the respawn touch only lights
    // it.
    EXPECT_TRUE(Checkpoint("checkpoint_a")->isCoolingDown());
    // The character respawns inside the checkpoint it took: a touch while cooling down, which only lights it.
    EXPECT_TRUE(ParticlesOn(Find("checkpoint_a")));
    EXPECT_FALSE(ParticlesOn(Find("checkpoint_b")));
    EXPECT_EQ(Stack().size(), 1u) << "a restart keeps the stack and the respawn records nothing";
}

TEST_F(CheckpointCmpTest, ACollectibleTakenAfterTheCheckpointIsBackAfterARestart)
{
    PlayTheRoom();
    WaitForCheckpoints();
    // Recorded after two pick-ups, so the document holds a count of 2.
    Touch("checkpoint_a");
    // Taken after the document was written, so no document holds it.
    Touch("collectible_c");
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 3);
    Restart();
    // The restart brings back the state at the checkpoint: collectible_c returns and the count
    // falls back to 2.
    EXPECT_TRUE(Find("collectible_c"));
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 2);
    // The returned pick-up can be taken again and counts up to 3.
    Touch("collectible_c");
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 3);
}

TEST_F(CheckpointCmpTest, ARevertWithTwoDocumentsRestoresTheOlder)
{
    // No PlayTheRoom here: the count is 1 at the first checkpoint and 2 at the second.
    WaitForCheckpoints();
    Touch("collectible_a");
    Touch("checkpoint_a");
    Touch("collectible_b");
    // Each checkpoint records its own document once the cool-down is over, so the stack grows to
    // two.
    Touch("checkpoint_b");
    ASSERT_EQ(Stack().size(), 2u);
    // The newer document names only checkpoint_b's collider 311, yet still lists both pick-ups,
    // because each document is cumulative.
    EXPECT_EQ(Members(Stack().back()["taken_checkpoint"]), std::set<std::string>{"311"});
    EXPECT_EQ(Members(Stack().back()["destroy_collectible"]), (std::set<std::string>{"200", "201"}));
    // Lighting moves to the newest checkpoint and checkpoint_a goes dark.
    EXPECT_TRUE(ParticlesOn(Find("checkpoint_b")));
    EXPECT_FALSE(ParticlesOn(Find("checkpoint_a")));

    // Revert drops the newest document and reloads the older one, which leaves one on the stack.
    Revert();
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_FALSE(Find("collectible_a"));
    // collectible_b was taken after checkpoint_a, so it comes back and the count is 1.
    EXPECT_TRUE(Find("collectible_b"));
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 1);
    // Only x is checked: it is the x of 10 stored in the older document.
    EXPECT_NEAR(player->getTransform().getTranlation().x, 10.0f, 0.2f);
    EXPECT_TRUE(Checkpoint("checkpoint_a")->isCoolingDown());
}

TEST_F(CheckpointCmpTest, ATouchInTheFirstSixSecondsOnlyLightsTheParticles)
{
    // Twenty frames is well inside the 6 s cool-down each checkpoint starts the scene with.
    engine->RunFrames(20);
    Touch("checkpoint_a");
    // Nothing is recorded, but the touch lights checkpoint_a and leaves it cooling down.
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(ParticlesOn(Find("checkpoint_a")));
    EXPECT_FALSE(ParticlesOn(Find("checkpoint_b")));
    EXPECT_TRUE(Checkpoint("checkpoint_a")->isCoolingDown());

    // Ready once 6 s of frames have passed since the scene started, not before.
    const unsigned started = 1;
    // Waits on checkpoint_b, which was never touched, so only the scene-start cool-down is
    // measured; 400 frames is the limit.
    ASSERT_TRUE(engine->RunUntil([&] { return !Checkpoint("checkpoint_b")->isCoolingDown(); }, 400));
    // Frames since frame 1 times 0.034 s: the first frame count reaching 6 s is 178, since 177 ×
    // 0.034 = 6.018.
    const float seconds = (engine->getFrameCount() - started) * DT;
    // The ready frame must fall at or after 6 s and less than five frame steps (0.17 s) after it.
    EXPECT_GE(seconds, 6.0f);
    EXPECT_LT(seconds, 6.0f + 5 * DT);
    // A touch once the checkpoint is ready records the first document.
    Touch("checkpoint_b");
    EXPECT_EQ(Stack().size(), 1u);
}

TEST_F(CheckpointCmpTest, AHandEditedDocumentRestoresWhatIsValidAndLogsTheRest)
{
    // corrupted.json mixes valid entries with entries of the wrong type, as the checks below show.
    std::ifstream file(std::string(LARKSPUR_TEST_DATA_DIR) + "/checkpoints/corrupted.json");
    Json::Value document;
    Json::CharReaderBuilder reader;
    std::string errors;
    // The parse errors go into the failure message, so a file that is not JSON fails here and not
    // in the restore.
    ASSERT_TRUE(Json::parseFromStream(reader, file, &document, &errors)) << errors;
    // Gives the parsed document to the data manager through the event, so the next Restart loads
    // it.
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(document)));
    Restart();
    engine->RunFrames(10);

    // The valid block entry puts the block at x 3 and z -9.
    const glm::vec3 block = Find("push_block")->getTransform().getTranlation();
    EXPECT_NEAR(block.x, 3.0f, 0.05f);
    EXPECT_NEAR(block.z, -9.0f, 0.05f);
    EXPECT_FALSE(Find("collectible_a")) << "a valid entry";
    EXPECT_TRUE(Find("collectible_b")) << "an entry that is not an object";
    EXPECT_TRUE(Find("collectible_c")) << "a null \"destroy\"";
    EXPECT_TRUE(Find("strong_orb")) << "\"taken\" of the wrong type";
    // A coll_num of the wrong type leaves the count at 0, and the log below names it.
    EXPECT_EQ(body->getComponent<CollectibleContainerCmp>()->count, 0);
    // The RUN slot takes state 2 from its entry, while the bad "strong" entry leaves STRONG at 0.
    EXPECT_EQ(body->getComponent<PowerContainerCmp>()->slots[PowerContainerCmp::RUN].state, 2);
    EXPECT_EQ(body->getComponent<PowerContainerCmp>()->slots[PowerContainerCmp::STRONG].state, 0);
    EXPECT_NEAR(player->getTransform().getTranlation().z, 12.0f, 0.5f) << "the respawn position is not valid";
    EXPECT_TRUE(Checkpoint("checkpoint_a")->isCoolingDown());
    EXPECT_TRUE(engine->isSceneRunActive()) << "the scene goes on";

    // Each expected phrase names one bad key, component or category of the file; if one is
    // missing, the whole log is printed.
    engine->Stop();
    const std::string log = engine->LogSinceStart();
    for (const char* expected :
         {"\"coll_num\" must be an integer", "\"respawn_pos\" must be an array",
          "\"camera_stored\" must be a boolean", "\"taken\" must be a boolean",
          "\"strong\" of the \"active_powers\" entry", "\"activated\" must be a boolean",
          "CollectibleCmp::OnCheckpointLoad", "The category \"strong_power_logic\""})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

TEST_F(CheckpointCmpTest, ABaseOnlyCheckpointKeepsItsBaseAndTheColliderItIsTouchedBy)
{
    std::shared_ptr<Entity> baseOnly = Find("checkpoint_base_only");
    ASSERT_TRUE(baseOnly);
    engine->RunFrames(1);
    // The folder was given "Checkpoint_base.model" with a capital C; the renderable reports it in
    // lower case.
    EXPECT_EQ(std::string(baseOnly->getComponent<RenderableCmp>()->getModelName()), "checkpoint_base.model")
        << "resource names are kept in lower case";
    EXPECT_TRUE(baseOnly->getChild("checkpoint_collider"));
    EXPECT_TRUE(baseOnly->getChild("checkpoint_particles"));
    // A base-only checkpoint drops checkpoint_fence, while a full one such as checkpoint_a keeps
    // it.
    EXPECT_FALSE(baseOnly->getChild("checkpoint_fence")) << "other colliders go";
    EXPECT_TRUE(Find("checkpoint_a")->getChild("checkpoint_fence"));
    WaitForCheckpoints();
    // WaitForCheckpoints covers only checkpoint_a and checkpoint_b, so this third checkpoint gets
    // its own 6 s update to end its cool-down.
    Checkpoint("checkpoint_base_only")->Update(6.0f);
    Touch("checkpoint_base_only");
    ASSERT_EQ(Stack().size(), 1u);
    // Its collider id 321 is the one recorded under taken_checkpoint.
    EXPECT_EQ(Members(Stack().back()["taken_checkpoint"]), std::set<std::string>{"321"});
}
