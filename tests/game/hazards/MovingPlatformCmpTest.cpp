#include "hazards/MovingPlatformCmp.h"

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "HazardTestLevel.h"

namespace
{
// The open platform's nodes: x -40, -36, -32 at y 2, z -40; right [2, 3], left [4, 5] (from the level data).
constexpr float NODE_X[] = {-40.0f, -36.0f, -32.0f};
// The farthest a platform of the level moves in one 20 ms frame.
constexpr float ONE_FRAME = 0.05f;

PlatformNode Node(int id, float x, bool fictional = false)
{
    PlatformNode node;
    node.node_id = id;
    node.position = glm::vec3(x, 2.0f, -40.0f);
    node.is_fictional = fictional;
    return node;
}

class MovingPlatformCmpTest : public HazardTestLevel
{
protected:
    void SetUp() override
    {
        HazardTestLevel::SetUp();
        if (IsSkipped())
            return;
        open = Find("open_platform");
        ASSERT_TRUE(open);
        cmp = open->getComponent<MovingPlatformCmp>();
        ASSERT_TRUE(cmp);
    }

    float X() const { return open->getTransform().getTranlation().x; }

    // The platform back on its start node 0, facing right, after the test changed its data.
    void Reinit()
    {
        cmp->node = 0;
        cmp->is_going_right = true;
        cmp->LogicInit();
    }

    // Runs up to each time (seconds after now) and checks where the open platform is.
    void ExpectXAt(std::initializer_list<std::pair<float, float>> timeAndX, float tolerance = ONE_FRAME)
    {
        float now = 0.0f;
        for (const auto& [at, x] : timeAndX)
        {
            RunSeconds(at - now);
            now = at;
            EXPECT_NEAR(X(), x, tolerance) << "at " << at << " s";
        }
    }

    std::shared_ptr<Entity> open;
    std::shared_ptr<MovingPlatformCmp> cmp;
};

TEST_F(MovingPlatformCmpTest, OpenPathTurnsAtItsEndsInEachSegmentsTime)
{
    EXPECT_EQ(open->getTransform().getTranlation(), glm::vec3(-40.0f, 2.0f, -40.0f)) << "placed on node 0";
    EXPECT_FALSE(cmp->isActive()) << "starts inactive by default";
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), NODE_X[0]);

    Signal(open, true);
    ExpectXAt({{1.0f, -38.0f},
               {2.0f, NODE_X[1]},
               {5.0f, NODE_X[2]},
               {7.5f, -34.0f},
               {10.0f, NODE_X[1]},
               {14.0f, NODE_X[0]},
               {16.0f, NODE_X[1]}});
    EXPECT_TRUE(cmp->isActive());
}

TEST_F(MovingPlatformCmpTest, WorldTransformAndColliderFollowThePlatform)
{
    Signal(open, true);
    RunSeconds(1.0f);
    // Read through the const interface, which recomputes only what was marked as moved.
    const Entity& platform = *open;
    EXPECT_NEAR(platform.getWorldTransform().getTranlation().x, -38.0f, ONE_FRAME);
}

TEST_F(MovingPlatformCmpTest, CircularPathClosesTheRingWithTheLastTime)
{
    std::shared_ptr<Entity> ring = Find("circular_platform");
    Signal(ring, true);
    RunSeconds(2.0f);
    EXPECT_NEAR(glm::distance(ring->getTransform().getTranlation(), glm::vec3(-38.0f, 2.0f, -16.0f)), 0.0f,
                0.1f);
    RunSeconds(0.75f); // half of right[2] = 1.5 s, on the way from node 2 back to node 0
    EXPECT_NEAR(glm::distance(ring->getTransform().getTranlation(), glm::vec3(-39.0f, 2.0f, -18.0f)), 0.0f,
                ONE_FRAME);
    RunSeconds(0.75f);
    EXPECT_NEAR(glm::distance(ring->getTransform().getTranlation(), glm::vec3(-40.0f, 2.0f, -20.0f)), 0.0f,
                ONE_FRAME);
}

