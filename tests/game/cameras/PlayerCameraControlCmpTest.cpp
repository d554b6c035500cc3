// The player camera in the camera test level: start-up, following, turning, re-centring, heights,
// obstruction handling, the minion, the death of the protagonist and the snapshots.

#include <glm/gtc/quaternion.hpp>

#include "CameraTestLevel.h"
#include "support/ConsoleCapture.h"
#include "world/Space.h"

namespace
{
// Radians per degree; angles read from the controller and passed to glm::angleAxis are in degrees.
constexpr float DEG = 0.017453292f;
}

// Fixture over the camera test level adding a settle helper, a one-frame turn measurement about
// the aim point and a finiteness check.
class PlayerCameraTest : public CameraTestLevel
{
protected:
    // Lets the protagonist stand until the camera has risen to its standing height.
    void Settle(unsigned frames = 45) { engine->RunFrames(frames); }

    // Runs one frame and returns how far the camera turned about the aim point it had before it
    // (degrees, positive counter-clockwise seen from above).
    float TurnAboutAimPoint()
    {
        // The aim is read once before the frame, so both offsets are measured from the same point
        // even if the frame moves it.
        const glm::vec3 aim = camera3D->getTargetPos();
        const glm::vec3 before = CameraPos() - aim;
        engine->RunFrames(1);
        const glm::vec3 after = CameraPos() - aim;
        return BearingChange(std::atan2(before.x, before.z) * 57.29578f,
                             std::atan2(after.x, after.z) * 57.29578f);
    }

