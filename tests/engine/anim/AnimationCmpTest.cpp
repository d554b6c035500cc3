// The animation component: loading its document, joint binding, playing, end and loop timing, the
// events to the owner entity, cross-fades, and the faults it must survive.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "support/ConsoleCapture.h"
#include "support/JsonText.h"

#include "AnimTestSupport.h"

namespace
{

using Anim::AnimationWriter;

// What reached one entity (or, registered globally, the dispatcher) of the animation events.
struct EventLog
{
    // Each event becomes one line: "changed prev(real prev)>alias(real)", "ended alias(real)" or
    // "restarted alias". Here "real" is the clip's resource name.
    std::vector<std::string> lines;

    // Registers on the entity's own handler, so only events sent to that entity arrive.
    void Listen(Entity& entity)
    {
        Messaging::EventHandler& handler = entity.getEventHandler();
        handler.register_handler(this, &EventLog::OnChanged);
        handler.register_handler(this, &EventLog::OnEnded);
        handler.register_handler(this, &EventLog::OnRestarted);
    }
    // Registers through the global dispatcher instead. This lets a case prove that nothing was
    // sent there.
    void ListenGlobally(Entity& entity)
    {
        Messaging::EventHandler& handler = entity.getEventHandler();
        handler.register_global_handler(this, &EventLog::OnChanged);
        handler.register_global_handler(this, &EventLog::OnEnded);
        handler.register_global_handler(this, &EventLog::OnRestarted);
    }
    void OnChanged(const AnimationChangededEvent& e)
    {
        lines.push_back("changed " + e.getPrevAnimName() + "(" + e.getRealPrevAnimName() + ")>" +
                        e.getAnimName() + "(" + e.getRealAnimName() + ")");
    }
    void OnEnded(const AnimationEndedEvent& e)
    {
        lines.push_back("ended " + e.getAnimName() + "(" + e.getRealAnimName() + ")");
        // Runs a case's own action from inside the ended event, for example to switch clips while
        // the component is still in its update.
        if (onEnded)
            onEnded(e);
    }
    void OnRestarted(const AnimationRestartedEvent& e) { lines.push_back("restarted " + e.getAnimName()); }

    // Counts the lines that start with `prefix`. rfind from position 0 matches only at the start
    // of a line.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }

    std::function<void(const AnimationEndedEvent&)> onEnded;
};

class AnimationCmpTest : public AnimModulesTest
{
protected:
    // Each clip goes into a folder of its own through WriteClip, so every clip becomes a resource
    // by its file name.
    void SetUp() override
    {
        AnimModulesTest::SetUp();
        // One-second clips of the joint "j": translation x held at 0 ("a"), 10 ("b"), 20 ("c"); "ramp" moves
        // it from 0 to 10.
        WriteClip("a.anim", {MoveX("j", {{0.0f, 0.0f}, {0.0f, 1.0f}})});
        WriteClip("b.anim", {MoveX("j", {{10.0f, 0.0f}, {10.0f, 1.0f}})});
        WriteClip("c.anim", {MoveX("j", {{20.0f, 0.0f}, {20.0f, 1.0f}})});
        WriteClip("ramp.anim", {MoveX("j", {{0.0f, 0.0f}, {10.0f, 1.0f}})});
    }

    // An entity "rig" with the given children (a child named "x/y" is "y" under "x"), then the component
    // loaded from the document and added (Register, InternalInit, LogicInit).
    std::shared_ptr<AnimationCmp> MakeRig(const std::string& document,
                                          const std::vector<std::string>& joints = {"j"})
    {
        rig = Keep(Named("rig"));
        for (const std::string& path : joints)
        {
            // Only the first slash splits the path. The parent "x" must be listed before "x/y",
            // because it is looked up among the rig's direct children.
            const std::size_t slash = path.find('/');
            if (slash == std::string::npos)
                rig->AddChild(Named(path));
            else
                rig->getChild(path.substr(0, slash))->AddChild(Named(path.substr(slash + 1)));
        }
        // The log listens before the component is added, so it records the clip change that
        // starting the initial clip sends.
        log.Listen(*rig);
        std::shared_ptr<AnimationCmp> animation = Memory::MakeShared<AnimationCmp>();
        animation->Load(ParseJson(document));
        rig->AddComponent(animation);
        return animation;
    }
    static std::shared_ptr<Entity> Named(const std::string& name)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        return entity;
    }
    // Reads translation x of a direct child of the rig. Joints nested deeper are read by walking
    // the children instead.
    float JointX(const char* name = "j") const
    {
        return rig->getChild(name)->getTransform().getTranlation().x;
    }

