/*
 * A third-person camera that follows the entity in `target`. OnCameraEvent activates it on
 * BackCamera, tuning its distances to the followed character, and deactivates it on any other
 * type. Each active Update runs a fixed chain: read input, place the camera at `distance` and
 * `angle`, yaw it, turn it toward the character's motion, set pitch and height, aim at the
 * character, then grow or shrink `distance` with ray casts. StoreState and RestoreState copy the
 * tuning and the running state, with the position kept relative to the character. follow_tolerance
 * is static, so every instance shares it from frame to frame.
 */
#include "cameras/PlayerCameraControlCmp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "cameras/CameraEvents.h"
#include "core/Console.h"
#include "core/MathUtils.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "gfx/Camera3D.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionSystem.h"
#include "physics/Ray.h"
#include "physics/RayCastResult.h"
#include "physics/RigidBodyCmp.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

GAME_CLASS_TYPE(PlayerCameraControlCmp, CameraControlCmp);
GAME_CREATOR(PlayerCameraControlCmp);

PROPERTIES_BEGIN(PlayerCameraControlCmp)
GUARDED_PROPERTY("min_dist_to_cam", min_dist_to_cam);
GUARDED_PROPERTY("max_dist_to_cam", max_dist_to_cam);
GUARDED_PROPERTY("dist_rate_of_change", dist_rate_of_change);
GUARDED_PROPERTY("turning_power", turning_power);
GUARDED_PROPERTY("min_height", min_height);
GUARDED_PROPERTY("max_height", max_height);
GUARDED_PROPERTY("min_angle", min_angle);
GUARDED_PROPERTY("max_angle", max_angle);
GUARDED_PROPERTY("vertical_height", vertical_height);
PROPERTIES_END

float PlayerCameraControlCmp::follow_tolerance = 0.0f;

namespace
{
constexpr const char* LOAD_PLACE = "PlayerCameraControlCmp::Load";
// Components inside this band count as zero, which keeps NearZero-guarded vectors out of
// glm::normalize.
constexpr float EPSILON = 0.0001f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.29578f;
const glm::vec3 WORLD_UP(0.0f, 1.0f, 0.0f);

// The bits of PlayerCameraControlCmp::mWarned.
enum MissingBit : unsigned
{
    // Each bit is set when its warning is logged, so each warning appears once per instance.
    MISSING_RIGID_BODY = 1u << 0,
    MISSING_CAMERA3D = 1u << 1,
};

// Collision groups a view passes through, besides the followed character's own.
const char* const SEE_THROUGH_GROUPS[] = {"Enemies",          "Spear_Enemy",   "Minion",       "Block",
                                          "Moving_Platforms", "Moving_Walls",  "Checkpoint",   "Hole",
                                          "Water_Inside",     "Water_Surface", "Block_Blocker"};

bool NearZero(float x)
{
    // An open interval: exactly ±EPSILON is not near zero.
    return x > -EPSILON && x < EPSILON;
}

bool NearZero(const glm::vec2& v)
{
    return NearZero(v.x) && NearZero(v.y);
}

// Clamped to +-2 beyond it, else scaled by 0.75.
float ShapeMouseInput(float value)
{
    // For example, 3 gives 2, -5 gives -2 and 1 gives 0.75. Just above the limit the result jumps:
    // 2.0 gives 1.5, but 2.1 gives 2.
    if (value > 2.0f)
        return 2.0f;
    if (value < -2.0f)
        return -2.0f;
    return value * 0.75f;
}

// Moves the transform about the vertical line through `pivot` and turns it by the same angle.
void Orbit(Transform3D& transform, const glm::vec3& pivot, float degrees)
{
    // RotateAround moves the position around the pivot, and Rotate turns the orientation by the
    // same angle, so the camera keeps the same relative view of the pivot.
    transform.RotateAround(pivot, WORLD_UP, degrees);
    transform.Rotate(degrees, WORLD_UP);
}

std::shared_ptr<CollisionCmp> Collider(const Entity& entity)
{
    return entity.getComponent<CollisionCmp>();
}

bool IsSeeThrough(const std::string& group, const std::string& characterGroup)
{
    // The followed character's own group is see-through, so the ray passes through the character's
    // own collider.
    if (group == characterGroup)
        return true;
    for (const char* name : SEE_THROUGH_GROUPS)
        if (group == name)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Documents and start-up

void PlayerCameraControlCmp::Load(const Json::Value& value)
{
    using JsonMembers::Read;
    // A value that is not a document leaves every field as it is.
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    Component::Load(value["Component"]);
    Read(value, "turning_power", turning_power, LOAD_PLACE);
    Read(value, "min_height", min_height, LOAD_PLACE);
    Read(value, "max_height", max_height, LOAD_PLACE);
    Read(value, "min_dist_to_cam", min_dist_to_cam, LOAD_PLACE);
    Read(value, "max_dist_to_cam", max_dist_to_cam, LOAD_PLACE);
    Read(value, "dist_rate_of_change", dist_rate_of_change, LOAD_PLACE);
    Read(value, "min_angle", min_angle, LOAD_PLACE);
    Read(value, "max_angle", max_angle, LOAD_PLACE);
}

Json::Value PlayerCameraControlCmp::Save()
{
    // Writes the same eight fields Load reads, with no "Component" entry.
    Json::Value value(Json::objectValue);
    value["turning_power"] = turning_power;
    value["min_height"] = min_height;
    value["max_height"] = max_height;
    value["min_dist_to_cam"] = min_dist_to_cam;
    value["max_dist_to_cam"] = max_dist_to_cam;
    value["dist_rate_of_change"] = dist_rate_of_change;
    value["min_angle"] = min_angle;
    value["max_angle"] = max_angle;
    return value;
}

void PlayerCameraControlCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &PlayerCameraControlCmp::OnCameraEvent);
        handler.register_global_handler(this, &PlayerCameraControlCmp::OnMouseMotion);
        handler.register_global_handler(this, &PlayerCameraControlCmp::OnPlayerAboutToDie);
    }
    // The camera starts inactive and stays so until a BackCamera event.
    setActive(false);
}