    // True only when no component is NaN or infinite; the checks use it where a degenerate view
    // direction could spoil the placement.
    bool Finite(const glm::vec3& v) const
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

TEST_F(PlayerCameraTest, StartsActiveBehindTheProtagonistAtItsRange)
{
    EXPECT_TRUE(playerCamera->isActive());
    EXPECT_EQ(playerCamera->getTarget(), protagonist);
    EXPECT_TRUE(player->isActive());
    EXPECT_EQ(player->getCamera(), camera);
    EXPECT_FLOAT_EQ(playerCamera->getMaxDistToCam(), 3.7f);
    // The level's overrides set the pitch limits; the take-over then loads the character's aim height.
    EXPECT_FLOAT_EQ(playerCamera->getMinAngle(), -30.0f);
    EXPECT_FLOAT_EQ(playerCamera->getMaxAngle(), 75.0f);
    EXPECT_FLOAT_EQ(playerCamera->getVerticalHeight(), 1.0f);

    const glm::vec3 offset = CameraPos() - ProtagonistPos();
    // The range runs along the pitched line, so the flat offset is 3.7 × cos(pitch); at 20 degrees
    // of pitch that would be about 3.48.
    EXPECT_NEAR(Horizontal(offset), 3.7f * std::cos(playerCamera->getAngle() * DEG), 1e-3f);
    EXPECT_LT(offset.z, 0.0f) << "behind the character, which faces +Z";
    // The view target lies ahead of the camera along the character's facing.
    const glm::vec3 aim = camera3D->getTargetPos() - CameraPos();
    // The target lies 3.7 from the camera, mostly along +Z and not sideways, so the view points
    // along the character's facing.
    EXPECT_NEAR(glm::length(aim), 3.7f, 1e-3f);
    EXPECT_GT(aim.z, 3.0f);
    EXPECT_NEAR(aim.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ViewDirection().z, 1.0f, 1e-4f);
}

TEST_F(PlayerCameraTest, HeightFallsWhileTheCharacterWalksAcrossAndRisesWhenItStops)
{
    Settle();
    // After 45 frames of standing the height has reached its standing value of 1.5.
    ASSERT_FLOAT_EQ(playerCamera->getHeight(), 1.5f);

    // Two seconds to the right, across the view.
    const glm::vec3 start = ProtagonistPos();
    Hold(SDLK_d);
    std::vector<float> heights;
    std::vector<bool> moving;
    // 120 frames (2.04 s) record the height and whether the character moves horizontally in each.
    for (int i = 0; i < 120; ++i)
    {
        engine->RunFrames(1);
        heights.push_back(playerCamera->getHeight());
        const glm::vec3 v = protagonist->getComponent<RigidBodyCmp>()->getVelocity();
        moving.push_back(Horizontal(v) > 1e-3f);
    }
    int falling = 0;
    for (std::size_t i = 1; i < heights.size(); ++i)
    {
        // The camera reads the velocity the character had before this frame's step.
        if (!moving[i] || !moving[i - 1] || heights[i - 1] <= 1.0f + 0.5f * DT)
            continue;
        // Each full step drops the height by 0.5 × 0.017 = 0.0085.
        EXPECT_NEAR(heights[i - 1] - heights[i], 0.5f * DT, 1e-4f) << "frame " << i;
        ++falling;
    }
    EXPECT_GT(falling, 50) << "(1.5 - 1.0) / 0.5 per second = 1 s of falling";
    EXPECT_FLOAT_EQ(heights.back(), 1.0f) << "never below the moving height";
    // To the camera's right (-X when looking along +Z), bending as the camera yaws after it.
    EXPECT_LT(ProtagonistPos().x, -2.0f);
    EXPECT_GT(Horizontal(ProtagonistPos() - start), 4.0f);
    EXPECT_NEAR(Horizontal(CameraPos() - ProtagonistPos()), 3.7f, 0.05f) << "followed";

    Release(SDLK_d);
    // Once the character reaches Idle, within 60 frames, the height starts to rise again.
    ASSERT_TRUE(engine->RunUntil([&] { return player->isInState("Idle"); }, 60));
    engine->RunFrames(2);
    const float before = playerCamera->getHeight();
    engine->RunFrames(10);
    // Ten frames raise it by 10 × 0.017 × 1.0 = 0.17, or by the smaller remaining gap to 1.5.
    EXPECT_NEAR(playerCamera->getHeight() - before, std::min(10 * DT * 1.0f, 1.5f - before), 1e-3f)
        << "standing raises it at twice the falling rate";
    engine->RunFrames(25);
    // 25 more frames give 0.595 s of rising in all, enough for the 0.5 from the floor to 1.5.
    EXPECT_FLOAT_EQ(playerCamera->getHeight(), 1.5f);
}

TEST_F(PlayerCameraTest, HorizontalInputTurnsTheCameraAboutItsAimPointAtTheTurningSpeed)
{
    Settle();
    const float start = Bearing(ProtagonistPos());
    // A mouse motion of 2/3 becomes a horizontal input of 0.5 (scaled by 0.75): 45 degrees a second.
    for (int i = 0; i < 60; ++i)
    {
        // Each frame gets its own motion; an input of 0.5 at 90 degrees a second turns -0.765
        // degrees a frame, negative being clockwise seen from above.
        MouseMotion(2.0f / 3.0f, 0.0f);
        EXPECT_NEAR(TurnAboutAimPoint(), -90.0f * 0.5f * DT, 1e-3f) << "frame " << i;
    }
    // About the character, a little less: the aim point lies just short of it.
    EXPECT_NEAR(BearingChange(start, Bearing(ProtagonistPos())), -45.0f * 60 * DT, 0.5f);
    EXPECT_NEAR(Horizontal(CameraPos() - ProtagonistPos()), 3.7f, 1e-3f);
}

TEST_F(PlayerCameraTest, ClampedVerticalInputScalesTheHorizontalOneAlike)
{
    struct Case
    {
        glm::vec2 motion;
        float expectedInput;
    };
    // The vertical input is clamped to 2 in every case; the horizontal one follows the same rule.
    const Case cases[] = {{{1.0f, -10.0f}, 0.75f}, {{10.0f, -10.0f}, 2.0f}, {{-1.0f, 4.0f}, -0.75f}};
    Settle();
    for (const Case& c : cases)
    {
        const float angle = playerCamera->getAngle();
        MouseMotion(c.motion.x, c.motion.y);
        // The first case turns by -90 × 0.017 × 0.75 = -1.1475 degrees a frame, the second by
        // -3.06, since 10 × 0.75 is clamped to 2.
        EXPECT_NEAR(TurnAboutAimPoint(), -90.0f * DT * c.expectedInput, 0.01f)
            << c.motion.x << ", " << c.motion.y;
        // Positive y lowers the pitch: each case changes it by ±2 × 0.017 × 45 = ±1.53 degrees.
        const float vertical = c.motion.y > 0.0f ? -2.0f : 2.0f;
        EXPECT_NEAR(playerCamera->getAngle() - angle, vertical * DT * 45.0f, 1e-4f);
    }
}

TEST_F(PlayerCameraTest, CenterCameraSwingsBehindTheCharacterAtMostAtItsRate)
{
    // A quarter turn about Y makes the character face +X while the camera still sits behind it on
    // -Z, 90 degrees off its back.
    protagonist->getTransform().setOrientation(glm::angleAxis(90.0f * DEG, glm::vec3(0.0f, 1.0f, 0.0f)));
    Settle(5);
    ASSERT_NEAR(protagonist->getTransform().getZAxis().x, 1.0f, 1e-4f) << "the character faces +X";

    Tap(SDLK_c);
    EXPECT_TRUE(playerCamera->isCentering());
    float previous = Bearing(ProtagonistPos());
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        engine->RunFrames(1);
        const float now = Bearing(ProtagonistPos());
        const float step = std::fabs(BearingChange(previous, now));
        // 720 degrees a second allows at most 12.24 degrees a frame, plus 0.01 of slack.
        EXPECT_LE(step, 720.0f * DT + 0.01f) << "frame " << i;
        largest = std::max(largest, step);
        previous = now;
    }
    // With 90 degrees to cover, the swing needs about eight frames at that rate, so 20 frames
    // finish it and end the centring.
    EXPECT_GT(largest, 720.0f * DT - 0.5f) << "it swings at its full rate while far off";
    EXPECT_FALSE(playerCamera->isCentering());
    EXPECT_GT(ViewDirection().x, 0.9999f) << "looking along the character's facing";
    EXPECT_NEAR(Horizontal(CameraPos() - ProtagonistPos()), 3.7f, 1e-3f);
}