TEST_F(MovingPlatformCmpTest, FictionalNodeIsPassedWhileRunningAndStoppedAtWhileFinishing)
{
    cmp->nodes[1].is_fictional = true;
    Reinit();
    Signal(open, true);
    // One straight segment from node 0 to node 2 in right[0] + right[1] = 5 s.
    ExpectXAt({{2.0f, -36.8f}, {5.0f, NODE_X[2]}});

    cmp->final_node = -2;
    Reinit();
    Signal(open, true);
    Signal(open, false);
    // A finishing platform starts each segment one update after the last ended.
    ExpectXAt({{2.0f, NODE_X[1]}, {5.0f, NODE_X[2]}}, 0.15f);
    RunSeconds(0.1f);
    EXPECT_FALSE(cmp->isActive()) << "switched off at the end of the path";
}

TEST_F(MovingPlatformCmpTest, StopFinishesTheCourseAsTheFinalNodeSays)
{
    // -1: stops at once; the next start resumes the segment in the time left (1 s of right[0] = 2 s).
    Signal(open, true);
    RunSeconds(1.0f);
    Signal(open, false);
    RunSeconds(1.0f);
    EXPECT_FALSE(cmp->isActive());
    EXPECT_NEAR(X(), -38.0f, ONE_FRAME);
    Signal(open, true);
    ExpectXAt({{0.5f, -37.0f}, {1.0f, NODE_X[1]}});

    // -2: runs on to the end of the path and switches itself off there.
    cmp->final_node = -2;
    Reinit();
    Signal(open, true);
    RunSeconds(1.0f);
    Signal(open, false);
    RunSeconds(6.0f);
    EXPECT_NEAR(X(), NODE_X[2], 1e-4f);
    EXPECT_FALSE(cmp->isActive());

    // A node id 3 s away on each side (node 4 to the right, node 0 to the left): the platform goes right,
    // although it was going left, and stops there.
    cmp->nodes = {Node(7, -40.0f), Node(1, -36.0f), Node(2, -32.0f), Node(3, -28.0f), Node(7, -24.0f)};
    cmp->time_between_nodes_to_right = {1.0f, 1.0f, 1.0f, 2.0f};
    cmp->time_between_nodes_to_left = {1.5f, 1.5f, 1.0f, 1.0f};
    cmp->node = 2;
    cmp->true_index_false_id = false;
    cmp->final_node = 7;
    cmp->is_going_right = false;
    cmp->LogicInit();
    Signal(open, true);
    Signal(open, false);
    ExpectXAt({{0.5f, -30.0f}, {3.3f, -24.0f}}, 0.1f);
    EXPECT_FALSE(cmp->isActive());
    EXPECT_EQ(cmp->getNode(), 4);
}