    std::shared_ptr<Entity> rig;
    EventLog log;
};

// An unfinished JSON object. Each case appends its remaining keys and the closing brace.
constexpr const char* ABC =
    R"({"animations": {"A": "a.anim", "B": "b.anim", "C": "c.anim", "R": "ramp.anim"}, )";

TEST_F(AnimationCmpTest, LoadReadsTheTablesAndInitStartsTheClipWhateverPlaySays)
{
    // "init_anim" starts R even though "play" is false. Of the five blendings, only A:B and B:A
    // survive: "nocolon" has no pair, and Z and Y are not aliases.
    std::shared_ptr<AnimationCmp> animation = MakeRig(std::string(ABC) + R"(
        "init_anim": "R", "play": false, "loop": false, "default_blend_time": 0.3,
        "blendings": {"A:B": 0.25, "B:A": null, "nocolon": 1, "A:Z": 1, "Y:A": 1}, "Component": {"active": true}})");
    EXPECT_EQ(animation->getCurrentName(), "R");
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FALSE(animation->isLooping());
    EXPECT_EQ(animation->getAnimations().size(), 4u);
    EXPECT_FLOAT_EQ(animation->getBlendTime("A", "B"), 0.25f);
    // A null blending still counts as a pair entry, with a value of 0, so it overrides the default
    // of 0.3.
    EXPECT_EQ(animation->getBlendTime("B", "A"), 0.0f) << "a null blending is a pair entry of 0";
    EXPECT_FLOAT_EQ(animation->getBlendTime("A", "C"), 0.3f) << "no pair: the default";
    EXPECT_EQ(animation->getBlendings().size(), 2u);
    // The start is a clip change from the loaded name; there was no clip, so no previous resource name.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed R()>R(ramp.anim)"}));
    EXPECT_FLOAT_EQ(animation->getCurrAnimDuration(), 1.0f);

    // A freshly made component that has never played reports itself as paused.
    std::shared_ptr<AnimationCmp> idle = Memory::MakeShared<AnimationCmp>();
    EXPECT_TRUE(idle->isPaused()) << "a component that never played";
}

TEST_F(AnimationCmpTest, BlendingsNamingUnknownAliasesAreLogged)
{
    ConsoleCapture capture;
    MakeRig(std::string(ABC) + R"("blendings": {"A:Z": 1, "Y:A": 1}})");
    const std::string text = capture.Take();
    const std::string warning =
        "WARNING AnimationCmp::Load: Trying to set an animation blending for an animation "
        "that does not exist, '";
    // Both an unknown alias after the colon and one before it are logged, each by name.
    EXPECT_NE(text.find(warning + "Z"), std::string::npos);
    EXPECT_NE(text.find(warning + "Y"), std::string::npos);
}

TEST_F(AnimationCmpTest, WrongJsonTypesAreLoggedByKeyAndSkipped)
{
    ConsoleCapture capture;
    // "B": 5 is dropped, while "N": null is kept as an alias without a resource. "play": "yes" and
    // "init_anim": 3 are ignored, so nothing plays, and the blending "N:A" of 0.5 is still read.
    std::shared_ptr<AnimationCmp> animation = MakeRig(R"({
        "animations": {"A": "a.anim", "B": 5, "N": null}, "init_anim": 3, "play": "yes", "loop": false,
        "default_blend_time": "slow", "blendings": {"A:N": "x", "N:A": 0.5}})");
    const std::string text = capture.Take();
    for (const char* key : {"\"B\"", "\"init_anim\"", "\"play\"", "\"default_blend_time\"", "\"A:N\""})
        EXPECT_NE(text.find(key), std::string::npos) << key << " not named in: " << text;
    EXPECT_EQ(animation->getAnimations().count("A"), 1u);
    EXPECT_EQ(animation->getAnimations().count("B"), 0u);
    EXPECT_EQ(animation->getAnimations().count("N"), 1u) << "a null value makes an entry without resource";
    EXPECT_FALSE(animation->isLooping());
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(animation->getBlendTime("N", "A"), 0.5f);

    ConsoleCapture second;
    // Tables that are not objects are logged by key. The second Load also shows that loading again
    // on a live component only logs these.
    animation->Load(ParseJson(R"({"animations": [1, 2], "blendings": 7})"));
    const std::string more = second.Take();
    EXPECT_NE(more.find("\"animations\" is not an object"), std::string::npos);
    EXPECT_NE(more.find("\"blendings\" is not an object"), std::string::npos);
}

