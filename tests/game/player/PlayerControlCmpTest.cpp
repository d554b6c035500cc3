// The controller and its movement states in the player test level, driven by scripted keys.

#include <cmath>
#include <string>

#include "PlayerTestLevel.h"
#include "enemies/EnemyEvents.h"
#include "support/ConsoleCapture.h"

namespace
{
constexpr const char* RUN_KEY_NAME = "RUN";
}

class PlayerControlTest : public PlayerTestLevel
{
protected:
    // Runs one frame and returns the horizontal distance the root moved, per second.
    float StepSpeed()
    {
        const glm::vec3 before = Position();
        engine->RunFrames(1);
        const glm::vec3 d = Position() - before;
        return std::sqrt(d.x * d.x + d.z * d.z) / DT;
    }

    // Runs frames until the state is `name`, at most maxFrames, with `each` called after every frame.
    bool RunUntilState(const char* name, unsigned maxFrames = 240)
    {
        return engine->RunUntil([&] { return InState(name); }, maxFrames);
    }
};

TEST_F(PlayerControlTest, AdvanceWalksThenJogsAlongTheCameraViewAndStopsOnRelease)
{
    HandCamera();
    EXPECT_TRUE(controller->isActive());
    Place(glm::vec3(0.0f, 0.5f, 20.0f));
    const glm::vec3 start = Position();
    EXPECT_TRUE(InState("Idle"));

    // Walk speed 4 after a 0.5 s start ramp, a 0.25 s wait, then a 0.5 s ramp to the jogging speed 6.
    // The body's drag takes about 2 % off what the controller sets.
    Hold(SDLK_w);
    std::vector<float> speeds;
    for (int i = 0; i < 120; ++i)
        speeds.push_back(StepSpeed());
    EXPECT_TRUE(InState("Move"));
    EXPECT_GT(speeds[5], 0.2f);
    EXPECT_LT(speeds[10], 2.0f) << "the start ramp begins at 0";
    EXPECT_NEAR(speeds[36], 4.0f * 0.98f, 0.1f) << "walking speed, held for the wait";
    EXPECT_NEAR(speeds[40], 4.0f * 0.98f, 0.1f);
    EXPECT_GT(speeds[60], speeds[40] + 0.5f) << "the jogging ramp";
    EXPECT_NEAR(speeds[119], 6.0f * 0.98f, 0.1f) << "jogging maximum";
    for (float speed : speeds)
        EXPECT_LE(speed, 6.0f + 1e-3f);

    const glm::vec3 moved = Position() - start;
    EXPECT_LT(moved.z, -8.0f);
    EXPECT_NEAR(moved.x, 0.0f, 0.2f);
    const glm::vec3 facing = root->getTransform().getZAxis();
    EXPECT_NEAR(facing.z, -1.0f, 1e-3f) << "turned to face along the camera's view";

    Release(SDLK_w);
    engine->RunFrames(2);
    EXPECT_TRUE(InState("Idle"));
    EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(controller->getInputPercentage(), 0.0f);
}

TEST_F(PlayerControlTest, RunPowerReachesTheRunSpeedWithTheRunClipAndTheRunSoundFadingIn)
{
    HandCamera();
    container->setPowerState(PowerContainerCmp::RUN, 2);
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    Hold(SDLK_w);
    engine->RunFrames(30); // turned round
    Hold(SDLK_LSHIFT);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(controller->getInputPercentage(), 100.0f);

    // The run ramp goes from 4 to 10 in acceleration_time (1 s); the volume follows it linearly.
    std::vector<float> volumes;
    std::vector<float> speeds;
    for (int i = 0; i < 70; ++i)
    {
        speeds.push_back(StepSpeed());
        volumes.push_back(controller->getRunVolume());
    }
    for (std::size_t i = 1; i < volumes.size(); ++i)
        EXPECT_GE(volumes[i], volumes[i - 1]);
    EXPECT_NEAR(volumes[28], 30.0f * DT / controller->getAccelerationTime(), 0.02f);
    EXPECT_FLOAT_EQ(volumes.back(), 1.0f);
    EXPECT_LT(speeds[10], 7.0f);
    EXPECT_NEAR(speeds.back(), 10.0f * 0.98f, 0.15f);
    EXPECT_TRUE(controller->isRunning());
    EXPECT_TRUE(anim->isCurrentAnimName("Run"));
    EXPECT_TRUE(anim->isLooping());
    // The looping run sound, started paused at logic start, plays at the ramp's volume.
    const std::shared_ptr<Voice> runVoice = sounds.Last("run_sound");
    ASSERT_TRUE(runVoice);
    EXPECT_EQ(sounds.Count("run_sound"), 1);
    EXPECT_TRUE(runVoice->isPlaying());
    EXPECT_FLOAT_EQ(runVoice->getVolume(), 1.0f);

    // Releasing "RUN" restarts the ramp: no longer running, back to the walking clip.
    Release(SDLK_LSHIFT);
    engine->RunFrames(2);
    EXPECT_FALSE(controller->isRunning());
    EXPECT_TRUE(anim->isCurrentAnimName("Walk"));
    EXPECT_TRUE(runVoice->isPaused()) << "walking pauses the run sound";
    EXPECT_FALSE(runVoice->isFinished());
}

