// The spear enemy on the camera test level (tests/data/cameras "spear.arche", with the spear clips: "Aim"
// and "Attack" 1 s, "Idle" and "Die" 2 s): its charge at the protagonist, its contact rules, its blocks
// (stairs, the walk back, death), its death and delayed activations, its checkpoint record and what it
// does without its parts.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "EnemyTestLevel.h"
#include "anim/AnimationCmp.h"
#include "core/Messaging.h"
#include "enemies/NodePatrolingPatternCmp.h"
#include "enemies/SpearEnemyBehaviorCmp.h"
#include "enemies/ViewFieldCmp.h"
#include "framework/CheckpointRecords.h"
#include "framework/HazardEvents.h"
#include "framework/PlayerEvents.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PlayerHealthCmp.h"
#include "support/ConsoleCapture.h"
#include "support/EntityTestAccess.h"

class SpearEnemyTest : public EnemyTestLevel
{
protected:
    // A free corner of the yard, at the height of the protagonist's body (the sight ray is horizontal).
    const glm::vec3 S{20.0f, 1.4f, -20.0f};

    void SetUp() override
    {
        EnemyTestLevel::SetUp();
        // When the base set-up skipped the test or failed fatally, the fixture stops here, so
        // nothing below runs against a level it did not finish.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The spear stands at the free corner S, far from the protagonist, so nothing touches it
        // unless a test sends the contact itself.
        spear = NewSpear(S);
        ASSERT_TRUE(spear);
        behaviour = spear->getComponent<SpearEnemyBehaviorCmp>();
        view = spear->getComponent<ViewFieldCmp>();
        ASSERT_TRUE(behaviour && view);
        // Health and hurt events belong to the protagonist's "body" child, not to the protagonist
        // entity, so targets and contacts use body.
        body = protagonist->getChild("body");
        ASSERT_TRUE(body);
        health = body->getComponent<PlayerHealthCmp>();
        ASSERT_TRUE(health);
        // One frame lets the new spear and its components take their first update before any test
        // acts on them.
        engine->RunFrames(1);
    }

    // A spear from "spear.arche", its node patrol on `path` when one is given (set before it starts).
    std::shared_ptr<Entity> NewSpear(const glm::vec3& at, const std::shared_ptr<Entity>& path = nullptr)
    {
        // With no path, the archetype is instantiated by name. With a path, the file is parsed
        // instead, so the patrol's path reference can be set on the prototype before the spear
        // starts.
        if (!path)
            return protagonist->getSpace()->InstantiateArchetype("spear.arche", at);
        // The archetype is read whole from the test data directory. Only its "entity" member is
        // serialised again and handed to Spawn at the requested place.
        std::ifstream file(std::string(LARKSPUR_TEST_DATA_DIR) + "/cameras/spear.arche");
        std::stringstream text;
        text << file.rdbuf();
        return Spawn(ParseJson(text.str())["entity"].toStyledString(), at,
                     [&](Entity& prototype)
                     { prototype.getComponent<NodePatrolingPatternCmp>()->path.setEntity(path); });
    }
    // The spear's state after its machine has run once more.
    void Enter(const char* state)
    {
        // The machine is unblocked first because tests leave it blocked (stairs, the walk back, a
        // death). The assertion after one frame shows whether the requested state actually took.
        behaviour->state_machine.setBlocked(false);
        behaviour->state_machine.setState(state);
        engine->RunFrames(1);
        // An ASSERT inside a helper returns only from Enter, so the calling test keeps running.
        // The streamed state name shows which call failed.
        ASSERT_TRUE(behaviour->isInState(state)) << state;
    }
    void Touch(const std::shared_ptr<Entity>& other, const glm::vec3& normal)
    {
        // The contact goes straight to the spear, with depth 0.01 and the given normal, so no
        // physical overlap is needed. The normal's direction decides the response in the contact
        // table, e.g. a hole straight up during "Attack" requests "Recover", a slanted one
        // "Stunned".
        spear->HandleEvent(CollisionStartedEvent(spear, other, normal, 0.01f));
    }
    void Leave(const std::shared_ptr<Entity>& other)
    {
        // Ending a contact uses a fixed up normal and zero depth; the stairs test relies only on
        // which entity is left.
        spear->HandleEvent(CollisionEndedEvent(spear, other, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f));
    }
    std::shared_ptr<Entity> Tagged(const std::string& name, const std::string& tags)
    {
        return Spawn(R"({"name": ")" + name + R"(", "tags": )" + tags + "}", glm::vec3(-20.0f, 1.0f, 20.0f));
    }
    // A path of nodes at the given places, at the spear's height; the path entity stands at the first.
    std::shared_ptr<Entity> Path(const std::vector<glm::vec2>& nodes)
    {
        // The nodes are children of the path entity, which stands at the first node, so each
        // child's translation is its offset from nodes[0], and the vec2's y maps to world z.
        // Example: {{-1, 4.5}, {1, 4.5}} puts the path at (-1, S.y, 4.5) and its nodes at offsets
        // (0, 0, 0) and (2, 0, 0).
        std::string children;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            children += std::string(i ? ", " : "") + R"({"name": "node", "transform": {"translation": [)" +
                        std::to_string(nodes[i].x - nodes[0].x) + ", 0, " +
                        std::to_string(nodes[i].y - nodes[0].y) + "]}}";
        // The path is not circular, so a patrol walks its legs end to end. The entity is placed at
        // the spear's height S.y.
        return Spawn(R"({"name": "path", "cmps": {"NodePathCmp": {"is_circular": false}}, "my_children": [)" +
                         children + "]}",
                     glm::vec3(nodes[0].x, S.y, nodes[0].y));
    }
    CheckpointTakenEvent Take()
    {
        // The event starts with an empty object as data and is passed to trigger_event. Whatever
        // listeners write into data comes back in the returned copy, which the tests read under
        // "spear_enemy".
        CheckpointTakenEvent taken(Json::Value(Json::objectValue), protagonist, glm::vec3(0.0f));
        Messaging::trigger_event(taken);
        return taken;
    }