TEST_F(AnimationCmpTest, JointsBindAtAnyDepthByExactName)
{
    // The clip names "arm", "hand" and "Leg". The rig has a "hand" under both "arm" and "other",
    // and the leg is spelled "leg".
    WriteClip("limbs.anim",
              {MoveX("arm", {{1.0f, 0.0f}}), MoveX("hand", {{2.0f, 0.0f}}), MoveX("Leg", {{3.0f, 0.0f}})});
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(R"({"animations": {"L": "limbs.anim"}, "init_anim": "L"})",
                {"arm", "arm/hand", "leg", "other", "other/hand"});
    // Three bindings: "arm" plus the two "hand" children at depth two. "leg" does not bind,
    // because "Leg" differs in case.
    ASSERT_EQ(animation->getAnimations().at("L").joints.size(), 3u) << "arm, arm/hand and the second hand";
    animation->Update(0.1f);
    EXPECT_EQ(JointX("arm"), 1.0f);
    EXPECT_EQ(rig->getChild("arm")->getChild("hand")->getTransform().getTranlation().x, 2.0f);
    EXPECT_EQ(JointX("leg"), 0.0f) << "names are case-sensitive";
}

TEST_F(AnimationCmpTest, ANonLoopingClipEndsOnceToItsEntityOnly)
{
    std::shared_ptr<AnimationCmp> animation = MakeRig(std::string(ABC) + R"("loop": false})");
    EventLog global;
    std::shared_ptr<Entity> listener = Keep(Named("listener"));
    global.ListenGlobally(*listener);

    animation->Play("R");
    log.lines.clear();
    // Three steps of 0.4 make 1.2 seconds, which passes the 1-second clip once, so the clip ends
    // exactly once.
    for (int i = 0; i < 3; ++i)
        System().Update(0.4f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ended R(ramp.anim)"}));
    EXPECT_TRUE(animation->isFinished());
    EXPECT_FALSE(animation->isPlaying());
    // The elapsed time is clamped to the duration rather than reaching 1.2, and the joint shows
    // the ramp's last key, 10.
    EXPECT_FLOAT_EQ(animation->getEllapsedTime(), 1.0f) << "rests at the duration";
    EXPECT_FLOAT_EQ(JointX(), 10.0f) << "the last pose is the held last key";
    // A fourth update on the finished clip sends no second ended event.
    System().Update(0.4f);
    EXPECT_EQ(log.Count("ended"), 1);
    EXPECT_TRUE(global.lines.empty()) << "nothing goes to the global dispatcher";

    // Play on a finished clip restarts it.
    animation->Play();
    EXPECT_EQ(animation->getEllapsedTime(), 0.0f);
    EXPECT_EQ(log.lines.back(), "restarted R");
}

TEST_F(AnimationCmpTest, ALoopingClipRestartsOnTheThirdStepOfFourTenths)
{
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(std::string(ABC) + R"("init_anim": "R", "loop": true})");
    log.lines.clear();
    // Elapsed time goes 0.4, then 0.8, then 1.2, and 1.2 reaches the 1-second duration. The loop
    // then restarts at 0 rather than 0.2.
    animation->Update(0.4f);
    animation->Update(0.4f);
    EXPECT_FLOAT_EQ(animation->getEllapsedTime(), 0.8f);
    EXPECT_TRUE(log.lines.empty());
    animation->Update(0.4f);
    EXPECT_EQ(animation->getEllapsedTime(), 0.0f) << "the overshoot is dropped";
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FALSE(animation->isFinished());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"restarted R"}));
}