TEST_F(PlayerControlTest, WithoutTheRunPowerRunningStaysAtTheJoggingMaximum)
{
    HandCamera();
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    Hold(SDLK_w);
    Hold(SDLK_LSHIFT);
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(controller->getInputPercentage(), 49.0f);
    float fastest = 0.0f;
    for (int i = 0; i < 150; ++i)
        fastest = std::max(fastest, StepSpeed());
    EXPECT_LE(fastest, controller->getMaxJoggingSpeed() + 1e-3f);
    EXPECT_FALSE(controller->isRunning());
    EXPECT_TRUE(anim->isCurrentAnimName("Walk"));
    const std::shared_ptr<Voice> runVoice = sounds.Last("run_sound");
    ASSERT_TRUE(runVoice) << "started paused at logic start";
    EXPECT_TRUE(runVoice->isPaused());
}

TEST_F(PlayerControlTest, TheRigsLegsSwingInOppositionWithTheWalkClip)
{
    HandCamera();
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    const std::shared_ptr<Entity> left = root->getChild("leg_left");
    const std::shared_ptr<Entity> right = root->getChild("leg_right");
    const std::shared_ptr<Entity> torso = root->getChild("torso");
    ASSERT_TRUE(left && right && torso);
    auto pitch = [](const std::shared_ptr<Entity>& joint)
    {
        const glm::quat q = joint->getTransform().getOrientation();
        return 2.0f * std::atan2(q.x, q.w) * 57.29578f;
    };

    Hold(SDLK_w);
    engine->RunFrames(2);
    ASSERT_TRUE(anim->isCurrentAnimName("Walk"));
    // One walk cycle (1 s): the legs swing 25 degrees each way about X, always opposite, while the torso
    // leans forward and bobs 4 cm.
    float lowest = 0.0f, highest = 0.0f, lowTorso = 1.0f;
    for (int i = 0; i < 60; ++i)
    {
        engine->RunFrames(1);
        EXPECT_NEAR(pitch(left), -pitch(right), 0.1f);
        lowest = std::min(lowest, pitch(left));
        highest = std::max(highest, pitch(left));
        lowTorso = std::min(lowTorso, torso->getTransform().getTranlation().y);
    }
    EXPECT_NEAR(lowest, -25.0f, 1.5f);
    EXPECT_NEAR(highest, 25.0f, 1.5f);
    EXPECT_NEAR(pitch(torso), -5.0f, 0.1f);
    EXPECT_NEAR(lowTorso, 0.06f, 0.005f);
}

TEST_F(PlayerControlTest, WalkingOffTheLedgeFallsLandsWithOneDustCloudAndTheFallSound)
{
    HandCamera();
    Place(glm::vec3(20.0f, 2.5f, 0.0f));
    ASSERT_TRUE(checker->isGrounded());
    EXPECT_EQ(Count("fall_particles"), 0);
    EXPECT_EQ(sounds.Count("fall_sound"), 0);

    Hold(SDLK_w);
    ASSERT_TRUE(RunUntilState("Fall"));
    EXPECT_GT(Position().y, 1.0f) << "falls from the ledge";
    Release(SDLK_w);
    ASSERT_TRUE(RunUntilState("Move"));
    EXPECT_NEAR(Position().y, 0.5f, 0.05f) << "on the floor below";
    engine->RunFrames(5);
    EXPECT_EQ(Count("fall_particles"), 1);
    EXPECT_GE(sounds.Count("fall_sound"), 1);
    EXPECT_EQ(sounds.Count("fall_water"), 0);
}