// ---------------------------------------------------------------------------------------------------
// Events

void PlayerCameraControlCmp::CaptureMouse(bool capture)
{
    Input::setWindowGrabed(capture);
    Input::setMouseRelative(capture);
}

void PlayerCameraControlCmp::OnCameraEvent(const CameraEvent& event)
{
    const CameraType::CameraType type = event.getType();
    if (type == CameraType::BackCamera)
    {
        setActive(true);
        // Announces the followed target and this camera entity.
        Messaging::trigger_event(CameraPlayerEvent(target, getOwner()));
        if (std::shared_ptr<Entity> character = target.lock())
        {
            // A character named "Minion_feet" gets closer, lower settings: a maximum distance of
            // 1.9 instead of 3.7, and heights 0.8 to 1.0 instead of 1.0 to 1.5.
            const bool minion = std::string(character->getName().c_str()) == "Minion_feet";
            max_dist_to_cam = minion ? 1.9f : 3.7f;
            min_height = minion ? 0.8f : 1.0f;
            max_height = minion ? 1.0f : 1.5f;
            vertical_height = minion ? 0.45f : 1.0f;
            // The camera starts each activation at full reach, and UpdateDistance pulls it in from
            // there.
            distance = max_dist_to_cam;
            // OnMouseMotion ignores motion until ReadInput sets is_mouse_set again on a mouse
            // frame.
            is_mouse_set = false;
            CaptureMouse(true);
        }
        // Places the camera at once. A dt of 0 gets past the player_dying check, and nothing
        // time-based moves. With no target left, this call deactivates the camera.
        Update(0.0f);
        return;
    }
    setActive(false);
    // A scripted camera takes over without the null CameraPlayerEvent and without releasing the
    // mouse.
    if (type == CameraType::ScriptedCamera)
        return;
    Messaging::trigger_event(CameraPlayerEvent(target, nullptr));
    CaptureMouse(false);
}

void PlayerCameraControlCmp::OnMouseMotion(const ApplicationMouseMotionEvent& event)
{
    if (isActive() && is_mouse_set)
        mouse_movement = event.getMovement();
}

void PlayerCameraControlCmp::OnPlayerAboutToDie(const PlayerAboutToDieEvent& event)
{
    std::shared_ptr<Entity> current = target.lock();
    std::shared_ptr<Entity> dying = event.getPlayer();
    // A LifeTransferEvent is pushed only while active and following an entity other than the dying
    // one.
    if (isActive() && current && current != dying)
        Messaging::push_event(Memory::MakeSharedSized<LifeTransferEvent>(current, dying, true));
    // From here on, Update returns at once for any nonzero dt.
    player_dying = true;
}

