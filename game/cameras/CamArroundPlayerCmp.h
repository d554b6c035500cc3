#pragma once

#include <memory>

#include "cameras/PlayerCameraControlCmp.h"

class KeyDownEvent;

// CamArroundPlayerCmp: while active, keeps turning its camera about the point `distance` ahead of it, at
// -`turning_power` / 2 degrees a second about world up (45 with the defaults), keeping its distance and
// height; the 7 key (while the game takes input) switches it on and off. It ignores the camera hand-over
// and starts as its "Component" "active" says. It reuses the player camera's yaw step and nothing else;
// the object tagged "Feet" in its space is the character that step looks at (a space without one skips
// the turning, warned once). Same document and properties as PlayerCameraControlCmp. Main thread only.
class CamArroundPlayerCmp : public PlayerCameraControlCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CamArroundPlayerCmp() = default;
    CamArroundPlayerCmp(const CamArroundPlayerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CamArroundPlayerCmp"; }

    void InternalInit() override;
    void LogicInit() override {}
    void Update(float dt) override;

    void OnKeyDown(const KeyDownEvent& event);

private:
    bool mWarnedNoFeet = false;
};