TEST_F(PlayerControlTest, ShortDropsRaiseNoDustAndSoftLandingsMakeNoSound)
{
    HandCamera();
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    const int soundsBefore = sounds.Count("fall_sound");

    // A 3 cm drop: landing at about -0.8 m/s, softer than fall_velocity_to_make_sound (-2).
    Place(glm::vec3(-30.0f, 0.53f, 35.0f), 30);
    EXPECT_EQ(sounds.Count("fall_sound"), soundsBefore);

    // A 0.4 m drop: a hard enough landing to be heard, too short for the dust.
    Place(glm::vec3(-30.0f, 0.9f, 35.0f), 40);
    EXPECT_GT(sounds.Count("fall_sound"), soundsBefore);
    EXPECT_EQ(Count("fall_particles"), 0);
}

TEST_F(PlayerControlTest, TheTurnIsAFixedFractionOfTheRemainingAnglePerFrame)
{
    HandCamera();
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    // Facing +Z, the camera looking along -Z: "RIGHT" asks to face +X, 90 degrees away; the walking turn
    // rate (0.3) turns 27 degrees in the first frame and 0.3 of the rest in the next.
    Hold(SDLK_d);
    auto yaw = [&]
    {
        const glm::vec3 z = root->getTransform().getZAxis();
        return std::atan2(z.x, z.z) * 57.29578f;
    };
    engine->RunFrames(1); // the key's first frame: pressed from the next one on
    EXPECT_NEAR(yaw(), 0.0f, 0.05f);
    engine->RunFrames(1);
    EXPECT_NEAR(yaw(), 27.0f, 0.05f);
    engine->RunFrames(1);
    EXPECT_NEAR(yaw(), 27.0f + 0.3f * 63.0f, 0.05f);
    engine->RunFrames(60);
    EXPECT_NEAR(yaw(), 90.0f, 0.05f);
    EXPECT_GT(Position().x, -30.0f + 1.0f) << "walks toward +X, the camera's right";
}

TEST_F(PlayerControlTest, LandingOnTheWaterFloorPlaysTheWaterFallSound)
{
    HandCamera();
    Place(glm::vec3(-20.0f, 3.5f, 0.0f), 1);
    ASSERT_TRUE(RunUntilState("Fall"));
    ASSERT_TRUE(RunUntilState("Move"));
    engine->RunFrames(2);
    EXPECT_NEAR(Position().y, 0.7f, 0.05f);
    EXPECT_GE(sounds.Count("fall_water"), 1);
    EXPECT_EQ(Count("fall_particles"), 1) << "a drop of about 3 m";
}

TEST_F(PlayerControlTest, MeetingTheRampClimbsFalselyThenSlidesWithoutFrictionUntilTheContactEnds)
{
    HandCamera();
    Place(glm::vec3(0.0f, 0.5f, -4.0f));
    const float friction = rigidBody->getMaterial().getFriction();
    ASSERT_GT(friction, 0.0f);
    Hold(SDLK_w);
    ASSERT_TRUE(RunUntilState("FalseClimb", 120));
    EXPECT_GT(rigidBody->getVelocity().y, 0.1f) << "going up the ramp";
    ASSERT_TRUE(RunUntilState("SlopeFall", 7)) << "at most 0.1 s of false climb";
    EXPECT_FLOAT_EQ(rigidBody->getMaterial().getFriction(), 0.0f);
    Release(SDLK_w);
    engine->RunFrames(20);
    EXPECT_TRUE(InState("SlopeFall")) << "slides while the feet touch the ramp";
    EXPECT_FLOAT_EQ(rigidBody->getMaterial().getFriction(), 0.0f);

    // Taken off the ramp: the contact ends, "Move", and the friction is back.
    root->getTransform().getTranlation() = glm::vec3(0.0f, 0.5f, -4.0f);
    ASSERT_TRUE(engine->RunUntil([&] { return !InState("SlopeFall"); }, 10));
    EXPECT_TRUE(InState("Move") || InState("Idle"));
    EXPECT_FLOAT_EQ(rigidBody->getMaterial().getFriction(), friction);
}

