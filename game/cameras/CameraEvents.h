#pragma once
// The camera events the characters answer: the hand-over of the camera to the player and the notice
// that the view jumped. Sent by the camera and cutscene controllers with Messaging::trigger_event.

#include <memory>

#include "core/Event.h"

class Entity;

// Hands the camera to the player. An empty or expired camera means the player loses the camera (a
// cutscene starts). The sender passes its player slot; the character that takes the camera writes its
// root into it with setPlayer (a slot nobody answers stays as it was). The slot must outlive delivery.
class CameraPlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    CameraPlayerEvent(std::weak_ptr<Entity>& playerSlot, const std::shared_ptr<Entity>& camera)
        : mPlayerSlot(playerSlot), mCamera(camera)
    {
    }

    std::weak_ptr<Entity> getCamera() const { return mCamera; }
    void setPlayer(const std::shared_ptr<Entity>& player) const { mPlayerSlot = player; }

private:
    std::weak_ptr<Entity>& mPlayerSlot;
    std::weak_ptr<Entity> mCamera;
};

// The view jumped (a cutscene handed back, or a camera was placed at once).
class CameraSnapsEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
