/*
 * Keeps a camera turning about the player. InternalInit subscribes OnKeyDown, which flips the
 * component's active flag when key 55 is pressed. Each Update looks up the space's "Feet" object
 * and hands the owner's transform and that object to the inherited yaw step, with half the frame
 * time.
 */
#include "cameras/CamArroundPlayerCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "platform/InputEvents.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CamArroundPlayerCmp, PlayerCameraControlCmp);
GAME_CREATOR(CamArroundPlayerCmp);

namespace
{
constexpr int TOGGLE_KEY = 55; // '7'
} // namespace

void CamArroundPlayerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &CamArroundPlayerCmp::OnKeyDown);
}

void CamArroundPlayerCmp::OnKeyDown(const KeyDownEvent& event)
{
    if (event.getKey() == TOGGLE_KEY)
        setActive(!isActive());
}

void CamArroundPlayerCmp::Update(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Entity> feet = space ? space->getObjectByTag("Feet") : nullptr;
    if (!feet)
    {
        // mWarnedNoFeet is only ever set, never cleared, so the warning appears once per
        // component; Update still returns early on every frame while Feet is absent.
        if (!mWarnedNoFeet)
        {
            mWarnedNoFeet = true;
            detail::LogWarning("CamArroundPlayerCmp::Update",
                               "no object tagged \"Feet\" in the camera's space; ",
                               "the camera does not turn.");
        }
        return;
    }
    // owner cannot be null here, because a null owner gives a null space, hence a null feet, and
    // that case returned above.
    UpdateYaw(owner->getTransform(), *feet, 1.0f, dt * 0.5f);
}
