// Node paths: the order in which a path's children are walked, positions that follow the path entity, and
// the answers of a path without nodes.

#include <string>
#include <vector>

#include "EnemyTestLevel.h"
#include "enemies/NodePathCmp.h"

// Each test spawns its own path entity into the running level, built from an entity document
// assembled as a string, so paths of different sizes and places can be made inside one test.
class NodePathTest : public EnemyTestLevel
{
protected:
    // A path entity at `at` with `nodes` children one unit apart along +X.
    std::shared_ptr<NodePathCmp> Path(unsigned nodes, bool circular, const glm::vec3& at = glm::vec3(0.0f))
    {
        // Collects the child entries of the "my_children" array; only the first entry goes without
        // a leading comma, so three nodes give three comma-separated objects.
        std::string children;
        // Node i sits at local x = i, so three nodes stand at x 0, 1 and 2 relative to the path
        // entity.
        for (unsigned i = 0; i < nodes; ++i)
            children += std::string(i ? ", " : "") + R"({"name": "node", "transform": {"translation": [)" +
                        std::to_string(i) + R"(, 0, 0]}, "cmps": {"NodePathNodeCmp": {}}})";
        std::shared_ptr<Entity> entity =
            Spawn(std::string(R"({"name": "path", "cmps": {"NodePathCmp": {"is_circular": )") +
                      (circular ? "true" : "false") + R"(}}, "my_children": [)" + children + "]}",
                  at);
        // A failed spawn yields null here, which each test stops on with ASSERT_TRUE.
        return entity ? entity->getComponent<NodePathCmp>() : nullptr;
    }
};

TEST_F(NodePathTest, NodesFollowInBackAndForthOrCircularOrder)
{
    // Each case lists the indices expected from a walk that starts at node 0.
    const struct
    {
        unsigned nodes;
        bool circular;
        std::vector<unsigned> order;
    } cases[] = {{3, false, {1, 2, 1, 0, 1, 2}},
                 {3, true, {2, 1, 0, 2}},
                 {2, false, {1, 0, 1, 0}},
                 {1, false, {0, 0, 0}}};
    // Three nodes back and forth from 0 give 1, 2, then turn to 1, 0, and turn again to 1, 2;
    // circular three go down 2, 1, 0 and wrap to 2; two nodes alternate; a single node always
    // answers 0.
    for (const auto& c : cases)
    {
        std::shared_ptr<NodePathCmp> path = Path(c.nodes, c.circular);
        ASSERT_TRUE(path);
        std::vector<unsigned> order;
        unsigned node = 0;
        // Each answer is fed back as the next query, so the vector records a walk rather than
        // independent lookups.
        for (std::size_t i = 0; i < c.order.size(); ++i)
            order.push_back(node = path->getNextNodeIndex(node));
        EXPECT_EQ(order, c.order) << c.nodes << (c.circular ? " circular" : "");
    }

    // Asking past the end: forward turns back to 1, backwards gives the last node.
    std::shared_ptr<NodePathCmp> path = Path(3, false);
    // With `forward` set, index 7 of a three-node path is taken as past the end: the answer turns
    // back to 1 and `forward` is cleared, so the next call with 7 runs backwards and gives the
    // last node, 2.
    path->forward = true;
    EXPECT_EQ(path->getNextNodeIndex(7), 1u);
    EXPECT_FALSE(path->forward);
    EXPECT_EQ(path->getNextNodeIndex(7), 2u);
}

TEST_F(NodePathTest, PositionsFollowThePathAndBadIndicesAreCaught)
{
    // The path stands at x 2, so its nodes are at world x 2, 3 and 4.
    std::shared_ptr<NodePathCmp> path = Path(3, false, glm::vec3(2.0f, 0.0f, 0.0f));
    ASSERT_TRUE(path);
    const glm::vec3& last = path->getNodePosition(7);
    EXPECT_FLOAT_EQ(last.x, 4.0f) << "an index past the end gives the last node";
    EXPECT_FALSE(path->getNodeAt(5));
    // The engine is stopped before reading the log so that all output up to now is in it.
    engine->Stop();
    const std::string log = engine->LogSinceStart();
    const std::string warning = "NodePathCmp::getNodeAt: Trying to get a node path that is invalid.";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    // Searching again from one character after the first match requires exactly one warning, so
    // only getNodeAt(5) may log it and the clamped getNodePosition(7) must not.
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "one warning";
}

TEST_F(NodePathTest, MovingThePathEntityMovesEveryNode)
{
    std::shared_ptr<NodePathCmp> path = Path(3, false);
    ASSERT_TRUE(path);
    // Only the path entity's own translation changes; nodes keeping x = i while gaining z 10 shows
    // their positions are taken through the parent's transform on each call.
    path->getOwner()->getTransform().getTranlation() = glm::vec3(0.0f, 0.0f, 10.0f);
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(path->getNodePosition(i).x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(path->getNodePosition(i).z, 10.0f);
    }
    // The node documents give NodePathNodeCmp no settings, and the test expects -1 for its time to
    // the next node.
    EXPECT_FLOAT_EQ(path->getOwner()->getAllChilds()[0]->getComponent<NodePathNodeCmp>()->time_to_next_node,
                    -1.0f);
}

TEST_F(NodePathTest, APathWithoutNodesAnswersItsOwnPosition)
{
    // With no children the path has nothing to clamp to, so every query below is expected to fall
    // back to the path entity's position (3, 0, 4) or to index 0.
    std::shared_ptr<NodePathCmp> path = Path(0, false, glm::vec3(3.0f, 0.0f, 4.0f));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->getNodeCount(), 0u);
    EXPECT_EQ(path->getNextNodeIndex(0), 0u);
    EXPECT_FLOAT_EQ(path->getNodePosition(0).x, 3.0f);
    EXPECT_FLOAT_EQ(path->getNextNodePosition(2).z, 4.0f);
}