    // Shared by all tests; tests that rebuild the spear reassign spear, behaviour and view.
    std::shared_ptr<Entity> spear, body;
    std::shared_ptr<SpearEnemyBehaviorCmp> behaviour;
    std::shared_ptr<ViewFieldCmp> view;
    std::shared_ptr<PlayerHealthCmp> health;
};

TEST_F(SpearEnemyTest, ItTurnsRunsAimsDashesIntoThePlayerHurtsThrowsAndRecovers)
{
    // On a two-node path 4.5 ahead of the protagonist, facing away from it.
    std::shared_ptr<Entity> path = Path({{-1.0f, 4.5f}, {1.0f, 4.5f}});
    ASSERT_TRUE(path);
    std::shared_ptr<Entity> charger = NewSpear(glm::vec3(0.0f, S.y, 4.5f), path);
    ASSERT_TRUE(charger);
    std::shared_ptr<SpearEnemyBehaviorCmp> spearman = charger->getComponent<SpearEnemyBehaviorCmp>();
    std::shared_ptr<ViewFieldCmp> sight = charger->getComponent<ViewFieldCmp>();
    std::shared_ptr<RigidBodyCmp> rigid = charger->getComponent<RigidBodyCmp>();
    std::shared_ptr<AnimationCmp> anim = charger->getComponent<AnimationCmp>();
    spearman->distance_to_attack = 4.0f;
    // Both the behaviour and the view field get the body as target, so the sight check and the
    // charge aim at the same entity.
    spearman->setTarget(body);
    sight->setTarget(body);
    // Counts OutOfPathEvents sent to this spear from now on; leaving the path to run should send
    // exactly one.
    Received<OutOfPathEvent> outOfPath(charger);
    const int before = health->getHealth();

    std::vector<std::string> states;
    glm::vec3 hurtAt(0.0f), spearAtHurt(0.0f), zAtHurt(0.0f);
    float aimSpeed = 0.0f, runFactor = 0.0f, dashSpeed = 0.0f;
    // Its head particles, sized by their entity's scale of 2 at set-up, grow and spread while it runs.
    Particles::ParticleEmitter* head = nullptr;
    if (std::shared_ptr<Entity> child = charger->getChild("Head_Particles"))
        head = child->getComponent<ParticleSystemCmp>()->getEmitter();
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->getStartSize().x, 0.2f, 1e-5f);
    glm::vec3 runHeadSize(0.0f), runHeadVariance(0.0f);
    // The loop caps the run at 600 frames and records each state only when it differs from the
    // last one recorded. So states holds the sequence of transitions, and seven entries means a
    // full cycle back to "Idle".
    for (int frame = 0; frame < 600; ++frame)
    {
        engine->RunFrames(1);
        for (const char* state : {"Idle", "Orient", "Attack_Aproach", "Attack_Prepare", "Attack", "Recover"})
            if (spearman->isInState(state) && (states.empty() || states.back() != state))
                states.push_back(state);
        // These values are overwritten every frame of the run, so they keep the last frame's
        // values seen while running.
        if (spearman->isInState("Attack_Aproach"))
        {
            runFactor = sight->factor;
            runHeadSize = head->getStartSize();
            runHeadVariance = head->getStartVelVariance();
        }
        if (spearman->isInState("Attack_Prepare"))
            aimSpeed = anim->getSpeed();
        if (spearman->isInState("Attack"))
            dashSpeed = std::max(dashSpeed, glm::length(rigid->getVelocity()));
        // The zero vector marks "not yet captured". Capturing happens the first frame exactly one
        // hurt particle exists, together with the spear's place and facing in that frame.
        if (hurtAt == glm::vec3(0.0f) && Count("player_hurt_particles") == 1)
        {
            hurtAt = Find("player_hurt_particles")->getTransform().getTranlation();
            spearAtHurt = charger->getWorldTransform().getTranlation();
            zAtHurt = charger->getWorldTransform().getZAxis();
        }
        if (states.size() >= 7)
            break;
    }
    const std::vector<std::string> expected = {
        "Idle", "Orient", "Attack_Aproach", "Attack_Prepare", "Attack", "Recover", "Idle"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(outOfPath.count, 1) << "the run leaves the path once";
    EXPECT_FLOAT_EQ(runFactor, 1.5f);
    EXPECT_NEAR(aimSpeed, 5.0f, 1e-4f) << "the 1 s \"Aim\" stretched to the 0.2 s cool-down";
    EXPECT_NEAR(dashSpeed, 10.0f, 0.25f) << "attack_vel, less one step of drag";
    EXPECT_EQ(health->getHealth(), before - 1);
    // The stun may already be entered or only requested for the next frame, depending on when in
    // the frame the hit landed.
    EXPECT_TRUE(player->isInState("Stunned") || player->getStateMachine().isNextState("Stunned"));
    ASSERT_EQ(Count("player_hurt_particles"), 1);
    // Spawned in the contact, 0.7 ahead of where the spear then stood (it may have moved one step since).
    EXPECT_NEAR(glm::length(hurtAt - (spearAtHurt + 0.7f * zAtHurt)), 0.0f, 10.0f * DT + 1e-3f);
    EXPECT_FLOAT_EQ(sight->factor, 1.0f) << "idle again, it sees as far as ever";
    EXPECT_EQ(runHeadSize, glm::vec3(0.6f));
    EXPECT_EQ(runHeadVariance, glm::vec3(3.0f, 3.0f, 0.0f));
    EXPECT_NEAR(head->getStartSize().x, 0.2f, 1e-5f) << "back to its own size in \"Idle\"";
    EXPECT_EQ(head->getStartVelVariance(), glm::vec3(0.5f));
    EXPECT_FALSE(charger->getChild("collectibles_particles")->getComponent<ParticleSystemCmp>()->isActive())
        << "it guards no collectible";
}