TEST_F(PlayerCameraTest, HorizontalMouseInputCancelsTheSwing)
{
    protagonist->getTransform().setOrientation(glm::angleAxis(90.0f * DEG, glm::vec3(0.0f, 1.0f, 0.0f)));
    Settle(5);
    Tap(SDLK_c);
    ASSERT_TRUE(playerCamera->isCentering());
    // The horizontal motion fed before the next frame stops the centring within that frame.
    MouseMotion(0.2f, 0.0f);
    engine->RunFrames(1);
    EXPECT_FALSE(playerCamera->isCentering());
    engine->RunFrames(20);
    EXPECT_LT(ViewDirection().x, 0.5f) << "the swing stopped after about one frame of 12 degrees";
}

TEST_F(PlayerCameraTest, SolidWallPullsTheCameraInAndItGrowsBackOnceRemoved)
{
    Settle();
    ASSERT_FLOAT_EQ(playerCamera->getDistance(), 3.7f);
    ASSERT_NEAR(CameraPos().z, -3.7f, 1e-3f);

    // A wall between camera and character, its near face 2.1 from the character.
    MoveTo("moving_wall", glm::vec3(0.0f, 2.0f, -2.0f));
    engine->RunFrames(1);
    // The distance is cut in the same frame to between 1.85 and 1.9, and that value becomes the
    // last valid distance.
    EXPECT_LT(playerCamera->getDistance(), 1.9f) << "in front of the wall in that same frame";
    EXPECT_GT(playerCamera->getDistance(), 1.9f - 0.05f) << "the halving search finds the largest clear one";
    EXPECT_FLOAT_EQ(playerCamera->getLastValidDistance(), playerCamera->getDistance());
    for (int i = 0; i < 10; ++i)
    {
        engine->RunFrames(1);
        // While the wall stays, the distance never climbs back past 1.95 nor drops under the
        // minimum.
        EXPECT_LE(playerCamera->getDistance(), 1.95f) << "frame " << i;
        EXPECT_GE(playerCamera->getDistance(), playerCamera->getMinDistToCam());
    }

    MoveTo("moving_wall", glm::vec3(-20.0f, 2.0f, 20.0f));
    float previous = playerCamera->getDistance();
    int growing = 0;
    for (int i = 0; i < 60; ++i)
    {
        engine->RunFrames(1);
        const float d = playerCamera->getDistance();
        // While one more step still fits under 3.7, each frame adds exactly 2 × 0.017 = 0.034;
        // from about 1.9 that takes about 53 frames, hence more than 40.
        if (previous + 2.0f * DT <= 3.7f)
        {
            EXPECT_NEAR(d - previous, 2.0f * DT, 1e-4f) << "frame " << i;
            ++growing;
        }
        EXPECT_LE(d, 3.7f);
        previous = d;
    }
    EXPECT_GT(growing, 40);
    // The growth stops exactly at the full range.
    EXPECT_FLOAT_EQ(playerCamera->getDistance(), 3.7f);
}

