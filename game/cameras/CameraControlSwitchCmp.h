#pragma once

#include <cstdint>
#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

class ApplicationKeyDownEvent;

// CameraControlSwitchCmp: chooses the camera controller of a level's camera entity (beside its Camera3D
// and its controllers). In LogicInit, once the level has loaded, it puts the owner one unit from the
// Camera3D's target along the owner's Z axis, then triggers CameraEvent 1 (every controller in a defined
// state) and CameraEvent `camera_type` (the chosen controller takes over). While the level runs, the
// actions "ArcBallCamera", "FPSCamera", "BackCamera" and "ScriptedCamera" (tested in this order on every
// key press, also while input is off) switch to camera type 0 to 3. Document: "camera_type" (an unsigned
// integer; 4 or more becomes 2, the player camera). No per-frame update. Main thread only.
class CameraControlSwitchCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CameraControlSwitchCmp() = default;
    CameraControlSwitchCmp(const CameraControlSwitchCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CameraControlSwitchCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value& value) override;
    // Nothing is saved: an empty value.
    Json::Value Save() override;

    std::uint32_t getCameraType() const { return camera_type; }

    void OnKeyDown(const ApplicationKeyDownEvent& event);

private:
    std::uint32_t camera_type = 0;
};