TEST_F(SpearEnemyTest, ContactsStunHurtOrKillByWhatIsTouchedAndHow)
{
    std::shared_ptr<Entity> wall = Tagged("plain_wall", "[]");
    std::shared_ptr<Entity> hole = Tagged("hole", R"(["Hole"])");
    std::shared_ptr<Entity> feet = Tagged("feet_only", R"(["Feet"])");
    std::shared_ptr<Entity> block = Tagged("falling_block", R"(["Block"])");
    // The body gets the "Player" tag so the spear treats a contact with it as a hit on the player.
    body->getTags().AddTag("Player");
    const glm::vec3 side(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    // Each row gives a state, the thing touched, the contact normal, the single request expected
    // ("" means the pending requests must stay exactly as before the touch), and the damage dealt.
    // Rows that differ only in the normal show direction deciding the result, e.g. a block from
    // the side stuns while one from just below straight down kills.
    const struct
    {
        const char* state;
        std::shared_ptr<Entity> other;
        glm::vec3 normal;
        const char* next; // "" for no request
        int damage;
    } cases[] = {
        {"Idle", wall, side, "Stunned", 0},
        {"Recover", wall, side, "Stunned", 0},
        {"Attack_Prepare", wall, glm::vec3(0.6f, 0.8f, 0.0f), "Stunned", 0},
        {"Idle", wall, up, "", 0},
        {"Attack", hole, up, "Recover", 0},
        {"Attack", hole, glm::vec3(0.6f, 0.8f, 0.0f), "Stunned", 0},
        {"Idle", hole, up, "", 0},
        {"Idle", feet, side, "", 0},
        {"Idle", feet, down, "", 0},
        {"Stunned", body, side, "", 0},
        {"Idle", body, side, "Recover", 1},
        {"Attack", body, side, "Recover", 1},
        {"Idle", block, side, "Stunned", 0},
        {"Idle", block, glm::vec3(0.0f, -0.99995f, 0.0f), "Die", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " touched by " + c.other->getName().c_str());
        // Enter runs a frame, which can leave requests pending. Hence the three flags are
        // snapshotted before the touch and used as the expectation for "" rows.
        Enter(c.state);
        const int before = health->getHealth();
        std::vector<bool> requested;
        for (const char* state : {"Stunned", "Recover", "Die"})
            requested.push_back(behaviour->state_machine.isNextState(state));
        Touch(c.other, c.normal);
        EXPECT_EQ(before - health->getHealth(), c.damage);
        int i = 0;
        for (const char* state : {"Stunned", "Recover", "Die"})
        {
            // For a named request, exactly that one of the three flags must be set and the other
            // two cleared.
            const bool expected = std::string(c.next).empty() ? requested[i] : std::string(c.next) == state;
            EXPECT_EQ(behaviour->state_machine.isNextState(state), expected) << state;
            ++i;
        }
        if (std::string(c.next) == "Die")
        {
            EXPECT_FALSE(behaviour->isAlive());
        }
        // Health is reset after each row so every damage check starts from 3. The two damaging
        // rows each leave one hurt particle, giving the final count of 2.
        health->health = 3;
    }
    EXPECT_EQ(Count("player_hurt_particles"), 2);
}

TEST_F(SpearEnemyTest, StairsHoldItIdleUntilTheyAreLeftAndAKillGoesThroughEveryBlock)
{
    std::shared_ptr<Entity> stairs = Tagged("stairs", R"(["Stairs"])");
    Enter("Attack");
    // Landing on stairs during "Attack" sends it to "Idle" with the machine blocked after one
    // frame.
    Touch(stairs, glm::vec3(0.0f, 1.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isInState("Idle"));
    EXPECT_TRUE(behaviour->state_machine.isBlocked());
    // Only leaving the stairs lifts the block; the end of the walk back leaves it set.
    spear->HandleEvent(BackToNormalBehaviorEvent());
    EXPECT_TRUE(behaviour->state_machine.isBlocked()) << "the walk back ending does not lift the stairs";
    Leave(stairs);
    EXPECT_FALSE(behaviour->state_machine.isBlocked());

    // A kill on the stairs: dead, and leaving them does not revive the machine.
    Touch(stairs, glm::vec3(0.0f, 1.0f, 0.0f));
    engine->RunFrames(1);
    // A kill while on the stairs still reaches "Die". Leaving the stairs, the walk back ending,
    // and a direct setState("Idle") all leave it dead and blocked.
    spear->HandleEvent(EnemyKillRequestEvent());
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isInState("Die"));
    Leave(stairs);
    spear->HandleEvent(BackToNormalBehaviorEvent());
    EXPECT_TRUE(behaviour->state_machine.isBlocked());
    behaviour->state_machine.setState("Idle");
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isInState("Die"));
    // A second kill must not repeat the death effects: the die particles stay at one.
    behaviour->Kill();
    engine->RunFrames(1);
    EXPECT_EQ(Count("enemy_die_particles"), 1) << "a second kill does nothing";
}

