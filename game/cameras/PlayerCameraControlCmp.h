#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "cameras/CameraControlCmp.h"
#include "cameras/PlayerCameraState.h"
#include "core/Property.h"
#include "framework/CoolDown.h"

class Entity;
class Transform3D;
class CameraEvent;
class ApplicationMouseMotionEvent;
class PlayerAboutToDieEvent;

// PlayerCameraControlCmp: the third-person camera that follows the controlled character (the protagonist
// or, while it has control, the minion), on the level's camera entity beside its Camera3D.
//
// It drives the camera while active, in the gameplay bucket (2), so it stands still while the game is
// paused. CameraEvent 2 makes it active: it sends CameraPlayerEvent with its player slot (`target`), which
// the controlled character's controller fills, loads that character's distance and heights, captures the
// mouse and snaps into place with an Update of 0. Any other CameraEvent makes it inactive (types other
// than 3 also tell the player it lost its camera and free the mouse).
//
// Each Update turns the camera with the mouse or the right stick about its aim point, swings it behind
// the character on "center_camera", yaws lazily after a character that walks across the view, tilts it
// with vertical input, lowers it while the character moves and raises it while it stands, aims it at a
// point `vertical_height` above the character and pulls it in when scenery blocks the view of the
// character, letting it grow back once the view is clear (characters, enemies, blocks, platforms, moving
// walls, checkpoints, holes and water never block). It writes the owner's transform and the Camera3D's
// target position, and only while updating raises the character's translation and collider for its ray
// test, putting both back.
//
// A PlayerAboutToDieEvent freezes it (only updates of time step 0 run afterwards); when it followed the
// other character, it queues one LifeTransferEvent that gives control back to the dying one.
//
// A character without a RigidBodyCmp counts as standing still, a camera entity without a Camera3D skips
// the target write (each warned once). Document: "turning_power", "min_height", "max_height",
// "min_dist_to_cam", "max_dist_to_cam", "dist_rate_of_change", "min_angle", "max_angle" (numbers); the
// same and "vertical_height" are registered properties. Main thread only.
class PlayerCameraControlCmp : public CameraControlCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PlayerCameraControlCmp() : CameraControlCmp(Gameplay) {}
    PlayerCameraControlCmp(const PlayerCameraControlCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerCameraControlCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Fills the snapshot; nothing when the followed character is gone.
    void StoreState(PlayerCameraState& state) const;
    // Takes over the camera first when inactive (CameraEvent 2), then puts the camera at the character
    // plus the snapshot's offset and copies the other fields back; nothing when the character is gone.
    void RestoreState(const PlayerCameraState& state);

    // The event handlers (bound in InternalInit, global).
    void OnCameraEvent(const CameraEvent& event);
    void OnMouseMotion(const ApplicationMouseMotionEvent& event);
    void OnPlayerAboutToDie(const PlayerAboutToDieEvent& event);

    std::shared_ptr<Entity> getTarget() const { return target.lock(); }
    float getDistance() const { return distance; }
    float getLastValidDistance() const { return last_valid_distance; }
    float getAngle() const { return angle; }
    float getHeight() const { return height; }
    float getMaxDistToCam() const { return max_dist_to_cam; }
    float getMinDistToCam() const { return min_dist_to_cam; }
    float getDistRateOfChange() const { return dist_rate_of_change; }
    float getTurningPower() const { return turning_power; }
    float getMaxHeight() const { return max_height; }
    float getMinHeight() const { return min_height; }
    float getMaxAngle() const { return max_angle; }
    float getMinAngle() const { return min_angle; }
    float getVerticalHeight() const { return vertical_height; }
    float getCenterTurn() const { return center_turn; }
    bool isCentering() const { return is_center; }
    bool isMouseSet() const { return is_mouse_set; }
    bool isPlayerDying() const { return player_dying; }
    // Shared by every player camera: how far the character may drift off the view's centre (degrees).
    static float getFollowTolerance() { return follow_tolerance; }

    // Whether nothing solid stands between `from` and `to`, the raised point of `character` (see the
    // source for the hit rules); a ray that hits nothing counts as blocked.
    static bool IsLineOfSightClear(const glm::vec3& from, const glm::vec3& to,
                                   const std::shared_ptr<Entity>& character);

protected:
    // Turns the camera about its aim point by the horizontal input (or swings it behind `character` on
    // "center_camera"); the camera around the player reuses it.
    void UpdateYaw(Transform3D& camera, const Entity& character, float horizontal, float dt);

private:
    // The steps of Update, in order; `camera` is the owner's transform, `character` the target's.
    void ReadInput(bool moving, float& horizontal, float& vertical);
    void PlaceHorizontally(Transform3D& camera, const glm::vec3& character, float dist, float pitch) const;
    void FollowTarget(Transform3D& camera, const glm::vec3& character, const glm::vec3& velocity, float dt);
    void UpdatePitchAndHeight(Transform3D& camera, const glm::vec3& character, bool moving, float vertical,
                              float dt);
    void AimAtTarget(Transform3D& camera, const glm::vec3& character) const;
    // The obstruction handling: grows, falls back or searches the distance.
    void UpdateDistance(Transform3D& camera, Entity& character, float dt);
    // One line-of-sight test to the character raised by `height` (its translation and collider are raised
    // for the test and the translation put back).
    bool TestSight(const Transform3D& camera, Entity& character);
    // Re-places the camera at the current distance (height and pitch recomputed, no time passing).
    void Replace(Transform3D& camera, const glm::vec3& character);
    void WriteCameraTarget(const Transform3D& camera);
    void CaptureMouse(bool capture);

    std::weak_ptr<Entity> target;
    float distance = 3.0f;
    float last_valid_distance = 3.0f;
    float angle = 0.0f;
    float height = 1.0f;
    float currentdistance = 4.5f;
    float dist_rate_of_change = 2.0f;
    float max_dist_to_cam = 3.7f;
    float min_dist_to_cam = 0.1f;
    float turning_power = 90.0f;
    float max_height = 1.5f;
    float min_height = 1.0f;
    float max_angle = 80.0f;
    float min_angle = -28.5f;
    float vertical_height = 1.0f;
    bool is_mouse_set = false;
    glm::vec2 mouse_movement{0.0f};
    CoolDown time_to_return_to_back{5.0f};
    bool is_center = false;
    float center_turn = 720.0f;
    glm::vec2 vector_center_to{0.0f};
    bool player_dying = false;
    // Missing parts already reported (bits), so each is warned once.
    unsigned mWarned = 0;

    static float follow_tolerance;
};