TEST_F(PlayerCameraTest, WithNoClearViewTheDistanceSettlesAtItsMinimum)
{
    Settle();
    // Without the character's own collider a ray meets only the far wall: every test is blocked.
    std::shared_ptr<CollisionCmp> collider = protagonist->getComponent<CollisionCmp>();
    // The collider is switched off only around one direct Update, so no engine frame runs without
    // it.
    collider->setActive(false);
    playerCamera->Update(DT);
    collider->setActive(true);
    // With every test blocked the distance drops to the minimum, which is also kept as the last
    // valid one, and the position stays finite.
    EXPECT_FLOAT_EQ(playerCamera->getDistance(), playerCamera->getMinDistToCam());
    EXPECT_FLOAT_EQ(playerCamera->getLastValidDistance(), playerCamera->getMinDistToCam());
    EXPECT_TRUE(Finite(CameraPos()));
}

TEST_F(PlayerCameraTest, ObstructionTestsLeaveTheCharacterAndItsColliderInPlace)
{
    Settle();
    MoveTo("moving_wall", glm::vec3(0.0f, 2.0f, -2.0f));
    std::shared_ptr<CollisionCmp> collider = protagonist->getComponent<CollisionCmp>();
    for (int i = 0; i < 5; ++i)
    {
        // Refreshing the bounding volume first makes the recorded centre current before the
        // camera's obstruction tests run.
        collider->UpdateBoundingVolume();
        const glm::vec3 translation = ProtagonistPos();
        const glm::vec3 centre = collider->getCenter();
        playerCamera->Update(DT);
        // Exact equality: translation, collider centre and world transform must come out of the
        // update unchanged, in each of five passes with the wall in the way.
        EXPECT_EQ(ProtagonistPos(), translation) << "pass " << i;
        EXPECT_EQ(collider->getCenter(), centre) << "pass " << i;
        EXPECT_EQ(protagonist->getWorldTransform().getTranlation(), translation);
        engine->RunFrames(1);
    }
}