TEST_F(AnimationCmpTest, TimedPlayStretchesTheClip)
{
    std::shared_ptr<AnimationCmp> animation = MakeRig(ABC + std::string("}"));
    const struct
    {
        float duration;
        float speed;
    } cases[] = {{2.0f, 0.5f}, {0.5f, 2.0f}, {0.0f, 1.0f}, {-1.0f, 1.0f}, {0.00005f, 1.0f}};
    for (const auto& c : cases)
    {
        // Setting the speed to 3 before each call shows that the timed Play overwrites any earlier
        // speed.
        animation->setSpeed(3.0f);
        animation->Play("R", false, c.duration);
        EXPECT_FLOAT_EQ(animation->getSpeed(), c.speed) << "duration " << c.duration;
    }
    animation->Play("R", false, 2.0f);
    // At speed 0.5, one second of update advances the clip 0.5 seconds, which is half of the
    // 1-second ramp.
    animation->Update(1.0f);
    EXPECT_FLOAT_EQ(animation->getEllapsedTime(), 0.5f);
    EXPECT_FLOAT_EQ(animation->getCurrAnimPlayedFactor(), 0.5f);
    // Running backwards from 0.5 for one second clamps the elapsed time at 0, and no ended event
    // follows.
    animation->setSpeed(-1.0f);
    animation->Update(1.0f);
    EXPECT_EQ(animation->getEllapsedTime(), 0.0f) << "a negative speed stops at 0 without ending";
    EXPECT_EQ(log.Count("ended"), 0);
}

TEST_F(AnimationCmpTest, CrossFadesByThePairTableAndByTheDefault)
{
    std::shared_ptr<AnimationCmp> animation = MakeRig(
        std::string(ABC) + R"("init_anim": "A", "default_blend_time": 0.2, "blendings": {"A:B": 0.5}})");
    animation->Update(0.1f);
    EXPECT_EQ(JointX(), 0.0f) << "a first clip never fades";
    EXPECT_FALSE(animation->isBlending() && animation->getBlendTime() > 0.0f);

    // The pair A:B sets a blend of 0.5 seconds. After 0.25 seconds the factor is 0.5, so x = 0 +
    // 0.5·(10 − 0) = 5, which means the fade is linear in time.
    animation->setAnimation("B", true);
    EXPECT_FLOAT_EQ(animation->getBlendTime(), 0.5f);
    animation->Update(0.25f);
    EXPECT_FLOAT_EQ(JointX(), 5.0f) << "half the pair's blend time: the halfway blend";
    animation->Update(0.25f);
    EXPECT_FLOAT_EQ(JointX(), 10.0f);
    EXPECT_FALSE(animation->isBlending());

    // B to C has no pair entry, so the default of 0.2 applies. After 0.1 seconds x = 10 + 0.5·10 =
    // 15.
    animation->setAnimation("C", true);
    EXPECT_FLOAT_EQ(animation->getBlendTime(), 0.2f) << "no pair entry: the default blend time";
    animation->Update(0.1f);
    EXPECT_FLOAT_EQ(JointX(), 15.0f);
    animation->Update(0.1f);
    EXPECT_FLOAT_EQ(JointX(), 20.0f);
}

TEST_F(AnimationCmpTest, ATinyBlendTimeShowsThePreviousPoseOnce)
{
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(std::string(ABC) + R"("init_anim": "A", "default_blend_time": 0.00005})");
    // The first update plays A with no fade.
    animation->Update(0.1f);
    animation->setAnimation("B", true);
    // A blend of 0.00005 seconds ends within this 0.016-second step. That frame still shows A's 0,
    // and B's 10 appears only on the next update.
    animation->Update(0.016f);
    EXPECT_EQ(JointX(), 0.0f) << "the frame the fade ends shows the previous clip";
    animation->Update(0.016f);
    EXPECT_EQ(JointX(), 10.0f);
}