TEST_F(SpearEnemyTest, LuredBeyondItsMaximumDistanceItIdlesBlockedUntilThePatternBringsItBack)
{
    // The fixture's spear makes room first (two spheres in one place push each other apart).
    spear->Destroy();
    engine->RunFrames(1);
    // The path's first node is at S and its second 2 units along -x, so S is where the pattern
    // brings the spear back.
    std::shared_ptr<Entity> path = Path({{S.x, S.z}, {S.x - 2.0f, S.z}});
    spear = NewSpear(S, path);
    ASSERT_TRUE(spear);
    behaviour = spear->getComponent<SpearEnemyBehaviorCmp>();
    view = spear->getComponent<ViewFieldCmp>();
    std::shared_ptr<NodePatrolingPatternCmp> pattern = spear->getComponent<NodePatrolingPatternCmp>();
    // Set before the frame below so the pattern runs with the 3-unit limit. The counter is created
    // after that frame, so the only event counted by the assertion comes from starting the run.
    pattern->maximun_distance = 3.0f;
    engine->RunFrames(1);
    Received<OutOfPathEvent> outOfPath(spear);
    Enter("Attack_Aproach");
    ASSERT_EQ(outOfPath.count, 1);
    view->factor = 1.5f;

    // The translation is set through the reference, putting the spear 6 units along z from S,
    // twice the maximum distance.
    spear->getTransform().getTranlation() = S + glm::vec3(0.0f, 0.0f, 6.0f);
    // Two frames let the pattern notice the distance and the behaviour react: "Idle", blocked,
    // sight factor back to 1, and a second out-of-path event.
    engine->RunFrames(2);
    EXPECT_TRUE(behaviour->isInState("Idle"));
    EXPECT_TRUE(behaviour->state_machine.isBlocked());
    EXPECT_FLOAT_EQ(view->factor, 1.0f);
    EXPECT_EQ(outOfPath.count, 2);
    engine->RunFrames(5);
    EXPECT_EQ(outOfPath.count, 2) << "one event until it has left \"Idle\"";

    // The pattern walks it back; at the end of that leg the machine is free again.
    for (int frame = 0; frame < 600 && behaviour->state_machine.isBlocked(); ++frame)
        engine->RunFrames(1);
    EXPECT_FALSE(behaviour->state_machine.isBlocked());
    // At most 3 from S, i.e. within the pattern's maximum distance again.
    EXPECT_LE(glm::length(spear->getWorldTransform().getTranlation() - S), 3.0f);
    EXPECT_FALSE(pattern->isBeyondMaximumDistance());
}