TEST_F(PlayerCameraTest, SeeThroughObjectsDoNotPullTheCameraIn)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, glm::vec3>> placed;
        bool pulledIn;
    };
    // The last case pulls the camera in; the others leave it at its full distance.
    const Case cases[] = {
        {"a block", {{"block", {0.0f, 2.0f, -2.0f}}}, false},
        {"an enemy", {{"enemy_box", {0.0f, 2.0f, -2.0f}}}, false},
        {"a water volume", {{"water_volume", {0.0f, 2.0f, -2.0f}}}, false},
        {"a wall beyond the character",
         {{"block", {0.0f, 2.0f, -2.0f}}, {"moving_wall", {0.0f, 2.0f, 1.5f}}},
         false},
        {"a wall behind a block",
         {{"block", {0.0f, 2.0f, -2.8f}}, {"moving_wall", {0.0f, 2.0f, -1.5f}}},
         true},
    };
    Settle();
    for (const Case& c : cases)
    {
        // Each case places its objects, gives the camera two frames, then moves them 15 along -X
        // and 20 along +Z so the next case starts clear.
        for (const auto& [name, position] : c.placed)
            MoveTo(name, position);
        engine->RunFrames(2);
        if (c.pulledIn)
            EXPECT_LT(playerCamera->getDistance(), 1.5f) << c.what;
        else
            EXPECT_FLOAT_EQ(playerCamera->getDistance(), 3.7f) << c.what;
        for (const auto& [name, position] : c.placed)
            MoveTo(name, position + glm::vec3(-15.0f, 0.0f, 20.0f));
    }
}

TEST_F(PlayerCameraTest, StraightAboveTheCharacterTheBearingComesFromTheViewDirection)
{
    Settle();
    struct Case
    {
        const char* what;
        float pitch;              // degrees about the camera's X axis before the update
        glm::vec3 expectedOffset; // horizontal direction from the character to the camera
    };
    // The camera looks along +Z; looking straight down, its up axis points along +Z.
    const Case cases[] = {{"looking ahead", 0.0f, {0.0f, 0.0f, -1.0f}},
                          {"looking down", -90.0f, {0.0f, 0.0f, -1.0f}}};
    for (const Case& c : cases)
    {
        // A half turn about Y points the camera's view (its -Z axis) along +Z before the pitch is
        // applied; it is then put 4 units straight above the character.
        camera->getTransform().setOrientation(glm::angleAxis(180.0f * DEG, glm::vec3(0.0f, 1.0f, 0.0f)));
        camera->getTransform().RotateX(c.pitch);
        camera->getTransform().getTranlation() = ProtagonistPos() + glm::vec3(0.0f, 4.0f, 0.0f);
        // With zero time, only the placement from this pose is tested.
        playerCamera->Update(0.0f);
        const glm::vec3 offset = CameraPos() - ProtagonistPos();
        ASSERT_TRUE(Finite(offset)) << c.what;
        ASSERT_TRUE(Finite(camera3D->getTargetPos())) << c.what;
        // Whatever the start pose, the camera ends at distance × cos(angle) from the character
        // horizontally and behind it along -Z.
        EXPECT_NEAR(Horizontal(offset),
                    playerCamera->getDistance() * std::cos(playerCamera->getAngle() * DEG), 1e-3f)
            << c.what;
        EXPECT_NEAR(offset.x / Horizontal(offset), c.expectedOffset.x, 1e-3f) << c.what;
        EXPECT_NEAR(offset.z / Horizontal(offset), c.expectedOffset.z, 1e-3f) << c.what;
    }
}