TEST_F(AnimationCmpTest, BlendingOppositeQuaternionsKeepsTheRotation)
{
    // q and −q are the same rotation. A halfway blend that ignored the sign could cancel toward
    // zero instead of keeping q.
    const glm::quat q = glm::angleAxis(glm::radians(60.0f), glm::normalize(glm::vec3(1, 2, 3)));
    auto spin = [](const glm::quat& r)
    {
        AnimationWriter::JointRecord joint = MoveX("j", {{0.0f, 0.0f}, {0.0f, 1.0f}});
        joint.rotation = {{r, 0.0f}};
        return joint;
    };
    WriteClip("q.anim", {spin(q)});
    WriteClip("minus_q.anim", {spin(-q)});
    std::shared_ptr<AnimationCmp> animation = MakeRig(
        R"({"animations": {"P": "q.anim", "M": "minus_q.anim"}, "init_anim": "P", "default_blend_time": 1})");
    animation->Update(0.1f);
    animation->setAnimation("M", true);
    animation->Update(0.5f);
    const glm::quat blended = rig->getChild("j")->getTransform().getOrientation();
    // The blend must stay a unit quaternion parallel to q, so |dot| is about 1 whichever sign it
    // carries.
    EXPECT_NEAR(std::abs(glm::dot(blended, q)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(blended), 1.0f, 1e-5f);
}

TEST_F(AnimationCmpTest, AFadeMovesOnlyJointsBothClipsAnimate)
{
    // "both.anim" animates "j" and "k", but "a.anim" animates only "j". The preset x of 7 on "k"
    // shows when a joint actually gets written.
    WriteClip("both.anim", {MoveX("j", {{10.0f, 0.0f}, {10.0f, 1.0f}}), MoveX("k", {{10.0f, 0.0f}})});
    std::shared_ptr<AnimationCmp> animation = MakeRig(
        R"({"animations": {"A": "a.anim", "K": "both.anim"}, "init_anim": "A", "default_blend_time": 0.5})",
        {"j", "k"});
    rig->getChild("k")->getTransform().getTranlation().x = 7.0f;
    animation->Update(0.1f);
    animation->setAnimation("K", true);
    // Halfway through the 0.5-second fade, "j" is blended to 5, while "k", which only the new clip
    // animates, keeps its 7.
    animation->Update(0.25f);
    EXPECT_FLOAT_EQ(JointX("j"), 5.0f);
    EXPECT_EQ(JointX("k"), 7.0f) << "only the new clip animates k: it waits for the end of the fade";
    animation->Update(0.25f);
    EXPECT_FLOAT_EQ(JointX("j"), 10.0f);
    EXPECT_EQ(JointX("k"), 7.0f) << "the last frame of the fade is still a blend";
    // "k" takes the new clip's value only on the first update after the fade is over.
    animation->Update(0.1f);
    EXPECT_EQ(JointX("k"), 10.0f);
}

TEST_F(AnimationCmpTest, SetAnimationRestartsTheCurrentAliasAndSurvivesItsOwnName)
{
    std::shared_ptr<AnimationCmp> animation = MakeRig(std::string(ABC) + R"("init_anim": "R"})");
    animation->Update(0.5f);
    log.lines.clear();
    // Switching to the alias that is already current only restarts it. It sends "restarted" and
    // resets the elapsed time, with no change event.
    animation->setAnimation("R", true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"restarted R"}));
    EXPECT_EQ(animation->getEllapsedTime(), 0.0f);

    // The component's own name string as the argument: a full clip change with intact names.
    animation->Update(0.5f);
    log.lines.clear();
    animation->setAnimation(animation->getCurrentName(), true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed R(ramp.anim)>R(ramp.anim)"}));
    EXPECT_EQ(animation->getCurrentName(), "R");
    EXPECT_EQ(animation->getEllapsedTime(), 0.0f);

    // A handler that changes the clip while the component's own name was passed.
    log.lines.clear();
    animation->setLoop(false);
    // The handler switches to B while Update is still sending the ended event for R. The log must
    // then show the end first and the change after it, and B must be playing.
    log.onEnded = [&](const AnimationEndedEvent& e) { e.getAnimCmp()->setAnimation("B", true); };
    animation->Update(1.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ended R(ramp.anim)", "changed R(ramp.anim)>B(b.anim)"}));
    EXPECT_EQ(animation->getCurrentName(), "B");
    EXPECT_TRUE(animation->isPlaying());

    // Asking again for the alias that is already current sends no event at all.
    animation->setAnimationIfNotSet("B", true);
    EXPECT_EQ(log.lines.size(), 2u) << "the same alias: nothing happens";
}

TEST_F(AnimationCmpTest, MissingClipsAreLoggedAndPauseTheComponent)
{
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(R"({"animations": {"A": "a.anim", "N": null, "G": "gone.anim"}, "play": true})");
    ConsoleCapture capture;
    // "Z" is not an alias: it is logged twice, once by the look-up and once by setAnimation.
    animation->setAnimation("Z", true);
    // "N" is an alias with no resource, so it is logged as not loaded.
    animation->setAnimation("N", true);
    // With no clip loaded, Update logs its warning and pauses the component, and the duration
    // reads 0.
    animation->Update(0.1f);
    const std::string text = capture.Take();
    EXPECT_NE(text.find("WARNING AnimationCmp::getAnimation: Animation with name \"Z\" not found."),
              std::string::npos);
    EXPECT_NE(text.find("WARNING AnimationCmp::setAnimation: This object has no animation with name \"Z\"."),
              std::string::npos);
    EXPECT_NE(text.find("WARNING AnimationCmp::setAnimation: Animation with name \"N\" is not correctly "
                        "loaded/assigned."),
              std::string::npos);
    EXPECT_NE(
        text.find("WARNING AnimationCmp::Update: There is no animation to be played or the animation was not "
                  "correctly loaded. The component will be paused."),
        std::string::npos);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrAnimDuration(), 0.0f);
}

