#pragma once

#include <memory>

#include <json/value.h>

#include "cameras/CameraControlCmp.h"
#include "core/Property.h"

class ApplicationKeyDownEvent;
class ApplicationKeyUpEvent;
class ApplicationMouseMotionEvent;
class CameraEvent;

// CameraArcBallControllerCmp: a developer's camera that orbits its Camera3D's target point. CameraEvent 0
// selects it (any other type deselects and stops it); while selected it runs only as long as the mouse
// action "right" is held: mouse motion turns it about the target at `distance_to_target`, and "ADVANCE",
// "BACK", "RIGHT", "LEFT" move camera and target together at `speed` units a second (times
// `speed_multiplayer` with the left Shift held). Camera bucket, so it works while paused; it never touches
// the player. Document: "Component", "senstivity", "speed", "distance_to_target"; properties the same and
// "speed_multiplayer". Main thread only.
class CameraArcBallControllerCmp : public CameraControlCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    CameraArcBallControllerCmp() = default;
    CameraArcBallControllerCmp(const CameraArcBallControllerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CameraArcBallControllerCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnCameraEvent(const CameraEvent& event);
    void OnKeyDown(const ApplicationKeyDownEvent& event);
    void OnKeyUp(const ApplicationKeyUpEvent& event);
    void OnMouseMotion(const ApplicationMouseMotionEvent& event);

    bool isSelected() const { return selected; }

private:
    float senstivity = 1.0f;
    float speed = 10.0f;
    float speed_multiplayer = 4.0f;
    float distance_to_target = 10.0f;
    bool selected = true;
};