TEST_F(PlayerControlTest, OnStairsTheHorizontalVelocityIsDampedAndGravityIsOff)
{
    HandCamera();
    Place(glm::vec3(-10.0f, 0.75f, 0.0f));
    ASSERT_TRUE(checker->isOnSlopeOrStairs() && checker->isGrounded());
    Hold(SDLK_w);
    engine->RunFrames(40);
    EXPECT_FALSE(rigidBody->isAffectbyGravity());
    // After the frame's contacts: the previous step's horizontal velocity times vel_mult_in_stairs.
    const glm::vec3 previous = rigidBody->getPrevVelocity();
    const glm::vec3 now = rigidBody->getVelocity();
    ASSERT_GT(std::fabs(previous.z), 1.0f);
    EXPECT_NEAR(now.z, previous.z * controller->getVelMultInStairs(), 0.05f * std::fabs(previous.z));
    EXPECT_NEAR(now.x, previous.x * controller->getVelMultInStairs(), 0.05f);
}

TEST_F(PlayerControlTest, AKnockBackStunsAndThrowsTheCharacterBackThenReturnsToIdle)
{
    HandCamera();
    Place(glm::vec3(-30.0f, 0.5f, 35.0f));
    const glm::vec3 start = Position();
    root->HandleEvent(KnockBackPlayerEvent(glm::vec3(1.0f, 0.0f, 0.0f)));
    ASSERT_FALSE(rigidBody->getForces().empty());
    const glm::vec3 force = rigidBody->getForces().back();
    const float k = controller->getKnockbackForce() * 0.70710678f;
    EXPECT_NEAR(force.x, -k, 1e-2f);
    EXPECT_NEAR(force.y, k, 1e-2f);
    EXPECT_NEAR(force.z, 0.0f, 1e-4f);
    engine->RunFrames(1);
    EXPECT_TRUE(InState("Stunned"));
    EXPECT_GT(rigidBody->getVelocity().y, 0.0f) << "thrown up and back";
    // Idle once the stun time (0.5 s) has passed, whatever happened in the air.
    const unsigned stunFrames = static_cast<unsigned>(controller->getStunnedTimer().time / DT) + 3;
    engine->RunFrames(stunFrames);
    EXPECT_TRUE(InState("Idle"));
    // Leaving the floor with the throw does not pull the character straight back down onto it: it is
    // carried well back, against the direction of the hit.
    EXPECT_LT(Position().x, start.x - 1.0f);
    EXPECT_NEAR(Position().z, start.z, 1e-3f);
}

TEST_F(PlayerControlTest, PushingABlockFacedSquarelyHoldsTheFacingUntilTurnedAway)
{
    HandCamera();
    Place(glm::vec3(30.0f, 0.5f, 0.0f));
    Hold(SDLK_w);
    Hold(SDLK_SPACE);
    ASSERT_TRUE(RunUntilState("PushBlock", 120));
    EXPECT_EQ(controller->getPushDirection(), 1) << "the block's face normal is +Z";
    EXPECT_TRUE(anim->isCurrentAnimName("PushEnter"));
    EXPECT_FALSE(anim->isLooping());
    EXPECT_FALSE(controller->isPushPoseReached());

    // The push-enter clip (0.4 s) ends: the pose is reached and the push idle loops.
    ASSERT_TRUE(engine->RunUntil([&] { return controller->isPushPoseReached(); }, 40));
    EXPECT_TRUE(InState("PushBlock"));
    EXPECT_TRUE(anim->isCurrentAnimName("PushIdle"));
    EXPECT_TRUE(anim->isLooping());

    // Asking to turn by less than 90 degrees (45 here) keeps facing the block.
    Hold(SDLK_a);
    engine->RunFrames(10);
    EXPECT_TRUE(InState("PushBlock"));
    EXPECT_NEAR(root->getTransform().getZAxis().z, -1.0f, 1e-3f);

    // Turning right round lets go of the block.
    Release(SDLK_w);
    Release(SDLK_a);
    Release(SDLK_SPACE);
    Hold(SDLK_s);
    ASSERT_TRUE(engine->RunUntil([&] { return !InState("PushBlock"); }, 10));
    EXPECT_EQ(controller->getPushDirection(), 4);
    EXPECT_FALSE(controller->isPushPoseReached());
}

