#pragma once
// The camera events the characters answer: the hand-over of the camera to the player and the notice
// that the view jumped. Sent by the camera and cutscene controllers with Messaging::trigger_event.

#include <memory>

#include "core/Event.h"

class Entity;

// Hands the camera to the player. An empty or expired camera means the player loses the camera (a
// cutscene starts). The character that takes it answers with setPlayer.
class CameraPlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CameraPlayerEvent(std::weak_ptr<Entity> camera) : mCamera(std::move(camera)) {}

    std::weak_ptr<Entity> getCamera() const { return mCamera; }
    void setPlayer(const std::shared_ptr<Entity>& player) { mPlayer = player; }
    // The character that took the camera, or empty.
    std::shared_ptr<Entity> getPlayer() const { return mPlayer.lock(); }

private:
    std::weak_ptr<Entity> mCamera;
    std::weak_ptr<Entity> mPlayer;
};

// The view jumped (a cutscene handed back, or a camera was placed at once).
class CameraSnapsEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};
