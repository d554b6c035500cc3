#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// CameraControlCmp: the base of every camera controller on a level's camera entity (the entity that
// carries the Camera3D). A controller drives the camera while its component is active: it moves the
// owner's transform and the Camera3D's target position in its per-frame Update. Control passes between
// the controllers by the global CameraEvent, to which every controller reacts (CameraControlSwitchCmp
// sends it at level start and on the camera keys). By itself it drives nothing. Its own logic type is
// the camera bucket (3), which keeps running while the game is paused; a controller may pass another.
// Main thread only.
class CameraControlCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CameraControlCmp() : GameLogicCmp(Cameras) {}
    CameraControlCmp(const CameraControlCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CameraControlCmp"; }

protected:
    explicit CameraControlCmp(LogicType type) : GameLogicCmp(type) {}
};