TEST_F(SpearEnemyTest, ABlockFromAboveKillsItPartsOffAndItsTargetsFollowAfterTheirDelays)
{
    std::vector<std::shared_ptr<Entity>> doors;
    std::vector<std::unique_ptr<Received<ReactiveButtonStateChangeEvent>>> opened;
    for (int i = 0; i < 3; ++i)
    {
        doors.push_back(Tagged("door_" + std::to_string(i), "[]"));
        opened.push_back(std::make_unique<Received<ReactiveButtonStateChangeEvent>>(doors.back()));
        // Three references but only two delays: the first two wait 1 s and 2 s in turn, and the
        // third, with no delay of its own, follows one frame after the second.
        behaviour->activable_objects_on_death.emplace_back();
        behaviour->activable_objects_on_death.back().setEntity(doors.back());
    }
    behaviour->activable_objects_on_death_times = {1.0f, 2.0f};
    std::shared_ptr<Entity> block = Tagged("falling_block", R"(["Block"])");

    // A block touching from above kills at once: isAlive is false before any frame runs. The "Die"
    // state and its switched-off parts follow in the next frame.
    Touch(block, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_FALSE(behaviour->isAlive());
    engine->RunFrames(1);
    EXPECT_TRUE(behaviour->isInState("Die"));
    EXPECT_TRUE(spear->getComponent<AnimationCmp>()->isCurrentAnimName("Die"));
    EXPECT_FALSE(Find("Head_Particles")->getComponent<ParticleSystemCmp>()->isActive());
    EXPECT_FALSE(spear->getComponent<SphereColliderCmp>()->isActive());
    EXPECT_FALSE(spear->getComponent<RigidBodyCmp>()->isActive());
    EXPECT_FALSE(view->isActive());
    EXPECT_FALSE(spear->getComponent<NodePatrolingPatternCmp>()->isActive());
    EXPECT_EQ(Count("enemy_die_particles"), 1);

    // Door A 1 s after the death, door B 2 s after A, the third reference (no delay) the frame after B.
    std::vector<float> when(3, -1.0f);
    float t = 0.0f;
    // Five seconds of frames, noting the first frame each door receives its event. The delays
    // chain rather than all starting at the death: about 1 s, 3 s and 3 s + DT.
    for (int frame = 0; frame < static_cast<int>(5.0f / DT); ++frame)
    {
        engine->RunFrames(1);
        t += DT;
        for (int i = 0; i < 3; ++i)
            if (when[i] < 0.0f && opened[i]->count > 0)
                when[i] = t;
    }
    EXPECT_NEAR(when[0], 1.0f, 2.5f * DT);
    EXPECT_NEAR(when[1] - when[0], 2.0f, 1.5f * DT);
    EXPECT_NEAR(when[2] - when[1], DT, 0.5f * DT);
    // Each door is opened once, not again on later frames.
    for (const auto& count : opened)
        EXPECT_EQ(count->count, 1);
}

TEST_F(SpearEnemyTest, ItsCheckpointRecordHoldsItsDeathOrWithSavePosItsPlace)
{
    // A spawned spear has no previous identifier, so it writes no record, with or without
    // save_pos.
    EXPECT_FALSE(Take().data.isMember("spear_enemy")) << "a spawned spear has no previous identifier";
    behaviour->save_pos = true;
    EXPECT_FALSE(Take().data.isMember("spear_enemy"));

    EntityTestAccess::setPrevID(*spear, 81);
    behaviour->save_pos = false;
    EXPECT_FALSE(Take().data.isMember("spear_enemy")) << "a living spear without save_pos writes nothing";
    behaviour->save_pos = true;
    // With an identifier and save_pos, the record is keyed by the identifier as a string, holds
    // alive true, and holds the position as three numbers equal to S.
    Json::Value record = Take().data["spear_enemy"]["81"];
    EXPECT_EQ(record["alive"], Json::Value(true));
    ASSERT_TRUE(record["position"].isArray() && record["position"].size() == 3u);
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(record["position"][i].asFloat(), S[static_cast<int>(i)]);
    behaviour->save_pos = false;
    // The kill is requested without running a frame, and the record taken straight after already
    // reads dead. A dead spear writes its record even without save_pos.
    behaviour->Kill();
    record = Take().data["spear_enemy"]["81"];
    EXPECT_EQ(record["alive"], Json::Value(false)) << "a death asked for in this frame counts";
    // The fixture spear takes another identifier, leaving 81 to the restored spears of the table
    // below.
    EntityTestAccess::setPrevID(*spear, 80);

    const glm::vec3 fresh(10.0f, 1.4f, -20.0f);
    // Each row gives a loaded document, save_pos, whether the spear should be alive, where it
    // should stand, and the warning expected once in the log. Traced rules: a dead record moves
    // the spear even without save_pos; a living one moves it only with save_pos; a missing "alive"
    // keeps it alive; a bad position is warned about and skipped while a valid "alive": false
    // still kills; a record that is not an object is ignored whole.
    const struct
    {
        const char* document;
        bool saved; // save_pos
        bool alive;
        glm::vec3 at;
        const char* warning;
    } cases[] = {
        {R"({"spear_enemy": {"81": {"alive": false, "position": [12, 1.4, -18]}}})", false, false,
         glm::vec3(12.0f, 1.4f, -18.0f), nullptr},
        {R"({"spear_enemy": {"81": {"alive": true, "position": [12, 1.4, -18]}}})", false, true, fresh,
         nullptr},
        {R"({"spear_enemy": {"81": {"alive": true, "position": [12, 1.4, -18]}}})", true, true,
         glm::vec3(12.0f, 1.4f, -18.0f), nullptr},
        {R"({"spear_enemy": {"81": {"position": [12, 1.4, -18]}}})", false, true, fresh, nullptr},
        {R"({"spear_enemy": {"81": {"alive": false, "position": [12, "up"]}}})", false, false, fresh,
         "\"position\" must be an array of three numbers"},
        {R"({"spear_enemy": {"81": {"alive": 0}}})", false, true, fresh, "\"alive\" must be a boolean"},
        {R"({"spear_enemy": {"82": {"alive": false}}})", false, true, fresh, nullptr},
        {R"({"spear_enemy": []})", false, true, fresh, nullptr},
        {R"({"spear_enemy": {"81": "x"}})", true, true, fresh,
         "\" must be an object; the record is ignored."},
        {R"({"spear_enemy": {"81": {"alive": false, "position": [12, 1e308, -18]}}})", false, false, fresh,
         "\"position\" must be an array of three numbers finite as floats"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        std::shared_ptr<Entity> restored = NewSpear(fresh);
        ASSERT_TRUE(restored);
        EntityTestAccess::setPrevID(*restored, 81);
        std::shared_ptr<SpearEnemyBehaviorCmp> spearman = restored->getComponent<SpearEnemyBehaviorCmp>();
        spearman->save_pos = c.saved;
        std::shared_ptr<Entity> door = Tagged("restored_door", "[]");
        Received<ReactiveButtonStateChangeEvent> opened(door);
        spearman->activable_objects_on_death.emplace_back();
        spearman->activable_objects_on_death.back().setEntity(door);
        spearman->activable_objects_on_death_times = {3.0f};
        // The log so far is kept so only this row's new warnings are counted.
        const std::string before = engine->LogSinceStart();
        // One frame first so the restored spear and its door reference have started before the
        // load arrives.
        engine->RunFrames(1);
        Messaging::trigger_event(CheckpointLoadEvent(ParseJson(c.document)));
        engine->RunFrames(1);
        EXPECT_EQ(spearman->isAlive(), c.alive);
        EXPECT_EQ(restored->getTransform().getTranlation(), c.at);
        // A spear restored dead opens its door once, right away, although the door's delay is 3 s;
        // 3.5 s later the count must still be one.
        EXPECT_EQ(opened.count, c.alive ? 0 : 1) << "a spear restored dead opens its doors at once";
        engine->RunFrames(static_cast<unsigned>(3.5f / DT));
        EXPECT_EQ(opened.count, c.alive ? 0 : 1) << "and never again";
        const std::string log = engine->LogSinceStart().substr(before.size());
        if (c.warning)
        {
            EXPECT_EQ(CountOf(log, c.warning), 1) << log;
        }
        // The row's spear and door are removed, and a frame run, before the next row spawns its
        // own at the same places.
        restored->Destroy();
        door->Destroy();
        engine->RunFrames(1);
    }

    // An unset identifier never reads the entry all spawned spears would share.
    std::shared_ptr<Entity> spawned = NewSpear(fresh);
    ASSERT_TRUE(spawned);
    engine->RunFrames(1);
    // Entity::INVALID_ID is the identifier every spear spawned without one would have, so a record
    // under it must not kill this spear.
    const std::string unset = std::to_string(Entity::INVALID_ID);
    Messaging::trigger_event(
        CheckpointLoadEvent(ParseJson(R"({"spear_enemy": {")" + unset + R"(": {"alive": false}}})")));
    engine->RunFrames(1);
    EXPECT_TRUE(spawned->getComponent<SpearEnemyBehaviorCmp>()->isAlive());
}

TEST_F(SpearEnemyTest, TheOverrideOnlyKeysComeThroughPropertiesAndLoadReadsItsOwn)
{
    std::shared_ptr<Entity> door = Tagged("guarded_door", "[]");
    ASSERT_TRUE(door);
    std::shared_ptr<Entity> loaded = Spawn(R"({"name": "loaded_spear", "cmps": {"SpearEnemyBehaviorCmp": {
        "damage_to_deal": 2, "attack_vel": 12.5, "cuadratic_factor": 6, "vel_increase": [1, 2, 3],
        "stunned_cooldown": {"time": 1.5}, "recover_cooldown": {"time": 9}, "distance_to_attack": 9,
        "save_pos": true, "first_see_then_move": true, "activable_objects_on_death_times": [1]}}})",
                                           S + glm::vec3(-4.0f, 0.0f, 0.0f));
    ASSERT_TRUE(loaded);
    std::shared_ptr<SpearEnemyBehaviorCmp> spearman = loaded->getComponent<SpearEnemyBehaviorCmp>();
    // Values given at spawn are read for these keys. Those tested below keep their defaults (0
    // cool-down, 5 distance, false flags, no delays) because spawn-time loading skips them.
    EXPECT_EQ(spearman->damage_to_deal, 2);
    EXPECT_FLOAT_EQ(spearman->attack_vel, 12.5f);
    EXPECT_FLOAT_EQ(spearman->cuadratic_factor, 6.0f);
    EXPECT_EQ(spearman->vel_increase, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(spearman->stunned_cooldown.time, 1.5f);
    EXPECT_FLOAT_EQ(spearman->recover_cooldown.time, 0.0f) << "override-only keys are not read by Load";
    EXPECT_FLOAT_EQ(spearman->distance_to_attack, 5.0f);
    EXPECT_FALSE(spearman->save_pos);
    EXPECT_FALSE(spearman->first_see_then_move);
    EXPECT_TRUE(spearman->activable_objects_on_death_times.empty());

    // Keys under "class SpearEnemyBehaviorCmp" passed to LoadProperties do reach those members,
    // including the death references by entity id.
    loaded->LoadProperties(ParseJson(R"({"class SpearEnemyBehaviorCmp": {
        "recover_cooldown": {"time": 0.25}, "distance_to_attack": 2.5, "save_pos": true,
        "first_see_then_move": true, "activable_objects_on_death_times": [1, 2],
        "activable_objects_on_death": [{"entity_id": 7}], "attack_vel": "fast"}})"),
                           false);
    EXPECT_FLOAT_EQ(spearman->recover_cooldown.time, 0.25f);
    EXPECT_FLOAT_EQ(spearman->distance_to_attack, 2.5f);
    EXPECT_TRUE(spearman->save_pos);
    EXPECT_TRUE(spearman->first_see_then_move);
    EXPECT_EQ(spearman->activable_objects_on_death_times, (std::vector<float>{1.0f, 2.0f}));
    ASSERT_EQ(spearman->activable_objects_on_death.size(), 1u);
    EXPECT_EQ(spearman->activable_objects_on_death[0].getEntityID(), 7);
    // The string for "attack_vel" is rejected: the earlier 12.5 stays and the log names the key.
    EXPECT_FLOAT_EQ(spearman->attack_vel, 12.5f) << "a wrong type keeps the value";
    EXPECT_GE(CountOf(engine->LogSinceStart(), "attack_vel"), 1);
}