// ---------------------------------------------------------------------------------------------------
// Snapshots

void PlayerCameraControlCmp::StoreState(PlayerCameraState& state) const
{
    std::shared_ptr<Entity> character = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!character || !owner)
        return;
    // The offset from the character, so RestoreState puts the camera at the same offset from
    // wherever the character is then.
    state.position = owner->getTransform().getTranlation() - character->getWorldTransform().getTranlation();
    state.distance = distance;
    state.last_valid_distance = last_valid_distance;
    state.angle = angle;
    state.height = height;
    state.currentdistance = currentdistance;
    state.dist_rate_of_change = dist_rate_of_change;
    state.max_dist_to_cam = max_dist_to_cam;
    state.min_dist_to_cam = min_dist_to_cam;
    state.turning_power = turning_power;
    state.max_height = max_height;
    state.min_height = min_height;
    state.max_angle = max_angle;
    state.min_angle = min_angle;
    state.vertical_height = vertical_height;
    state.is_mouse_set = is_mouse_set;
    state.mouse_movement = mouse_movement;
    state.time_to_return_to_back = time_to_return_to_back;
    state.is_center = is_center;
    state.center_turn = center_turn;
    state.vector_center_to = vector_center_to;
}

void PlayerCameraControlCmp::RestoreState(const PlayerCameraState& state)
{
    if (target.expired())
        return;
    // Activating through BackCamera resets the distance and heights, so this must come before the
    // assignments below, which overwrite those defaults.
    if (!isActive())
        Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    std::shared_ptr<Entity> character = target.lock();
    std::shared_ptr<Entity> owner = getOwner();
    if (!character || !owner)
        return;
    owner->getTransform().getTranlation() = character->getWorldTransform().getTranlation() + state.position;
    distance = state.distance;
    last_valid_distance = state.last_valid_distance;
    angle = state.angle;
    height = state.height;
    currentdistance = state.currentdistance;
    dist_rate_of_change = state.dist_rate_of_change;
    max_dist_to_cam = state.max_dist_to_cam;
    min_dist_to_cam = state.min_dist_to_cam;
    turning_power = state.turning_power;
    max_height = state.max_height;
    min_height = state.min_height;
    max_angle = state.max_angle;
    min_angle = state.min_angle;
    vertical_height = state.vertical_height;
    is_mouse_set = state.is_mouse_set;
    mouse_movement = state.mouse_movement;
    time_to_return_to_back = state.time_to_return_to_back;
    is_center = state.is_center;
    center_turn = state.center_turn;
    vector_center_to = state.vector_center_to;
}

// ---------------------------------------------------------------------------------------------------
// The frame

void PlayerCameraControlCmp::Update(float dt)
{
    // Only a dt of 0 gets through while the player is dying.
    if (player_dying && dt != 0.0f)
        return;
    if (!isActive())
        return;
    std::shared_ptr<Entity> character = target.lock();
    if (!character)
    {
        // A target that no longer exists turns the camera off until the next BackCamera.
        setActive(false);
        return;
    }
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Transform3D& camera = owner->getTransform();

    glm::vec3 velocity(0.0f);
    if (std::shared_ptr<RigidBodyCmp> body = character->getComponent<RigidBodyCmp>())
        velocity = body->getVelocity();
    else if (!(mWarned & MISSING_RIGID_BODY))
    {
        mWarned |= MISSING_RIGID_BODY;
        detail::LogWarning("PlayerCameraControlCmp::Update", "the followed entity \"",
                           character->getName().c_str(),
                           "\" has no RigidBodyCmp; it counts as standing still.");
    }
    // Any velocity component outside ±EPSILON counts as moving; this selects the single-axis input
    // and the height sinking or rising.
    const bool moving = !(NearZero(velocity.x) && NearZero(velocity.y) && NearZero(velocity.z));
    const glm::vec3 position = character->getWorldTransform().getTranlation();

    float horizontal = 0.0f;
    float vertical = 0.0f;
    ReadInput(moving, horizontal, vertical);
    // The order matters. Each step reads the transform the previous one left, and UpdateDistance
    // casts rays from the position that AimAtTarget produced.
    PlaceHorizontally(camera, position, distance, angle);
    UpdateYaw(camera, *character, horizontal, dt);
    FollowTarget(camera, position, velocity, dt);
    UpdatePitchAndHeight(camera, position, moving, vertical, dt);
    AimAtTarget(camera, position);
    UpdateDistance(camera, *character, dt);
    WriteCameraTarget(camera);
}

