#pragma once

#include <memory>

#include <json/value.h>

#include "cameras/CameraControlCmp.h"
#include "core/Property.h"

class ApplicationMouseMotionEvent;
class CameraEvent;

// FPSCameraControlCmp: a developer's free-fly camera. CameraEvent 1 resumes it and grabs the mouse; any
// other type suspends it and frees the mouse. While resumed, mouse motion turns it and "ADVANCE", "BACK",
// "RIGHT", "LEFT" fly it along its own axes at `camera_speed` units a second; its Camera3D looks 10 units
// ahead. It stays active throughout (camera bucket) and never touches the player. Components react in
// the order of their class names, so the player and scripted cameras release the mouse after this one
// grabbed it on CameraEvent 1; the first update after resuming grabs it again. Document: "Component",
// "mouse_sensibility", "camera_speed"; properties the same two. Main thread only.
class FPSCameraControlCmp : public CameraControlCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    FPSCameraControlCmp() = default;
    FPSCameraControlCmp(const FPSCameraControlCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FPSCameraControlCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnCameraEvent(const CameraEvent& event);
    void OnMouseMotion(const ApplicationMouseMotionEvent& event);

    bool isSuspended() const { return suspended; }

private:
    float mouse_sensibility = 1.0f;
    float camera_speed = 10.0f;
    bool suspended = true;
    // The mouse is to be grabbed again at the next update (set on resuming).
    bool mGrabPending = false;
};