TEST_F(SpearEnemyTest, WithoutItsPartsItWarnsOnceByNameSkipsThatStepAndStillFinishesItsDash)
{
    // The spear has only its behaviour and an empty "Head_Particles" child, with a 0.3 s attack
    // timer and a non-numeric attack_vel, so each missing part's step is exercised.
    std::shared_ptr<Entity> bare = Spawn(R"({"name": "bare_spear", "cmps": {
        "SpearEnemyBehaviorCmp": {"attack_timer": {"time": 0.3}, "attack_vel": "fast"}},
        "my_children": [{"name": "Head_Particles"}]})",
                                         S + glm::vec3(-6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(bare);
    std::shared_ptr<SpearEnemyBehaviorCmp> spearman = bare->getComponent<SpearEnemyBehaviorCmp>();
    // Two frames let the spear start and log its start-time warnings.
    engine->RunFrames(2);
    spearman->state_machine.setState("Attack");
    float t = 0.0f;
    // Up to 120 frames, measuring the time until "Recover". With no "Attack" clip, the 0.3 s timer
    // runs from the dash's start, so about 0.3 + DT.
    for (int frame = 0; frame < 120 && !spearman->isInState("Recover"); ++frame)
    {
        engine->RunFrames(1);
        t += DT;
    }
    EXPECT_TRUE(spearman->isInState("Recover")) << "without a clip the dash counts from its start";
    EXPECT_NEAR(t, 0.3f + DT, 3.0f * DT);
    engine->RunFrames(5);
    // An approach with a target and then a kill reach the remaining steps that need the missing
    // parts, each logged once by the spear's name.
    spearman->state_machine.setState("Attack_Aproach");
    spearman->setTarget(body);
    engine->RunFrames(3);
    spearman->Kill();
    engine->RunFrames(3);
    EXPECT_FALSE(spearman->isAlive());

    const std::string log = engine->LogSinceStart();
    EXPECT_EQ(CountOf(log, "SpearEnemy does not have a ViewFieldCmp"), 1);
    EXPECT_EQ(CountOf(log, "SpearEnemy does not have a component derived from MovementPatternCmp"), 1);
    EXPECT_EQ(CountOf(log, "Entity SpearEnemy doesn't have a RigidBodyCmp"), 1);
    for (const char* part : {"ParticleSystemCmp on \"Head_Particles\"", "AnimationCmp", "RigidBodyCmp",
                             "child \"Father_model\"", "SphereColliderCmp"})
        EXPECT_EQ(CountOf(log, std::string("the spear \"bare_spear\" has no ") + part), 1) << part;
    EXPECT_EQ(CountOf(log, "\"attack_vel\" must be a number"), 1);
    // The rejected "fast" leaves attack_vel at its default of 10.
    EXPECT_FLOAT_EQ(spearman->attack_vel, 10.0f);
}