void PlayerCameraControlCmp::WriteCameraTarget(const Transform3D& camera)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Camera3D> camera3D = owner ? owner->getComponent<Camera3D>() : nullptr;
    // The view target lies `distance` units along the forward (-Z) axis from the camera.
    if (camera3D)
        camera3D->setTargetPos(camera.getTranlation() - camera.getZAxis() * distance);
    else if (owner && !(mWarned & MISSING_CAMERA3D))
    {
        mWarned |= MISSING_CAMERA3D;
        detail::LogWarning("PlayerCameraControlCmp::Update", "the camera entity \"", owner->getName().c_str(),
                           "\" has no Camera3D; its view target is not written.");
    }
}

void PlayerCameraControlCmp::ReadInput(bool moving, float& horizontal, float& vertical)
{
    if (Input::getInstance().isController())
    {
        // The stick keeps only its larger axis: a horizontal of 0.6 and a vertical of -0.3 become
        // 0.6 and 0. A tie keeps the horizontal.
        horizontal = Input::getClampedAxisPerOne(2);
        vertical = Input::getClampedAxisPerOne(3);
        if (std::fabs(horizontal) >= std::fabs(vertical))
            vertical = 0.0f;
        else
            horizontal = 0.0f;
        // Switching to the controller releases the mouse once.
        if (is_mouse_set)
        {
            is_mouse_set = false;
            CaptureMouse(false);
        }
        return;
    }
    if (!is_mouse_set)
    {
        // The first mouse frame captures the mouse and lets OnMouseMotion store motion again.
        is_mouse_set = true;
        CaptureMouse(true);
    }
    horizontal = mouse_movement.x;
    // Negated, so mouse y and stick y turn the pitch in opposite senses.
    vertical = -mouse_movement.y;
    // While the character moves, only the larger mouse axis is kept, as with the stick.
    if (moving)
    {
        if (std::fabs(horizontal) >= std::fabs(vertical))
            vertical = 0.0f;
        else
            horizontal = 0.0f;
    }
    // Both axes follow the same rule, so a large vertical motion never lets the horizontal one through
    // unscaled (a sudden yaw).
    vertical = ShapeMouseInput(vertical);
    horizontal = ShapeMouseInput(horizontal);
    // Consumed, so a frame with no new motion reads zero.
    mouse_movement = glm::vec2(0.0f);
}

void PlayerCameraControlCmp::PlaceHorizontally(Transform3D& camera, const glm::vec3& character, float dist,
                                               float pitch) const
{
    // A reference into the camera's translation, so the writes below move the camera.
    glm::vec3& c = camera.getTranlation();
    glm::vec2 offset(character.x - c.x, character.z - c.z);
    const float s = offset.x * offset.x + offset.y * offset.y;
    // Already at exactly the horizontal distance: an offset of (3, 4) with dist 5 gives 25 == 25,
    // and the camera stays put.
    if (s == dist * dist)
        return;
    if (NearZero(offset))
    {
        // Straight above (or below) the character: the bearing comes from the camera's forward axis, or
        // from its up axis when it looks straight down, so the camera never takes a NaN position.
        const glm::vec3 z = camera.getZAxis();
        const glm::vec3 y = camera.getYAxis();
        offset = glm::vec2(-z.x, -z.z);
        if (NearZero(offset))
            offset = glm::vec2(y.x, y.z);
        if (NearZero(offset))
            offset = glm::vec2(0.0f, -1.0f);
    }
    offset = glm::normalize(offset);
    // The horizontal reach at this pitch: at 30 degrees and dist 3.7, k is about 3.2, so the
    // camera sits 3.2 units behind the character along the bearing.
    const float k = std::cos(pitch * DEG_TO_RAD) * dist;
    c.x = character.x - offset.x * k;
    // A provisional height; UpdatePitchAndHeight sets the final one.
    c.y = character.y;
    c.z = character.z - offset.y * k;
}