// A malformed file is no clip, like a missing one: the looping component warns and pauses instead of
// restarting a clip of length 0 on every update.
TEST_F(AnimationCmpTest, AMalformedClipIsNoClipAndPausesTheComponent)
{
    // Writes a clip with its last 3 bytes cut off, in a folder of its own, and makes it a
    // resource.
    const std::string folder = mFolder + "/malformed";
    std::filesystem::create_directories(folder);
    const std::string whole = AnimationWriter::Encode({MoveX("j", {{5.0f, 0.0f}, {5.0f, 1.0f}})});
    std::ofstream(folder + "/cut.anim", std::ios::binary) << whole.substr(0, whole.size() - 3);
    Resources().ScanAndCreateResources(folder.c_str());

    ConsoleCapture capture;
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(R"({"animations": {"M": "cut.anim"}, "init_anim": "M", "loop": true, "play": true})");
    // Four updates on a looping component produce exactly one Update warning. After pausing, later
    // updates neither warn nor restart.
    for (int i = 0; i < 4; ++i)
        animation->Update(0.1f);
    const std::string text = capture.Take();
    EXPECT_NE(text.find("WARNING Anim::AnimationImporter::LoadFromFile: The clip \""), std::string::npos);
    EXPECT_NE(text.find("cut.anim\" is malformed"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "WARNING AnimationCmp::Update: There is no animation to be played"), 1) << text;
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(log.Count("restarted"), 0);
    EXPECT_EQ(log.Count("ended"), 0);
    EXPECT_EQ(JointX(), 0.0f) << "nothing was posed";
}

TEST_F(AnimationCmpTest, StopWritesTheFirstPoseAndCloneKeepsItsOwnEntries)
{
    std::shared_ptr<AnimationCmp> animation =
        MakeRig(std::string(ABC) + R"("init_anim": "R", "blendings": {"A:B": 0.25}})");
    // Half a second into the ramp puts x at 5. Stop then writes the clip's first pose, 0, and
    // stops playback.
    animation->Update(0.5f);
    EXPECT_FLOAT_EQ(JointX(), 5.0f);
    animation->Stop();
    EXPECT_EQ(JointX(), 0.0f);
    EXPECT_FALSE(animation->isPlaying());

    // The clone keeps the current alias, the blendings and the clip's duration, but starts with an
    // empty joint list for R.
    std::shared_ptr<AnimationCmp> copy = std::static_pointer_cast<AnimationCmp>(animation->Clone());
    EXPECT_EQ(copy->getCurrentName(), "R");
    EXPECT_FLOAT_EQ(copy->getBlendTime("A", "B"), 0.25f);
    EXPECT_TRUE(copy->getAnimations().at("R").joints.empty()) << "a copy binds its own joints";
    EXPECT_FLOAT_EQ(copy->getCurrAnimDuration(), 1.0f);
    // The copy has no owner and no joints: playing it leaves the original's joints alone.
    copy->Play();
    // The copy has no joints of its own, so playing it leaves the original's joint at 0.
    copy->Update(0.5f);
    EXPECT_EQ(JointX(), 0.0f);
}

} // namespace
