// The node and area patrols, driven every frame by PatternDriverCmp as an enemy behaviour drives them:
// the legs they walk, the turn before each, the idle between, and the ways back when the straight way is
// blocked or the enemy was drawn away.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "EnemyTestLevel.h"
#include "enemies/AreaPatrolingPatternCmp.h"
#include "enemies/NodePathCmp.h"
#include "enemies/NodePatrolingPatternCmp.h"
#include "framework/GameRegistration.h"

// Registers PatternDriverCmp with the type system under GameLogicCmp; the shared header only
// declares it, so it is defined in this one source file.
RTTI_DEFINE_TYPE(PatternDriverCmp, "class PatternDriverCmp", GameLogicCmp);

namespace
{
// Distance in the XZ plane only, so heights of bodies and nodes do not enter the comparisons.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

class PatrolTest : public EnemyTestLevel
{
protected:
    // A path entity whose nodes stand at the given places (y 1).
    std::shared_ptr<Entity> Path(const std::vector<glm::vec2>& nodes, bool circular = false)
    {
        // These children carry no components of their own; each node's local (x, 0, z) plus the
        // path entity at y 1 puts the nodes at the enemies' height.
        std::string children;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            children += std::string(i ? ", " : "") + R"({"name": "node", "transform": {"translation": [)" +
                        std::to_string(nodes[i].x) + ", 0, " + std::to_string(nodes[i].y) + "]}}";
        return Spawn(std::string(R"({"name": "path", "cmps": {"NodePathCmp": {"is_circular": )") +
                         (circular ? "true" : "false") + R"(}}, "my_children": [)" + children + "]}",
                     glm::vec3(0.0f, 1.0f, 0.0f));
    }

    // A node-patrolling enemy on `path`, idle 0.5 s, 2 units a second.
    std::shared_ptr<Entity> NodePatroller(const glm::vec3& at, const std::shared_ptr<Entity>& path,
                                          const std::string& extra = "")
    {
        // The prepare step runs on the prototype before it is cloned into the level, so the
        // started enemy already holds the path reference when it initialises.
        return Driven(Enemy(
            at,
            R"("NodePatrolingPatternCmp": {"move_vel": 2, "idle_cooldown": {"time": 0.5}, "cuadratic_factor": 8})" +
                extra,
            [&](Entity& prototype)
            {
                // If the enemy document lacks the pattern, the path is simply not set and the
                // pattern's own warnings cover it.
                if (std::shared_ptr<NodePatrolingPatternCmp> pattern =
                        prototype.getComponent<NodePatrolingPatternCmp>())
                    pattern->path.setEntity(path);
            }));
    }
    std::shared_ptr<Entity> AreaPatroller(const glm::vec3& at, const std::string& settings,
                                          const std::string& extra = "")
    {
        // `settings` must be a JSON object and `extra` further members of "cmps" starting with a
        // comma, as in ", \"SeekAvoidBehaviorCmp\": {}".
        return Driven(Enemy(at, R"("AreaPatrolingPatternCmp": )" + settings + extra));
    }
    // Adds the stand-in behaviour to the started enemy.
    static std::shared_ptr<Entity> Driven(const std::shared_ptr<Entity>& enemy)
    {
        // The driver is added to the started enemy, not to the prototype, so the pattern only
        // begins updating from the next frame.
        if (enemy)
            enemy->AddComponent(Memory::MakeShared<PatternDriverCmp>());
        return enemy;
    }