void PlayerCameraControlCmp::UpdateYaw(Transform3D& camera, const Entity& character, float horizontal,
                                       float dt)
{
    if (Input::CheckAction("center_camera"))
    {
        const glm::vec3 facing = character.getWorldTransform().getZAxis();
        const glm::vec2 to(facing.x, facing.z);
        // A character facing straight up or down has no direction to swing to.
        if (!NearZero(to))
        {
            is_center = true;
            // Stores the horizontal part of the character's Z axis as the bearing the swing turns
            // the camera toward.
            vector_center_to = glm::normalize(to);
        }
    }
    // Manual yaw orbits the point `distance` ahead and cancels any swing. At turning_power 100, dt
    // 0.02 and input 0.75 the turn is -1.5 degrees.
    if (std::fabs(horizontal) >= EPSILON)
    {
        const glm::vec3 aim = camera.getTranlation() - camera.getZAxis() * distance;
        Orbit(camera, aim, -(turning_power * dt * horizontal));
        is_center = false;
        return;
    }
    if (!is_center)
        return;
    const glm::vec3 position = character.getWorldTransform().getTranlation();
    // The horizontal direction from the camera to the character; directly overhead there is none,
    // and the swing waits.
    glm::vec2 n(position.x - camera.getTranlation().x, position.z - camera.getTranlation().z);
    if (NearZero(n))
        return;
    n = glm::normalize(n);
    const glm::vec2 c = vector_center_to;
    // The angle between c and n; atan2 keeps small angles exact where acos of a dot product near 1
    // would stall at about 0.02 degrees, so the swing reaches its end.
    float a = std::atan2(std::fabs(c.x * n.y - c.y * n.x), glm::dot(c, n)) * RAD_TO_DEG;
    // At most center_turn·dt degrees a frame: at center_turn 180 and dt 0.02, 3.6 degrees.
    a = std::min(a, center_turn * dt);
    // The sign comes from the 2D cross product of c and n, so the swing takes the shorter way
    // round.
    if (c.y * n.x > c.x * n.y)
        a = -a;
    Orbit(camera, position, a);
    // The swing ends once a frame's turn falls below EPSILON.
    if (std::fabs(a) < EPSILON)
        is_center = false;
}

void PlayerCameraControlCmp::FollowTarget(Transform3D& camera, const glm::vec3& character,
                                          const glm::vec3& velocity, float dt)
{
    const glm::vec3 z = camera.getZAxis();
    // The camera's horizontal forward. Looking straight down gives none, and the step is skipped.
    glm::vec2 f(-z.x, -z.z);
    if (NearZero(f))
        return;
    f = glm::normalize(f);
    glm::vec2 d(character.x - camera.getTranlation().x, character.z - camera.getTranlation().z);
    // Straight below the camera the character gives no bearing to turn to.
    if (NearZero(d))
        return;
    d = glm::normalize(d);
    // Compared below against both +follow_tolerance and -follow_tolerance, so the result is used
    // as a signed angle.
    const float a = Math::AngleBetweenNormVec(d, f);

    float s = 0.0f;
    float t = 0.0f;
    if (!(std::fabs(velocity.x) < EPSILON && std::fabs(velocity.z) < EPSILON))
    {
        s = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        // t is the angle between the motion and the view, folded into 0..90: running straight
        // toward or away from the camera gives near 0, running sideways gives near 90.
        t = std::fabs(Math::AngleBetweenNormVec(glm::vec2(velocity.x, velocity.z) / s, f));
        if (t > 90.0f)
            t = 180.0f - t;
    }
    // t·0.011111111 maps 0..90 onto 0..1. A speed of 5 at t 45 gives 5·0.5·2 = 5 degrees of slack,
    // so sideways running lets the character drift further off centre.
    const float tolerance = s * (t * 0.011111111f) * 2.0f;
    // follow_tolerance moves toward the new tolerance by at most dt·9.6 a frame (0.96 at dt 0.1),
    // so the slack changes smoothly.
    const float step = dt * 9.599999f;
    if (follow_tolerance < tolerance)
        follow_tolerance = std::min(follow_tolerance + step, tolerance);
    else
        follow_tolerance = std::max(follow_tolerance - step, tolerance);

    // Only the part beyond the tolerance turns the camera: a = 8 with tolerance 5 turns 3, and
    // anything within ±5 turns nothing.
    if (a > follow_tolerance)
        camera.Rotate(a - follow_tolerance, WORLD_UP);
    else if (a < -follow_tolerance)
        camera.Rotate(a + follow_tolerance, WORLD_UP);
}