TEST_F(PlayerControlTest, FallingBelowTheDepthLimitDiesOnce)
{
    HandCamera();
    Place(glm::vec3(100.0f, -140.0f, 100.0f), 1);
    ASSERT_TRUE(RunUntilState("Die", 120));
    EXPECT_TRUE(anim->isCurrentAnimName("Die"));
    EXPECT_FALSE(rigidBody->isActive());
    EXPECT_TRUE(controller->getStateMachine().isBlocked());
    // Later requests change nothing.
    root->HandleEvent(KnockBackPlayerEvent(glm::vec3(1.0f, 0.0f, 0.0f)));
    controller->Die(2.0f);
    engine->RunFrames(2);
    EXPECT_TRUE(InState("Die"));
    EXPECT_TRUE(rigidBody->getForces().empty());
}

TEST_F(PlayerControlTest, OnlyTheCharacterWithControlTakesTheCameraAndAnswersTheQuery)
{
    GetActivePlayerEvent query;
    Messaging::trigger_event(query);
    EXPECT_EQ(query.getPlayer(), root);

    std::weak_ptr<Entity> slot;
    Messaging::trigger_event(CameraPlayerEvent(slot, camera));
    EXPECT_EQ(slot.lock(), root);
    EXPECT_EQ(controller->getCamera(), camera);

    // Losing the camera (a cutscene starts) stops the controller and plays "Idle".
    std::weak_ptr<Entity> other;
    Messaging::trigger_event(CameraPlayerEvent(other, nullptr));
    EXPECT_FALSE(other.lock());
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->getCamera());
    EXPECT_TRUE(anim->isCurrentAnimName("Idle"));
}

TEST(PlayerControlDirection, SectorsOfDirectionsStayFiniteAtTheLimits)
{
    struct Case
    {
        glm::vec2 direction;
        int sector;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 9999},      {{0.0f, -1.0f}, 0},        {{0.0f, -1.0000002f}, 0},
        {{-1.0f, 0.0f}, 8},        {{1.0f, 0.0f}, 8},         {{0.0f, 1.0f}, 16},
        {{-0.7071f, -0.7071f}, 4}, {{0.7071f, -0.7071f}, 12}, {{0.00001f, 0.00001f}, 9999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerControlCmp::getDirectionSector(c.direction), c.sector)
            << c.direction.x << ", " << c.direction.y;
}

TEST(PlayerControlLoad, MaxJoggingSpeedIsClampedAndWrongTypesAreSkippedByKey)
{
    EngineHarness::StartModules();
    struct Case
    {
        float given;
        float kept;
    };
    for (const Case c : {Case{3.0f, 5.0f}, Case{12.0f, 10.0f}, Case{7.0f, 7.0f}})
    {
        PlayerControlCmp controller;
        Json::Value doc(Json::objectValue);
        doc["player_walk_speed"] = 5.0;
        doc["player_run_speed"] = 10.0;
        doc["max_jogging_speed"] = c.given;
        controller.Load(doc);
        EXPECT_FLOAT_EQ(controller.getMaxJoggingSpeed(), c.kept) << c.given;
    }

    PlayerControlCmp controller;
    Json::Value doc(Json::objectValue);
    doc["player_walk_speed"] = "fast";
    doc["player_run_speed"] = 12.0;
    doc["is_active_player"] = "yes";
    doc["stunned_timer"] = 3.0;
    ConsoleCapture capture;
    controller.Load(doc);
    const std::string log = capture.Take();
    EXPECT_FLOAT_EQ(controller.getWalkSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(controller.getRunSpeed(), 12.0f);
    EXPECT_FALSE(controller.isControlActive());
    EXPECT_NE(log.find("WARNING PlayerControlCmp::Load: \"player_walk_speed\" must be a number"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"is_active_player\""), std::string::npos);
    EXPECT_NE(log.find("\"stunned_timer\""), std::string::npos);
}
