// The player's checkpoint record ("player_control") on the checkpoint test level: the camera snapshot it
// stores comes back equal after a restart, the respawn position and the control flag are restored.

#include <string>

#include "cameras/PlayerCameraControlCmp.h"
#include "game/puzzles/CheckpointTestLevel.h"
#include "player/PlayerLightCmp.h"

namespace
{
// Compares the snapshots field by field with EXPECT_EQ, so one call reports every listed field
// that differs instead of stopping at the first; the floats must match exactly, not within a
// tolerance.
void ExpectEqual(const PlayerCameraState& a, const PlayerCameraState& b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.last_valid_distance, b.last_valid_distance);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.currentdistance, b.currentdistance);
    EXPECT_EQ(a.dist_rate_of_change, b.dist_rate_of_change);
    EXPECT_EQ(a.max_dist_to_cam, b.max_dist_to_cam);
    EXPECT_EQ(a.min_dist_to_cam, b.min_dist_to_cam);
    EXPECT_EQ(a.turning_power, b.turning_power);
    EXPECT_EQ(a.max_height, b.max_height);
    EXPECT_EQ(a.min_height, b.min_height);
    EXPECT_EQ(a.max_angle, b.max_angle);
    EXPECT_EQ(a.min_angle, b.min_angle);
    EXPECT_EQ(a.vertical_height, b.vertical_height);
    EXPECT_EQ(a.is_mouse_set, b.is_mouse_set);
    EXPECT_EQ(a.mouse_movement, b.mouse_movement);
    // The countdown is compared through its time and blocked members.
    EXPECT_EQ(a.time_to_return_to_back.time, b.time_to_return_to_back.time);
    EXPECT_EQ(a.time_to_return_to_back.blocked, b.time_to_return_to_back.blocked);
    EXPECT_EQ(a.is_center, b.is_center);
    EXPECT_EQ(a.center_turn, b.center_turn);
    EXPECT_EQ(a.vector_center_to, b.vector_center_to);
}
} // namespace

class PlayerControlCheckpointTest : public CheckpointTestLevel
{
};

TEST_F(PlayerControlCheckpointTest, TheCameraSnapshotIsStoredAndRestoredEqual)
{
    // The character that takes the camera writes itself into slot; the camera must be active
    // before the checkpoint is touched, as asserted below.
    std::weak_ptr<Entity> slot;
    Messaging::trigger_event(CameraPlayerEvent(slot, Find("camera")));
    WaitForCheckpoints();
    std::shared_ptr<PlayerCameraControlCmp> camera = Cmp<PlayerCameraControlCmp>("camera");
    ASSERT_TRUE(camera && camera->isActive());
    Touch("checkpoint_a");
    // Touching the checkpoint pushes exactly one record on the stack.
    ASSERT_EQ(Stack().size(), 1u);
    const Json::Value& record = Stack().back()["player_control"]["41"];
    EXPECT_EQ(record["camera_stored"], true);
    EXPECT_EQ(record["camera_type"], 1);
    EXPECT_EQ(record["control_active"], true);
    // rfind(prefix, 0) == 0 is a starts-with test; the vertical height key is counted by its own
    // spelling, "camara3d_", since it lacks the "camera3D_" prefix.
    int camera3D = 0, scripted = 0;
    for (const std::string& key : record.getMemberNames())
    {
        camera3D += key.rfind("camera3D_", 0) == 0 || key == "camara3d_vertical_height";
        scripted += key.rfind("camerascripted_", 0) == 0;
    }
    EXPECT_EQ(camera3D, 21);
    EXPECT_EQ(scripted, 0);
    // Taken before the restart so the reloaded controller can be compared against it.
    const PlayerCameraState stored = player->getComponent<PlayerControlCmp>()->getPlayerCameraSnapshot();

    // After the restart the controller is read from the stored record, so its snapshot and control
    // flag must equal those saved above.
    Restart();
    std::shared_ptr<PlayerControlCmp> control = player->getComponent<PlayerControlCmp>();
    ExpectEqual(control->getPlayerCameraSnapshot(), stored);
    EXPECT_TRUE(control->isControlActive());

    // Handed the new camera, the controller puts the snapshot back on it (the camera's own update with no
    // time then moves only its height and pitch).
    Messaging::trigger_event(CameraPlayerEvent(slot, Find("camera")));
    // RestoreCamera writes the snapshot onto the new camera; StoreState then reads the camera back
    // into a fresh state for comparison.
    control->RestoreCamera();
    PlayerCameraState restored;
    Cmp<PlayerCameraControlCmp>("camera")->StoreState(restored);
    EXPECT_EQ(restored.angle, stored.angle);
    EXPECT_EQ(restored.distance, stored.distance);
    EXPECT_EQ(restored.max_height, stored.max_height);
    EXPECT_EQ(restored.center_turn, stored.center_turn);
    // After restoring, the controller no longer reports a stored camera.
    EXPECT_FALSE(control->isCameraStored());
}

TEST_F(PlayerControlCheckpointTest, ARecordWithoutControlDeactivatesTheCharacterAndItsLight)
{
    // A checkpoint record built by hand: control off and a respawn position given as an [x, y, z]
    // array, here 4, 0.5, -3.
    Json::Value document(Json::objectValue);
    document["player_control"]["41"]["control_active"] = false;
    document["player_control"]["41"]["respawn_pos"] = Json::Value(Json::arrayValue);
    for (float v : {4.0f, 0.5f, -3.0f})
        document["player_control"]["41"]["respawn_pos"].append(v);
    // Sent before Restart so that the reload reads this record.
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(document)));
    Restart();
    std::shared_ptr<PlayerControlCmp> control = player->getComponent<PlayerControlCmp>();
    EXPECT_FALSE(control->isControlActive());
    EXPECT_FALSE(control->isActive());
    EXPECT_FALSE(player->getComponent<PlayerLightCmp>()->isActive());
    // Only x and z are checked, each within 0.05 of the stored respawn position.
    EXPECT_NEAR(player->getTransform().getTranlation().x, 4.0f, 0.05f);
    EXPECT_NEAR(player->getTransform().getTranlation().z, -3.0f, 0.05f);
}