void PlayerCameraControlCmp::UpdatePitchAndHeight(Transform3D& camera, const glm::vec3& character,
                                                  bool moving, float vertical, float dt)
{
    // Vertical input changes only the pitch, at 45 degrees a second per unit of input. Otherwise
    // the height sinks toward min_height while the character moves and rises back twice as fast
    // when it stands: with heights 1 and 1.5, 0.5 and 1 unit a second.
    if (vertical != 0.0f)
        angle += vertical * dt * 45.0f;
    else if (moving)
    {
        if (height > min_height)
            height -= (max_height - min_height) * dt;
        if (height < min_height)
            height = min_height;
    }
    else
    {
        if (height < max_height)
            height += (max_height - min_height) * dt * 2.0f;
        if (height > max_height)
            height = max_height;
    }
    // The pitch is clamped on every call, dt 0 included.
    if (angle < min_angle)
        angle = min_angle;
    else if (angle > max_angle)
        angle = max_angle;
    // For example, a distance of 3.7 at 30 degrees with a height of 1.5 puts the camera 1.85 + 1.5
    // = 3.35 above the character.
    camera.getTranlation().y = distance * std::sin(angle * DEG_TO_RAD) + character.y + height;
}

void PlayerCameraControlCmp::AimAtTarget(Transform3D& camera, const glm::vec3& character) const
{
    const glm::vec3 c = camera.getTranlation();
    const glm::vec2 d(character.x - c.x, character.z - c.z);
    const glm::vec3 f = -camera.getZAxis();
    // A character behind the camera leaves the pitch as it is.
    if (f.x * d.x + f.z * d.y < 0.0f)
        return;
    if (std::fabs(f.x) < EPSILON && std::fabs(f.z) < EPSILON)
        return;
    if (std::fabs(d.x) < EPSILON && std::fabs(d.y) < EPSILON)
        return;
    const glm::vec2 n = glm::normalize(glm::vec2(f.x, f.z));
    const float p = n.x * d.x + n.y * d.y;
    // The direction from the camera to the point vertical_height above the character, with its
    // horizontal part projected onto the camera's forward bearing, so only the pitch changes.
    const glm::vec3 u = glm::normalize(glm::vec3(n.x * p, character.y + vertical_height - c.y, n.y * p));
    const glm::vec3 x = camera.getXAxis();
    // Pitches about the camera's own X axis by the angle from the current forward to u.
    camera.Rotate(Math::AngleBetweenNormVec(u, f, x), x);
}

// ---------------------------------------------------------------------------------------------------
// Obstruction handling

bool PlayerCameraControlCmp::IsLineOfSightClear(const glm::vec3& from, const glm::vec3& to,
                                                const std::shared_ptr<Entity>& character)
{
    // Without a collision system every line counts as clear.
    if (!ISingleton<CollisionSystem>::hasInstance())
        return true;
    const RayCastResult result =
        ISingleton<CollisionSystem>::getInstance().CastInstantRay(Ray(from, to - from), FLT_MAX);
    const RayCastResult::EntityVector& entities = result.getHittedEnts();
    const RayHitDataVector& hits = result.getHitData();
    std::string characterGroup;
    // With no collider on the character the group stays empty, and only the fixed see-through
    // groups pass.
    if (character)
        if (std::shared_ptr<CollisionCmp> collider = Collider(*character))
            characterGroup = collider->getCollGroup();
    const float reach = glm::length(to - from);

    // First phase: up to the first see-through hit, a solid hit blocks and ghosts are passed.
    std::size_t i = 0;
    for (; i < entities.size(); ++i)
    {
        std::shared_ptr<CollisionCmp> collider = entities[i] ? Collider(*entities[i]) : nullptr;
        // A hit entity without a collider counts as solid.
        if (!collider)
            return false;
        if (IsSeeThrough(collider->getCollGroup(), characterGroup))
            break;
        if (!collider->isGhost())
            return false;
    }
    // A ray that meets no see-through hit (no hits at all, or only ghosts) counts as blocked.
    if (i == entities.size())
        return false;
    // Second phase: anything beyond the character's point no longer matters.
    for (; i < entities.size() && i < hits.size(); ++i)
    {
        // The first hit farther away than the target point ends the scan as clear.
        if (hits[i].distance > reach)
            return true;
        std::shared_ptr<CollisionCmp> collider = entities[i] ? Collider(*entities[i]) : nullptr;
        if (!collider || collider->isGhost())
            continue;
        if (!IsSeeThrough(collider->getCollGroup(), characterGroup))
            return false;
    }
    return true;
}

