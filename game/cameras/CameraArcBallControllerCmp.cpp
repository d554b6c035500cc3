/*
 * Arc-ball camera controller. InternalInit subscribes four global handlers and starts the
 * component inactive. OnCameraEvent sets `selected`, and the right mouse action switches the
 * component on and off. OnMouseMotion orbits the camera about the Camera3D's target, and Update
 * pans camera and target with the movement actions. The two share the owner's transform: the
 * motion handler derives the position from the target, and Update derives the target from the
 * position. Both use the same Z axis and distance, so the camera and target stay
 * `distance_to_target` apart.
 */
#include "cameras/CameraArcBallControllerCmp.h"

#include <SDL_keycode.h>

#include "cameras/CameraEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/Camera3D.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

GAME_CLASS_TYPE(CameraArcBallControllerCmp, CameraControlCmp);
GAME_CREATOR(CameraArcBallControllerCmp);

PROPERTIES_BEGIN(CameraArcBallControllerCmp)
GUARDED_PROPERTY("senstivity", senstivity);
GUARDED_PROPERTY("speed", speed);
GUARDED_PROPERTY("speed_multiplayer", speed_multiplayer);
GUARDED_PROPERTY("distance_to_target", distance_to_target);
PROPERTIES_END

namespace
{
constexpr const char* LOAD_PLACE = "CameraArcBallControllerCmp::Load";
} // namespace

void CameraArcBallControllerCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    Component::Load(value["Component"]);
    // Only three fields are read; speed_multiplayer keeps its default or its property value.
    JsonMembers::Read(value, "senstivity", senstivity, LOAD_PLACE);
    JsonMembers::Read(value, "speed", speed, LOAD_PLACE);
    JsonMembers::Read(value, "distance_to_target", distance_to_target, LOAD_PLACE);
}

void CameraArcBallControllerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &CameraArcBallControllerCmp::OnMouseMotion);
        handler.register_global_handler(this, &CameraArcBallControllerCmp::OnKeyDown);
        handler.register_global_handler(this, &CameraArcBallControllerCmp::OnKeyUp);
        handler.register_global_handler(this, &CameraArcBallControllerCmp::OnCameraEvent);
    }
    // Starts inactive whatever the "Component" document said; only a right mouse press while
    // selected turns it on.
    setActive(false);
}

void CameraArcBallControllerCmp::OnCameraEvent(const CameraEvent& event)
{
    // Selecting does not activate; the right mouse action must still be pressed afterwards.
    selected = event.getType() == CameraType::ArcBallCamera;
    if (!selected)
        setActive(false);
}

void CameraArcBallControllerCmp::OnKeyDown(const ApplicationKeyDownEvent& event)
{
    if (selected && event.isMouse() && event.isAction("right"))
        setActive(true);
}

void CameraArcBallControllerCmp::OnKeyUp(const ApplicationKeyUpEvent& event)
{
    // Unlike OnKeyDown, the release does not check `selected`.
    if (event.isMouse() && event.isAction("right"))
        setActive(false);
}

void CameraArcBallControllerCmp::OnMouseMotion(const ApplicationMouseMotionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!isActive() || !owner)
        return;
    std::shared_ptr<Camera3D> camera3D = owner->getComponent<Camera3D>();
    if (!camera3D)
        return;
    const glm::vec2& m = event.getMovement();
    Transform3D& camera = owner->getTransform();
    // Pitches about the camera's own X axis first, then yaws about world up, with positive m.x
    // giving a negative angle. Example: senstivity 1 and movement (4, 2) pitch by 2 degrees and
    // yaw by -4.
    camera.RotateX(m.y * senstivity);
    camera.Rotate(-(m.x * senstivity), glm::vec3(0.0f, 1.0f, 0.0f));
    // Puts the camera distance_to_target along its new Z axis from the target. With d = 10 and Z =
    // (0, 0, 1) it sits at target + (0, 0, 10).
    camera.getTranlation() = camera3D->getTargetPos() + camera.getZAxis() * distance_to_target;
}

void CameraArcBallControllerCmp::Update(float dt)
{
    // Deselection is enforced every frame as well as in OnCameraEvent.
    if (!selected)
    {
        setActive(false);
        return;
    }
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Transform3D& camera = owner->getTransform();
    glm::vec3 direction(0.0f);
    // ADVANCE assigns rather than adds, but direction is still zero at that point, so the result
    // is the same. Opposite actions cancel each other. The sum is not normalised, so ADVANCE with
    // RIGHT moves about 1.41 times as far.
    if (Input::CheckAction("ADVANCE"))
        direction = -camera.getZAxis();
    if (Input::CheckAction("BACK"))
        direction += camera.getZAxis();
    if (Input::CheckAction("RIGHT"))
        direction += camera.getXAxis();
    if (Input::CheckAction("LEFT"))
        direction -= camera.getXAxis();
    // Example: speed 10 and dt 0.016 give 0.16 units; with left Shift held and a multiplier of 4,
    // 0.64.
    float step = speed * dt;
    if (Input::isKeyPressed(SDLK_LSHIFT))
        step *= speed_multiplayer;
    camera.getTranlation() += direction * step;
    // The target is recomputed from the moved position, so the orbit centre used by OnMouseMotion
    // follows the pan.
    if (std::shared_ptr<Camera3D> camera3D = owner->getComponent<Camera3D>())
        camera3D->setTargetPos(camera.getTranlation() - camera.getZAxis() * distance_to_target);
}
