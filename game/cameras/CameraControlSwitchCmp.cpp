/*
 * Chooses which camera controller runs. Load reads camera_type. LogicInit places the camera near
 * its Camera3D target, then broadcasts CameraEvent FPSCamera followed by the chosen type.
 * OnKeyDown rebroadcasts whenever one of four named actions fires. camera_type is the only state,
 * and every path keeps it below CAMERA_TYPE_COUNT before an event is sent from it.
 */
#include "cameras/CameraControlSwitchCmp.h"

#include "cameras/CameraEvents.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "gfx/Camera3D.h"
#include "platform/InputEvents.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

GAME_CLASS_TYPE(CameraControlSwitchCmp, Component);
GAME_CREATOR(CameraControlSwitchCmp);

namespace
{
// Bounds camera_type and sizes the ACTIONS table in OnKeyDown.
constexpr std::uint32_t CAMERA_TYPE_COUNT = 4;

void TriggerCameraEvent(std::uint32_t type)
{
    // The cast is unchecked; every caller passes a value below CAMERA_TYPE_COUNT.
    Messaging::trigger_event(CameraEvent(static_cast<CameraType::CameraType>(type)));
}
} // namespace

void CameraControlSwitchCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        if (!value.isNull())
            detail::LogWarning("CameraControlSwitchCmp::Load",
                               "the document must be an object; it is ignored.");
        return;
    }
    const Json::Value& type = value["camera_type"];
    // A missing or null "camera_type" keeps the current value, 0 unless set otherwise.
    if (type.isNull())
        return;
    if (type.isUInt())
        camera_type = type.asUInt();
    else if (type.isInt())
        camera_type = CAMERA_TYPE_COUNT; // a negative number read as unsigned lies past the last type
    else
    {
        detail::LogWarning("CameraControlSwitchCmp::Load",
                           "\"camera_type\" must be an unsigned integer; it is ignored.");
        return;
    }
    // Both out-of-range unsigned values and negatives end up here; for example 9 and -1 both
    // become BackCamera.
    if (camera_type >= CAMERA_TYPE_COUNT)
        camera_type = CameraType::BackCamera;
}

Json::Value CameraControlSwitchCmp::Save()
{
    return Json::Value();
}

void CameraControlSwitchCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &CameraControlSwitchCmp::OnKeyDown);
}

void CameraControlSwitchCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    if (std::shared_ptr<Camera3D> camera = owner->getComponent<Camera3D>())
    {
        Transform3D& transform = owner->getTransform();
        // With target (0, 0, 0) and an identity orientation, whose Z axis is (0, 0, 1), the camera
        // goes to (0, 0, 1).
        transform.getTranlation() = camera->getTargetPos() + transform.getZAxis();
    }
    else
        detail::LogWarning("CameraControlSwitchCmp::LogicInit", "the entity \"", owner->getName().c_str(),
                           "\" has no Camera3D; the camera is not placed.");
    // Guards values that did not pass through Load; here an out-of-range type falls back to
    // ArcBallCamera, not to Load's BackCamera.
    if (camera_type >= CAMERA_TYPE_COUNT)
        camera_type = CameraType::ArcBallCamera;
    // When camera_type is itself FPSCamera, that event goes out twice, once from each call.
    TriggerCameraEvent(CameraType::FPSCamera);
    TriggerCameraEvent(camera_type);
}

void CameraControlSwitchCmp::OnKeyDown(const ApplicationKeyDownEvent& event)
{
    static const char* const ACTIONS[CAMERA_TYPE_COUNT] = {"ArcBallCamera", "FPSCamera", "BackCamera",
                                                           "ScriptedCamera"};
    // Actions are tested in index order and the first match wins, so a key bound to two actions
    // selects the lower type. The array index is the CameraType that gets sent.
    for (std::uint32_t type = 0; type < CAMERA_TYPE_COUNT; ++type)
        if (event.isAction(ACTIONS[type]))
        {
            camera_type = type;
            TriggerCameraEvent(camera_type);
            return;
        }
}