bool PlayerCameraControlCmp::TestSight(const Transform3D& camera, Entity& character)
{
    // Assumes a collider; UpdateDistance checks for one before any call.
    std::shared_ptr<CollisionCmp> collider = Collider(character);
    glm::vec3& translation = character.getTransform().getTranlation();
    const glm::vec3 saved = translation;
    // The character is lifted by `height` and its bounding volume refreshed, so the ray aims at
    // the raised point and meets the collider there.
    translation.y += height;
    collider->UpdateBoundingVolume();
    const glm::vec3 raised = character.getWorldTransform().getTranlation();
    const bool clear = IsLineOfSightClear(camera.getTranlation(), raised, character.shared_from_this());
    // Only the translation is put back; the bounding volume stays raised until UpdateDistance
    // refreshes it at its end.
    character.getTransform().getTranlation() = saved;
    return clear;
}

void PlayerCameraControlCmp::Replace(Transform3D& camera, const glm::vec3& character)
{
    // Called with dt 0 and no input, so only the height clamp, the pitch clamp and the camera's
    // height apply.
    PlaceHorizontally(camera, character, distance, angle);
    // No time passes: only the clamps of the height and the pitch and the camera's height apply.
    std::shared_ptr<Entity> followed = target.lock();
    std::shared_ptr<RigidBodyCmp> body = followed ? followed->getComponent<RigidBodyCmp>() : nullptr;
    const glm::vec3 velocity = body ? body->getVelocity() : glm::vec3(0.0f);
    const bool moving = !(NearZero(velocity.x) && NearZero(velocity.y) && NearZero(velocity.z));
    UpdatePitchAndHeight(camera, character, moving, 0.0f, 0.0f);
}

void PlayerCameraControlCmp::UpdateDistance(Transform3D& camera, Entity& character, float dt)
{
    std::shared_ptr<CollisionCmp> collider = Collider(character);
    if (!collider)
        return;
    const glm::vec3 saved = character.getTransform().getTranlation();
    const glm::vec3 position = character.getWorldTransform().getTranlation();

    if (TestSight(camera, character))
    {
        // A clear view keeps this distance as the fallback and grows it by dist_rate_of_change·dt
        // up to max_dist_to_cam: 2.0 + 1.0·0.5 = 2.5.
        last_valid_distance = distance;
        distance = std::min(distance + dist_rate_of_change * dt, max_dist_to_cam);
    }
    else
    {
        // When blocked, the last clear distance is tried first.
        distance = last_valid_distance;
        Replace(camera, position);
        if (TestSight(camera, character))
            AimAtTarget(camera, position);
        else
        {
            // A bisection: the step starts at half the distance and halves until it is 0.01 or
            // less, moving outward after a clear test and inward after a blocked one. From 3.2 it
            // tries 1.6; if that is clear, 2.4; if that is blocked, 2.0.
            float step = distance * 0.5f;
            // If no test is clear, the camera falls back to min_dist_to_cam.
            last_valid_distance = min_dist_to_cam;
            bool outward = false;
            while (step > 0.01f)
            {
                distance = outward ? distance + step : distance - step;
                Replace(camera, position);
                const bool clear = TestSight(camera, character);
                if (clear)
                    last_valid_distance = distance;
                outward = clear;
                step *= 0.5f;
            }
            distance = last_valid_distance;
            // The result never goes below min_dist_to_cam.
            if (distance < min_dist_to_cam)
                distance = last_valid_distance = min_dist_to_cam;
            Replace(camera, position);
            AimAtTarget(camera, position);
        }
    }
    // Puts back the translation and the bounding volume that TestSight raised.
    character.getTransform().getTranlation() = saved;
    collider->UpdateBoundingVolume();
}
