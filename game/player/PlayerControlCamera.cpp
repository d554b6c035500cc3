// PlayerControlCmp: the camera snapshot and the passing of control between the characters.

#include "player/PlayerControlCmp.h"

#include "cameras/CameraEvents.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "cameras/ScriptableCameraControl.h"
#include "core/Messaging.h"
#include "framework/PlayerEvents.h"
#include "player/PlayerLightCmp.h"
#include "world/Entity.h"

namespace
{
// The camera types of the snapshot.
constexpr int PLAYER_CAMERA = 0;
// These are the values of mCameraType and must match those in PlayerControlCheckpoint.cpp, which
// writes mCameraType + 1 into the record and reads it back.
constexpr int SCRIPTED_CAMERA = 1;
} // namespace

void PlayerControlCmp::StoreCamera()
{
    std::shared_ptr<Entity> camera = mCamera.lock();
    if (!camera)
        return;
    // An active scripted camera wins over the player camera. If neither is active, nothing is
    // stored, and mbCameraStored and the old snapshot stay as they were.
    std::shared_ptr<ScriptableCameraControl> scripted = camera->getComponent<ScriptableCameraControl>();
    if (scripted && scripted->isActive())
    {
        mCameraType = SCRIPTED_CAMERA;
        mbCameraStored = true;
        scripted->StoreState(mScriptedCameraSnapshot);
        return;
    }
    std::shared_ptr<PlayerCameraControlCmp> playerCamera = camera->getComponent<PlayerCameraControlCmp>();
    if (!playerCamera || !playerCamera->isActive())
        return;
    mCameraType = PLAYER_CAMERA;
    mbCameraStored = true;
    playerCamera->StoreState(mPlayerCameraSnapshot);
}

void PlayerControlCmp::RestoreCamera()
{
    std::shared_ptr<Entity> camera = mCamera.lock();
    if (!camera || !mbCameraStored)
        return;
    // The snapshot is used up here. Because the flag is cleared before the restore, a second
    // RestoreCamera with no StoreCamera in between does nothing.
    mbCameraStored = false;
    if (mCameraType == SCRIPTED_CAMERA)
    {
        if (std::shared_ptr<ScriptableCameraControl> scripted =
                camera->getComponent<ScriptableCameraControl>())
        {
            scripted->RestoreState(mScriptedCameraSnapshot);
            // A zero-length Update runs the camera's update on the restored state without
            // advancing time.
            scripted->Update(0.0f);
        }
        return;
    }
    // Any other type, such as NO_CAMERA set by a checkpoint load, restores nothing, even though
    // the flag is already cleared.
    if (mCameraType != PLAYER_CAMERA)
        return;
    if (std::shared_ptr<PlayerCameraControlCmp> playerCamera = camera->getComponent<PlayerCameraControlCmp>())
    {
        playerCamera->RestoreState(mPlayerCameraSnapshot);
        playerCamera->Update(0.0f);
    }
}

void PlayerControlCmp::OnCameraStore(const CameraStoreEvent& event)
{
    if (event.ShouldSave())
        StoreCamera();
    else
        RestoreCamera();
}

void PlayerControlCmp::OnLifeTransfer(const LifeTransferEvent& event)
{
    std::shared_ptr<Entity> from = event.getFrom();
    std::shared_ptr<Entity> to = event.getTo();
    std::shared_ptr<Entity> root = Root();
    // Only transfers that involve this character's root matter; transfers between other entities
    // are ignored.
    if (!from || !to || !root || (root != from && root != to))
        return;
    // The active side is the one giving up control, so it saves its camera and goes inactive. The
    // other side becomes active, records the giver as its partner when the event's flag is set,
    // and queues a RestoreCameraEvent. This makes the camera restore run later rather than inside
    // this handler.
    if (isActive())
    {
        StoreCamera();
        setActive(false);
        mbControlActive = false;
        return;
    }
    setActive(true);
    mbControlActive = true;
    if (event.getFlag())
        mPartner = from;
    Messaging::push_event(Memory::MakeSharedSized<RestoreCameraEvent>());
}

void PlayerControlCmp::OnRestoreCamera(const RestoreCameraEvent&)
{
    // Every character receives this event, but only the one in control moves to the back camera
    // and restores its snapshot.
    if (!isActive())
        return;
    Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
    RestoreCamera();
}

void PlayerControlCmp::OnRestoreControl(const RestoreControlEvent& event)
{
    std::shared_ptr<Entity> root = Root();
    std::shared_ptr<Entity> to = event.getTo();
    if (!root || !to)
        return;
    std::shared_ptr<PlayerLightCmp> light = root->getComponent<PlayerLightCmp>();
    // When this character is not the target, only the sender that currently holds control gives it
    // up, and its light goes off with it.
    if (root != to)
    {
        if (root != event.getFrom() || !mbControlActive)
            return;
        mbControlActive = false;
        setActive(false);
        if (light)
            light->setActive(false);
        return;
    }
    if (!mbControlActive)
    {
        mbControlActive = true;
        setActive(true);
        if (light)
            light->setActive(true);
        Messaging::push_event(Memory::MakeSharedSized<RestoreCameraEvent>());
        return;
    }
    // In control already; a record read before this one may have handed the camera to the other character
    // while that one still had control from the level's start. An inactive player camera means another
    // camera drives the view, which is left alone.
    std::shared_ptr<Entity> camera = mCamera.lock();
    std::shared_ptr<PlayerCameraControlCmp> playerCamera =
        camera ? camera->getComponent<PlayerCameraControlCmp>() : nullptr;
    // When there is a player camera, followed is true if that camera is inactive or already
    // targets root. When there is a camera without that component, followed is true. When there is
    // no camera, followed is false, so a restore is queued.
    const bool followed =
        playerCamera ? !playerCamera->isActive() || playerCamera->getTarget() == root : camera != nullptr;
    if (!followed)
        Messaging::push_event(Memory::MakeSharedSized<RestoreCameraEvent>());
}