TEST_F(MovingPlatformCmpTest, DataTheMotionCannotServeIsLoggedOnceAndKeepsThePlatformStill)
{
    const std::vector<PlatformNode> three = cmp->nodes;
    struct Case
    {
        const char* name;
        void (*spoil)(MovingPlatformCmp&);
        const char* key;
        bool moves;
    };
    const Case cases[] = {
        {"one node", [](MovingPlatformCmp& p) { p.nodes.resize(1); }, "\"nodes\"", false},
        {"short right times", [](MovingPlatformCmp& p) { p.time_between_nodes_to_right = {2.0f}; },
         "\"time_between_nodes_to_right\"", false},
        {"circular path with open times", [](MovingPlatformCmp& p) { p.is_circular = true; },
         "\"time_between_nodes_to_right\"", false},
        {"every node but the start fictional",
         [](MovingPlatformCmp& p) { p.nodes[1].is_fictional = p.nodes[2].is_fictional = true; },
         "\"is_fictional\"", false},
        {"start index outside", [](MovingPlatformCmp& p) { p.node = 5; },
         "\"first_node(index_of_the_vector)\" 5", true},
        {"final index outside", [](MovingPlatformCmp& p) { p.final_node = 9; },
         "\"final_node(-1:stop,-2:get_to_end)\" 9", true},
        {"final id nobody carries",
         [](MovingPlatformCmp& p)
         {
             p.true_index_false_id = false;
             p.final_node = 42;
         },
         "\"final_node(-1:stop,-2:get_to_end)\" names the id 42", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cmp->nodes = three;
        cmp->time_between_nodes_to_right = {2.0f, 3.0f};
        cmp->time_between_nodes_to_left = {4.0f, 5.0f};
        cmp->is_circular = false;
        cmp->node = 0;
        cmp->final_node = -1;
        cmp->true_index_false_id = true;
        c.spoil(*cmp);
        const std::size_t from = LogSize();
        cmp->is_going_right = true;
        cmp->LogicInit();
        EXPECT_EQ(LogCount(c.key, from), 1u);
        EXPECT_EQ(LogCount("\"open_platform\"", from), 1u) << "names the entity";
        const glm::vec3 before = open->getTransform().getTranlation();
        Signal(open, true);
        RunSeconds(0.5f);
        EXPECT_EQ(open->getTransform().getTranlation() != before, c.moves);
        Signal(open, false);
        RunSeconds(0.1f);
    }
    EXPECT_EQ(cmp->final_node, -1) << "an id nobody carries stops the platform where it is";
}

TEST_F(MovingPlatformCmpTest, CheckpointKeepsTheNodeAcrossARestartAndAStartStateEntryRestoresIt)
{
    Signal(open, true);
    RunSeconds(3.0f); // on the way to node 2
    ASSERT_EQ(cmp->getNode(), 2);
    CheckpointTakenEvent atNode2(Json::Value(Json::objectValue), nullptr, glm::vec3(0.0f));
    Messaging::trigger_event(atNode2);

    auto restart = [this](const Json::Value& document)
    {
        engine->DuringNextFrame([this] { engine->app().RestartScene(); });
        engine->RunFrames(2);
        open = Find("open_platform");
        cmp = open->getComponent<MovingPlatformCmp>();
        if (!document.isNull())
            Messaging::trigger_event(CheckpointLoadEvent(document));
    };

    restart(atNode2.data);
    EXPECT_EQ(open->getTransform().getTranlation(), glm::vec3(NODE_X[2], 2.0f, -40.0f));
    EXPECT_TRUE(cmp->isActive());
    engine->RunFrames(1);
    EXPECT_LT(X(), NODE_X[2]) << "goes on towards node 1, no snap back to node 0";
    EXPECT_GT(X(), NODE_X[2] - ONE_FRAME);
    ExpectXAt({{5.0f, NODE_X[1]}});

    // A later checkpoint in the start state (a fresh run) overwrites the entry of the earlier one.
    restart(Json::Value());
    CheckpointTakenEvent inStartState(Json::Value(atNode2.data), nullptr, glm::vec3(0.0f));
    Messaging::trigger_event(inStartState);
    restart(inStartState.data);
    EXPECT_EQ(open->getTransform().getTranlation(), glm::vec3(NODE_X[0], 2.0f, -40.0f));
    EXPECT_FALSE(cmp->isActive());

    // A saved node outside the list is clamped with one warning.
    Json::Value spoiled = inStartState.data;
    spoiled["moving_platform_data"][CheckpointRecords::EntityKey(*open)]["node"] = 9;
    const std::size_t from = LogSize();
    Messaging::trigger_event(CheckpointLoadEvent(spoiled));
    EXPECT_EQ(LogCount("the saved \"node\" 9", from), 1u);
    EXPECT_EQ(cmp->getNode(), 2);
}

TEST_F(MovingPlatformCmpTest, RidersOnTopMoveWithItAndOverlappingBlocksArePushedOut)
{
    std::shared_ptr<Entity> feet = Find("feet");
    std::shared_ptr<Entity> body = feet->getChild("body");
    ASSERT_TRUE(body);
    Contact<CollisionStartedEvent>(open, feet);
    Contact<CollisionStartedEvent>(open, feet);
    Contact<CollisionStartedEvent>(open, body);
    Contact<CollisionStartedEvent>(open, Find("side_crate"), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cmp->getCarriedCount(), 1u) << "one entry for the root on top; no part, no side contact";

    const glm::vec3 feetBefore = feet->getTransform().getTranlation();
    Signal(open, true);
    RunSeconds(1.0f);
    EXPECT_NEAR(feet->getTransform().getTranlation().x - feetBefore.x, X() - NODE_X[0], 1e-4f);
    // A contact that ends on a running platform lets go after a short grace (a resting body's contact
    // flickers).
    Contact<CollisionEndedEvent>(open, feet);
    EXPECT_EQ(cmp->getCarriedCount(), 1u);
    RunSeconds(0.2f);
    EXPECT_EQ(cmp->getCarriedCount(), 0u);

    std::shared_ptr<Entity> crate = Find("side_crate");
    const glm::vec3 crateBefore = crate->getTransform().getTranlation();
    Contact<CollisionPersistedEvent>(open, crate, glm::vec3(1.0f, 0.0f, 0.0f), 0.2f);
    EXPECT_NEAR(crate->getTransform().getTranlation().x, crateBefore.x - 0.1f, 1e-5f);
    const glm::vec3 feetNow = feet->getTransform().getTranlation();
    Contact<CollisionPersistedEvent>(open, feet, glm::vec3(1.0f, 0.0f, 0.0f), 0.2f);
    EXPECT_EQ(feet->getTransform().getTranlation(), feetNow) << "only blocks are pushed";
}

TEST_F(MovingPlatformCmpTest, CrateLandingOnTopRidesAndOneAtTheSideStays)
{
    const glm::vec3 top = Position("top_crate");
    const glm::vec3 side = Position("side_crate");
    RunSeconds(3.0f);
    const float travelled = Position("carrying_platform").z - (-40.0f);
    EXPECT_GT(travelled, 2.5f);
    // It lands a few frames late and its resting contact ends and starts again now and then, so it rides
    // somewhat behind.
    EXPECT_GT(Position("top_crate").z - top.z, 0.6f * travelled);
    EXPECT_LE(Position("top_crate").z - top.z, travelled + 1e-3f);
    EXPECT_NEAR(Position("side_crate").z - side.z, 0.0f, 0.3f);
}
} // namespace

namespace
{
TEST_F(MovingPlatformCmpTest, OverridesOfTheWrongTypeAreSkippedWithOneWarningEachAndTheRestLoads)
{
    for (const char* key : {"nodes", "is_circular", "time_between_nodes_to_right"})
    {
        const std::string text = std::string("the override \"") + key +
                                 "\" of class MovingPlatformCmp has the wrong JSON type; it is ignored";
        EXPECT_EQ(LogCount(text), 1u) << key;
        EXPECT_EQ(LogCount(std::string("hazards.spaces\", entity \"bad_platform\", key \"") + key + "\")."),
                  1u)
            << "names the document, the entity and the key";
    }
    auto bad = Find("bad_platform")->getComponent<MovingPlatformCmp>();
    EXPECT_TRUE(bad->nodes.empty());
    EXPECT_FALSE(bad->is_circular);
    EXPECT_TRUE(bad->stops_at_the_end) << "the rest loads";
    EXPECT_EQ(bad->time_between_nodes_to_left.size(), 1u);
    Signal(Find("bad_platform"), true);
    RunSeconds(0.2f);
    EXPECT_EQ(Position("bad_platform"), glm::vec3(60.0f, 2.0f, 60.0f)) << "stays where its data put it";
}
} // namespace