TEST_F(SpearEnemyTest, AControlHandOverRetargetsItUnlessTheReceiverIsGone)
{
    // A hand-over from the protagonist to the minion points both the behaviour and the view field
    // at the minion's "body" child.
    Messaging::trigger_event(LifeTransferEvent(protagonist, minion, false));
    EXPECT_EQ(behaviour->target.lock(), minion->getChild("body"));
    EXPECT_EQ(view->getTarget(), minion->getChild("body"));

    std::shared_ptr<Entity> gone = Spawn(R"({"name": "gone"})", glm::vec3(0.0f));
    // The event is built while the receiver exists, and triggered only after the receiver is
    // destroyed, a frame has run and the test's own handle is released.
    LifeTransferEvent toGone(minion, gone, false);
    gone->Destroy();
    gone.reset();
    engine->RunFrames(1);
    Messaging::trigger_event(toGone);
    EXPECT_EQ(view->getTarget(), minion->getChild("body")) << "a receiver that is gone changes nothing";
}

TEST_F(SpearEnemyTest, WithFirstSeeThenMoveItStandsStillUntilItsFirstRun)
{
    // The fixture's spear makes room first (two spheres in one place push each other apart).
    spear->Destroy();
    engine->RunFrames(1);
    // The path starts 3 units along -x from S, so patrolling must move the spear away from S.
    std::shared_ptr<Entity> path = Path({{S.x - 3.0f, S.z}, {S.x - 6.0f, S.z}});
    spear = NewSpear(S, path);
    ASSERT_TRUE(spear);
    behaviour = spear->getComponent<SpearEnemyBehaviorCmp>();
    behaviour->first_see_then_move = true;
    // Two seconds of frames with first_see_then_move set: the spear must not move from S at all.
    engine->RunFrames(static_cast<unsigned>(2.0f / DT));
    EXPECT_EQ(spear->getWorldTransform().getTranlation(), S);
    // Entering the run clears the flag, so after returning to "Idle" the pattern is free to move
    // it more than 1 unit in 3 s.
    Enter("Attack_Aproach");
    EXPECT_FALSE(behaviour->first_see_then_move);
    Enter("Idle");
    engine->RunFrames(static_cast<unsigned>(3.0f / DT));
    EXPECT_GT(glm::length(spear->getWorldTransform().getTranlation() - S), 1.0f) << "now it patrols";
}