TEST_F(PlayerCameraTest, MinionGetsItsDistanceAndTheProtagonistsDeathHandsControlBackOnce)
{
    CameraEventProbe probe;
    // push_event queues the transfer, so two frames pass before control and camera move to the
    // minion.
    Messaging::push_event(Memory::MakeSharedSized<LifeTransferEvent>(protagonist, minion));
    engine->RunFrames(2);
    ASSERT_TRUE(minionPlayer->isControlActive());
    ASSERT_FALSE(player->isControlActive());
    EXPECT_TRUE(player->isCameraStored()) << "the protagonist kept its view when it gave up control";
    // The stored snapshot keeps the protagonist's 3.7 range.
    EXPECT_FLOAT_EQ(player->getPlayerCameraSnapshot().distance, 3.7f);
    EXPECT_EQ(playerCamera->getTarget(), minion);
    EXPECT_EQ(minionPlayer->getCamera(), camera);

    // CameraEvent 2 sets the minion's values and places the camera at once.
    camera->getTransform().getTranlation() =
        minion->getTransform().getTranlation() + glm::vec3(0.0f, 2.0f, -6.0f);
    Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    EXPECT_FLOAT_EQ(playerCamera->getMaxDistToCam(), 1.9f);
    EXPECT_FLOAT_EQ(playerCamera->getDistance(), 1.9f);
    EXPECT_FLOAT_EQ(playerCamera->getVerticalHeight(), 0.45f);
    EXPECT_FLOAT_EQ(playerCamera->getMinHeight(), 0.8f);
    EXPECT_FLOAT_EQ(playerCamera->getMaxHeight(), 1.0f);
    // The flat offset from the minion is 1.9 × cos(pitch), using the minion's own range.
    EXPECT_NEAR(Horizontal(CameraPos() - minion->getTransform().getTranlation()),
                1.9f * std::cos(playerCamera->getAngle() * DEG), 1e-3f);

    // The counter is reset so only transfers caused by the death warning are counted.
    probe.lifeTransfers = 0;
    // trigger_event delivers the death warning at once, but the camera only queues the hand-back;
    // three frames later one transfer runs from minion to protagonist.
    Messaging::trigger_event(PlayerAboutToDieEvent(protagonist));
    EXPECT_EQ(probe.lifeTransfers, 0) << "queued, not sent at once";
    EXPECT_TRUE(playerCamera->isPlayerDying());
    engine->RunFrames(3);
    EXPECT_EQ(probe.lifeTransfers, 1);
    EXPECT_EQ(probe.from, minion);
    EXPECT_EQ(probe.to, protagonist);
    EXPECT_TRUE(probe.flag);
    EXPECT_TRUE(player->isControlActive());
    EXPECT_FALSE(minionPlayer->isControlActive());
    EXPECT_EQ(playerCamera->getTarget(), protagonist) << "the camera was handed back";
    EXPECT_EQ(player->getPartner(), minion);

    // From now on only zero-time updates move the camera.
    const glm::vec3 still = CameraPos();
    engine->RunFrames(30, [](unsigned) { MouseMotion(1.0f, 0.5f); });
    // Thirty frames of mouse motion leave the camera exactly where it was.
    EXPECT_EQ(CameraPos(), still);
    Messaging::trigger_event(PlayerAboutToDieEvent(protagonist));
    engine->RunFrames(3);
    EXPECT_EQ(probe.lifeTransfers, 1) << "following the dying character itself queues nothing";
}

TEST_F(PlayerCameraTest, FollowedEntityWithoutRigidBodyCountsAsStandingStillWithOneWarning)
{
    std::shared_ptr<Entity> statue =
        protagonist->getSpace()->InstantiateArchetype("statue.arche", glm::vec3(5.0f, 0.5f, 5.0f));
    ASSERT_TRUE(statue);
    CameraEventProbe probe;
    // The probe's answer makes the BackCamera event leave the statue as the followed entity, as
    // checked next.
    probe.answer = statue;
    Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    ASSERT_EQ(playerCamera->getTarget(), statue);
    engine->RunFrames(40);
    // Without a rigid body the statue counts as standing, so the height still reaches 1.5 and the
    // range stays 3.7.
    EXPECT_FLOAT_EQ(playerCamera->getHeight(), 1.5f);
    EXPECT_NEAR(Horizontal(CameraPos() - statue->getTransform().getTranlation()), 3.7f, 1e-3f);
    // Forty frames log the missing component once.
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "\"statue\" has no RigidBodyCmp"), 1);
}