    // Runs frames and notes where each straight or steered leg ended (the position on entering "Idle"
    // from a move) and the frames spent in "Idle" before each leg.
    struct Legs
    {
        // One entry per leg whose end was seen, in order.
        std::vector<glm::vec3> ends;
        // Frames spent in "Idle" since the previous glide, taken when each "Direct_Move" begins.
        std::vector<unsigned> idleFrames;
        std::vector<float> angleAtGlide; // |angle to the leg's end| when the glide starts
        // Every state entered, recorded once per change, including the empty name for no state.
        std::vector<std::string> states;
    };
    // Stops at `frames` or as soon as `legs` leg ends are seen, whichever comes first.
    Legs Watch(const std::shared_ptr<Entity>& enemy, unsigned frames, std::size_t legs)
    {
        std::shared_ptr<MovementPatternCmp> pattern = enemy->getComponent<MovementPatternCmp>();
        Legs seen;
        std::string last;
        unsigned idle = 0;
        for (unsigned f = 0; f < frames && seen.ends.size() < legs; ++f)
        {
            engine->RunFrames(1);
            // A missing current state is recorded as the empty name rather than skipped.
            const std::shared_ptr<StateMachine::State> state = pattern->getStateMachine().getCurrentState();
            const std::string now = state ? std::string(state->getName().c_str()) : "";
            // Idle frames are counted on every frame, before the change check, so repeated "Idle"
            // frames all add up.
            if (now == "Idle")
                ++idle;
            if (now == last)
                continue;
            seen.states.push_back(now);
            // Only an entry into "Idle" straight from one of the two move states counts as a leg
            // end; an "Idle" reached from "Orient" or at the start adds nothing.
            if (now == "Idle" && (last == "Direct_Move" || last == "Indirect_Move"))
                seen.ends.push_back(enemy->getWorldTransform().getTranlation());
            if (now == "Direct_Move")
            {
                // The angle to the interpolator's end key frame is taken on the frame the glide
                // starts, after any turn.
                seen.angleAtGlide.push_back(
                    std::fabs(pattern->getAngleToPoint(pattern->move_interpolator.key_frame.end)));
                seen.idleFrames.push_back(idle);
                // Resets the count so each entry holds only the idle that preceded its own glide.
                idle = 0;
            }
            last = now;
        }
        return seen;
    }
};

TEST_F(PatrolTest, ANodePatrolWalksThePathTurningAndIdlingAtEachNode)
{
    // Nodes at (0, 10), (4, 10) and (4, 14); the enemy starts on node 0 itself.
    std::shared_ptr<Entity> path = Path({{0.0f, 10.0f}, {4.0f, 10.0f}, {4.0f, 14.0f}});
    std::shared_ptr<Entity> enemy = NodePatroller(glm::vec3(0.0f, 1.0f, 10.0f), path);
    ASSERT_TRUE(enemy);
    // Created before any frame runs, so every back-to-normal event of the five legs is counted.
    BackToNormalCounter backToNormal(enemy);
    const Legs legs = Watch(enemy, 2000, 5);
    ASSERT_EQ(legs.ends.size(), 5u);
    const std::shared_ptr<NodePathCmp> nodes = path->getComponent<NodePathCmp>();
    // The first leg ends on node 0, where the enemy already stands; then the back-and-forth order
    // goes 1, 2 and back through 1 to 0.
    const unsigned expected[] = {0, 1, 2, 1, 0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_LT(HorizontalDistance(legs.ends[i], nodes->getNodePosition(expected[i])), 1e-3f)
            << "leg " << i;
    EXPECT_EQ(backToNormal.count, 5);
    // 0.5 s is the configured idle_cooldown; each idle must last at least that many frames times
    // DT.
    for (std::size_t i = 0; i < legs.idleFrames.size(); ++i)
        EXPECT_GE(legs.idleFrames[i] * DT, 0.5f) << "idle before leg " << i;
    // Each leg that goes somewhere starts facing its end (the turn stops up to 0.3 degrees short).
    for (std::size_t i = 1; i < legs.angleAtGlide.size(); ++i)
        EXPECT_LT(legs.angleAtGlide[i], 0.5f) << "leg " << i;
    // The enemy never leaves the patrol's allowed distance on a normal walk.
    EXPECT_FALSE(enemy->getComponent<NodePatrolingPatternCmp>()->isBeyondMaximumDistance());
}

TEST_F(PatrolTest, AnEnemyBehindAWallWalksFirstToTheNearestNodeInSight)
{
    // Node 0 is nearest but behind a wall; node 1 is in sight.
    std::shared_ptr<Entity> path = Path({{0.0f, 5.0f}, {8.0f, 0.0f}});
    // The wall stands between the enemy at the origin and node 0 at z 5; node 1 at (8, 0) is
    // farther (8 against 5) but unblocked.
    Wall(glm::vec3(0.0f, 1.0f, 2.5f), glm::vec3(3.0f, 2.0f, 0.5f));
    std::shared_ptr<Entity> enemy = NodePatroller(glm::vec3(0.0f, 1.0f, 0.0f), path);
    const Legs legs = Watch(enemy, 600, 1);
    ASSERT_EQ(legs.ends.size(), 1u);
    // Passing means the first leg skipped the nearer hidden node for the one in sight.
    EXPECT_LT(HorizontalDistance(legs.ends[0], glm::vec3(8.0f, 1.0f, 0.0f)), 1e-3f);
}

TEST_F(PatrolTest, OutOfPathEndsTheLegAtTheNextUpdate)
{
    std::shared_ptr<Entity> path = Path({{0.0f, 10.0f}, {10.0f, 10.0f}});
    std::shared_ptr<Entity> enemy = NodePatroller(glm::vec3(0.0f, 1.0f, 10.0f), path);
    std::shared_ptr<NodePatrolingPatternCmp> pattern = enemy->getComponent<NodePatrolingPatternCmp>();
    // Waits until the enemy is mid-glide between the nodes at x 0 and x 10, at most 600 frames.
    ASSERT_TRUE(engine->RunUntil(
        [&]
        { return pattern->isInState("Direct_Move") && enemy->getWorldTransform().getTranlation().x > 2.0f; },
        600));
    // Made only now so that earlier legs do not count.
    BackToNormalCounter backToNormal(enemy);
    // The event only requests the change: after one frame "Idle" is the next state and nothing is
    // sent; the second frame enters "Idle", sends one back-to-normal event and leaves `returning`
    // set.
    enemy->HandleEvent(OutOfPathEvent());
    engine->RunFrames(1);
    EXPECT_TRUE(pattern->getStateMachine().isNextState("Idle")) << "the next update ends the leg";
    EXPECT_EQ(backToNormal.count, 0);
    engine->RunFrames(1);
    EXPECT_TRUE(pattern->isInState("Idle"));
    EXPECT_EQ(backToNormal.count, 1);
    EXPECT_TRUE(pattern->returning);

    // A reset during a leg sends nothing.
    ASSERT_TRUE(engine->RunUntil([&] { return pattern->isInState("Direct_Move"); }, 600));
    // A reset during a glide must not send back-to-normal, so the count stays at the 1 from the
    // interrupted leg.
    pattern->ResetPattern();
    engine->RunFrames(1);
    EXPECT_EQ(backToNormal.count, 1);
}

TEST_F(PatrolTest, WithNoNodeInSightItSteersToTheNearestAndPatrolsOn)
{
    // A wall between the enemy and both nodes; the enemy steers round it.
    std::shared_ptr<Entity> path = Path({{0.0f, 8.0f}, {3.0f, 8.0f}});
    // The wall spans x -2.5 to 5.5 at z 4 by its scale, crossing both nodes' lines of sight from
    // the origin, so the first leg is steered with SeekAvoidBehaviorCmp.
    Wall(glm::vec3(1.5f, 1.0f, 4.0f), glm::vec3(8.0f, 2.0f, 0.5f));
    std::shared_ptr<Entity> enemy =
        NodePatroller(glm::vec3(0.0f, 1.0f, 0.0f), path, R"(, "SeekAvoidBehaviorCmp": {})");
    std::shared_ptr<NodePatrolingPatternCmp> pattern = enemy->getComponent<NodePatrolingPatternCmp>();
    const Legs legs = Watch(enemy, 3000, 2);
    // At least four changes are needed to see a steered leg followed by a straight one.
    ASSERT_GE(legs.states.size(), 4u);
    ASSERT_EQ(legs.ends.size(), 2u) << "states seen: " << legs.states.size();
    // The arrival is asked for within sqrt(0.5) of the node and the leg ends a frame later; the body keeps
    // its speed (the pattern does not stop it), so it slides on a little meanwhile and along the next leg.
    EXPECT_LT(glm::length(legs.ends[0] - glm::vec3(0.0f, 1.0f, 8.0f)), std::sqrt(0.5f) + 0.1f);
    // The second leg's end is checked tightly because it is a straight glide to node 1.
    EXPECT_LT(HorizontalDistance(legs.ends[1], glm::vec3(3.0f, 1.0f, 8.0f)), 0.1f)
        << "then the patrol goes on";
}

TEST_F(PatrolTest, APatternWithoutAUsablePathStaysPut)
{
    const struct
    {
        const char* what;
        bool nodes;
    } cases[] = {{"no nodes", false}, {"no path", true}};
    for (const auto& c : cases)
    {
        // When the case's bool is true no path entity is made at all; when false the path exists
        // with an empty node list.
        std::shared_ptr<Entity> path = c.nodes ? nullptr : Path({});
        // The far corner keeps this enemy away from anything else in the yard.
        std::shared_ptr<Entity> enemy = NodePatroller(glm::vec3(-10.0f, 1.0f, -10.0f), path);
        engine->RunFrames(120);
        EXPECT_LT(
            HorizontalDistance(enemy->getWorldTransform().getTranlation(), glm::vec3(-10.0f, 1.0f, -10.0f)),
            1e-4f)
            << c.what;
        // Destroyed so the next case's enemy does not share the level with it.
        enemy->Destroy();
    }
    engine->Stop();
    const std::string log = engine->LogSinceStart();
    // Each case must leave its own message: one for an empty path, one for a missing path entity.
    EXPECT_NE(log.find("has no nodes"), std::string::npos);
    EXPECT_NE(log.find("No waypoint entity assigned to patroling pattern."), std::string::npos);
}

TEST_F(PatrolTest, ANonPositiveSpeedIsRefusedAtLoad)
{
    // A speed of 0 is not kept: the loaded value becomes 1 and an error names the field.
    std::shared_ptr<Entity> enemy = AreaPatroller(glm::vec3(-10.0f, 1.0f, 10.0f), R"({"move_vel": 0})");
    EXPECT_FLOAT_EQ(enemy->getComponent<AreaPatrolingPatternCmp>()->move_vel, 1.0f);
    EXPECT_NE(engine->LogSinceStart().find("\"move_vel\" must be above 0"), std::string::npos);
}

TEST_F(PatrolTest, AnAreaPatrolOnARingOfThreeEndsEveryLegOnIt)
{
    // Fixes the C library's random sequence for this test, so any use of rand() by the pattern
    // gives the same legs on each run.
    std::srand(40);
    const glm::vec3 home(-12.0f, 1.0f, 12.0f);
    // With min_rad and max_rad both 3, every candidate point lies on a ring of radius 3 around the
    // start, so each leg end must lie within 0.01 of that ring.
    std::shared_ptr<Entity> enemy =
        AreaPatroller(home, R"({"move_vel": 4, "min_rad": 3, "max_rad": 3, "cuadratic_factor": 8})");
    BackToNormalCounter backToNormal(enemy);
    const Legs legs = Watch(enemy, 3000, 5);
    ASSERT_EQ(legs.ends.size(), 5u);
    for (const glm::vec3& end : legs.ends)
        EXPECT_NEAR(HorizontalDistance(end, home), 3.0f, 0.01f);
    EXPECT_EQ(backToNormal.count, 5);
}

TEST_F(PatrolTest, InAClosedRoomEveryCandidateFailsAndItHeadsHome)
{
    const glm::vec3 home(12.0f, 1.0f, -12.0f);
    // Four walls stand 1.2 units from home on each side, closer than min_rad 2, so every candidate
    // on the 2 to 4 ring lies beyond a wall.
    for (const glm::vec3& offset : {glm::vec3(1.2f, 0, 0), glm::vec3(-1.2f, 0, 0)})
        Wall(home + offset, glm::vec3(0.4f, 2.0f, 3.0f));
    for (const glm::vec3& offset : {glm::vec3(0, 0, 1.2f), glm::vec3(0, 0, -1.2f)})
        Wall(home + offset, glm::vec3(3.0f, 2.0f, 0.4f));
    std::shared_ptr<Entity> enemy = AreaPatroller(home, R"({"min_rad": 2, "max_rad": 4})");
    std::shared_ptr<AreaPatrolingPatternCmp> pattern = enemy->getComponent<AreaPatrolingPatternCmp>();
    // One frame lets the started walls and enemy take part in the level before the query.
    engine->RunFrames(1);
    glm::vec3 point(0.0f);
    // The search fails and leaves `point` at home, the fallback target.
    EXPECT_FALSE(pattern->FindReachablePoint(point));
    EXPECT_LT(glm::length(point - home), 1e-4f);
    const Legs legs = Watch(enemy, 30, 1);
    // The fallback leg is steered ("Indirect_Move") and is entered without any "Orient" turn
    // first.
    EXPECT_NE(std::find(legs.states.begin(), legs.states.end(), "Indirect_Move"), legs.states.end());
    EXPECT_EQ(std::find(legs.states.begin(), legs.states.end(), "Orient"), legs.states.end());
}

TEST_F(PatrolTest, AZeroRingKeepsTheEnemyHomeUntilItIsDrawnAway)
{
    const glm::vec3 home(-12.0f, 1.0f, -12.0f);
    // With max_rad 0 every candidate is the home point itself, so no leg ends within 60 frames and
    // the body stays home.
    std::shared_ptr<Entity> enemy = AreaPatroller(home, R"({"max_rad": 0, "move_vel": 4})");
    std::shared_ptr<AreaPatrolingPatternCmp> pattern = enemy->getComponent<AreaPatrolingPatternCmp>();
    const Legs still = Watch(enemy, 60, 1);
    EXPECT_TRUE(still.ends.empty());
    EXPECT_LT(HorizontalDistance(enemy->getWorldTransform().getTranlation(), home), 1e-4f);

    // Moved 4 units off by its local transform; the pattern still does not report being beyond its
    // maximum distance.
    enemy->getTransform().getTranlation() = home + glm::vec3(4.0f, 0.0f, 0.0f);
    EXPECT_TRUE(pattern->isBeyondMaximumDistance() == false);
    // The out-of-path event sends it home; one leg must end at home and `returning` must be
    // cleared on arrival.
    enemy->HandleEvent(OutOfPathEvent());
    const Legs back = Watch(enemy, 600, 1);
    ASSERT_EQ(back.ends.size(), 1u);
    EXPECT_LT(HorizontalDistance(back.ends[0], home), 1e-3f);
    EXPECT_FALSE(pattern->returning);
}
