/*
 * A free-fly camera. OnCameraEvent switches it between suspended and resumed and sets the mouse
 * grab to match. OnMouseMotion turns the owner's transform while resumed. Update moves it with
 * four input actions and points its Camera3D LOOK_AHEAD units along its forward axis (-Z).
 * mGrabPending carries a fresh grab request from the camera event to the first update after
 * resuming.
 */
#include "cameras/FPSCameraControlCmp.h"

#include "cameras/CameraEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/Camera3D.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

GAME_CLASS_TYPE(FPSCameraControlCmp, CameraControlCmp);
GAME_CREATOR(FPSCameraControlCmp);

PROPERTIES_BEGIN(FPSCameraControlCmp)
GUARDED_PROPERTY("mouse_sensibility", mouse_sensibility);
GUARDED_PROPERTY("camera_speed", camera_speed);
PROPERTIES_END

namespace
{
constexpr const char* LOAD_PLACE = "FPSCameraControlCmp::Load";
constexpr float LOOK_AHEAD = 10.0f;
} // namespace

void FPSCameraControlCmp::Load(const Json::Value& value)
{
    // A value that is not a document leaves every field as it is.
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "mouse_sensibility", mouse_sensibility, LOAD_PLACE);
    JsonMembers::Read(value, "camera_speed", camera_speed, LOAD_PLACE);
}

void FPSCameraControlCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &FPSCameraControlCmp::OnMouseMotion);
        handler.register_global_handler(this, &FPSCameraControlCmp::OnCameraEvent);
    }
}

void FPSCameraControlCmp::OnCameraEvent(const CameraEvent& event)
{
    // Every type except FPSCamera suspends this camera.
    suspended = event.getType() != CameraType::FPSCamera;
    // The grab is asked for again at the next Update, because handlers that run after this one can
    // release the mouse.
    mGrabPending = !suspended;
    Input::setWindowGrabed(!suspended);
    Input::setMouseRelative(!suspended);
}

void FPSCameraControlCmp::OnMouseMotion(const ApplicationMouseMotionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (suspended || !owner)
        return;
    const glm::vec2& m = event.getMovement();
    Transform3D& camera = owner->getTransform();
    // Vertical motion turns about the camera's X axis and horizontal motion about the Y axis, both
    // scaled by mouse_sensibility: a motion of 4 at sensitivity 0.5 turns by 2.
    camera.RotateX(m.y * mouse_sensibility);
    camera.Rotate(-(m.x * mouse_sensibility), glm::vec3(0.0f, 1.0f, 0.0f));
}

void FPSCameraControlCmp::Update(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (suspended || !owner)
        return;
    if (mGrabPending)
    {
        mGrabPending = false;
        Input::setWindowGrabed(true);
        Input::setMouseRelative(true);
    }
    Transform3D& camera = owner->getTransform();
    // The distance covered this frame: at camera_speed 10 and dt 0.016 the step is 0.16 units.
    // Forward is -Z, so "ADVANCE" subtracts the Z axis.
    const float step = camera_speed * dt;
    if (Input::CheckAction("ADVANCE"))
        camera.getTranlation() -= camera.getZAxis() * step;
    if (Input::CheckAction("BACK"))
        camera.getTranlation() += camera.getZAxis() * step;
    if (Input::CheckAction("RIGHT"))
        camera.getTranlation() += camera.getXAxis() * step;
    if (Input::CheckAction("LEFT"))
        camera.getTranlation() -= camera.getXAxis() * step;
    if (std::shared_ptr<Camera3D> camera3D = owner->getComponent<Camera3D>())
        camera3D->setTargetPos(camera.getTranlation() - camera.getZAxis() * LOOK_AHEAD);
}