TEST_F(PlayerCameraTest, CameraEntityWithoutCamera3DSkipsItsViewTargetWithOneWarning)
{
    std::shared_ptr<Entity> bare =
        protagonist->getSpace()->InstantiateArchetype("bare_camera.arche", glm::vec3(0.0f, 2.0f, -5.0f));
    ASSERT_TRUE(bare);
    std::shared_ptr<PlayerCameraControlCmp> bareCamera = bare->getComponent<PlayerCameraControlCmp>();
    // The event activates the bare entity's own player camera, which still follows the
    // protagonist.
    Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    ASSERT_TRUE(bareCamera->isActive());
    engine->RunFrames(10);
    EXPECT_EQ(bareCamera->getTarget(), protagonist);
    const glm::vec3 placed = bare->getTransform().getTranlation();
    ASSERT_TRUE(Finite(placed));
    EXPECT_NEAR(Horizontal(placed - ProtagonistPos()), 3.7f, 1e-3f);
    // It still places its entity at the full range; the missing Camera3D is logged once in ten
    // frames.
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "\"bare_camera\" has no Camera3D"), 1);
}

TEST_F(PlayerCameraTest, SnapshotStoredAndRestoredThroughTheCharacter)
{
    Settle();
    // SAVE stores the view through the character as camera type 0, with the offset relative to the
    // character.
    Messaging::trigger_event(CameraStoreEvent(CameraStoreEvent::SAVE));
    ASSERT_TRUE(player->isCameraStored());
    EXPECT_EQ(player->getStoredCameraType(), 0);
    const PlayerCameraState stored = player->getPlayerCameraSnapshot();
    EXPECT_NEAR(glm::length(stored.position - (CameraPos() - ProtagonistPos())), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(stored.distance, 3.7f);
    EXPECT_FLOAT_EQ(stored.height, 1.5f);
    // The stored rates match those used above: 90 degrees a second of turning, 720 of centring and
    // a 5 s return time.
    EXPECT_FLOAT_EQ(stored.turning_power, 90.0f);
    EXPECT_FLOAT_EQ(stored.center_turn, 720.0f);
    EXPECT_FLOAT_EQ(stored.time_to_return_to_back.time, 5.0f);

    // Turn and tilt the view, then put it back.
    engine->RunFrames(30, [](unsigned) { MouseMotion(2.0f, -1.0f); });
    // Thirty frames of (2, -1) motion move the offset more than a unit away from the stored one.
    ASSERT_GT(glm::length((CameraPos() - ProtagonistPos()) - stored.position), 1.0f);
    Messaging::trigger_event(CameraStoreEvent(CameraStoreEvent::RESTORE));
    // RESTORE puts the offset back within 1e-3 and clears the stored flag.
    EXPECT_FALSE(player->isCameraStored());
    EXPECT_NEAR(glm::length((CameraPos() - ProtagonistPos()) - stored.position), 0.0f, 1e-3f);
    PlayerCameraState again;
    // Reading the state back gives the stored angle, distance, height and last valid distance.
    playerCamera->StoreState(again);
    EXPECT_FLOAT_EQ(again.angle, stored.angle);
    EXPECT_FLOAT_EQ(again.distance, stored.distance);
    EXPECT_FLOAT_EQ(again.height, stored.height);
    EXPECT_FLOAT_EQ(again.last_valid_distance, stored.last_valid_distance);

    // A restore on an inactive camera first takes the camera over.
    Messaging::trigger_event(CameraEvent(CameraType::ScriptedCamera));
    ASSERT_FALSE(playerCamera->isActive());
    playerCamera->RestoreState(stored);
    EXPECT_TRUE(playerCamera->isActive());
    EXPECT_NEAR(glm::length((CameraPos() - ProtagonistPos()) - stored.position), 0.0f, 1e-3f);
}
