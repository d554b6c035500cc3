#pragma once
// Events of the camera hand-over: only the game builds, sends and handles them, between its camera
// controllers (arc-ball, free, player, scripted) and its cut-scenes.

#include <functional>
#include <memory>

#include "core/Event.h"

class Entity;

namespace CameraType
{
// The game's camera controllers.
enum CameraType : int
{
    ArcBallCamera = 0,
    FPSCamera = 1,
    BackCamera = 2,
    ScriptedCamera = 3
};
} // namespace CameraType

// Switch to the controller of this type.
class CameraEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CameraEvent(const CameraType::CameraType& type) : mType(type) {}
    CameraEvent(const CameraEvent&) = default;
    CameraEvent& operator=(const CameraEvent&) = default;
    ~CameraEvent() override;

    const CameraType::CameraType& getType() const { return mType; }

private:
    CameraType::CameraType mType;
};

// Hands the player-following camera its camera entity; a handler answers with the player through
// setPlayer, which writes into the sender's own player slot. The event holds only weak references.
class CameraPlayerEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    CameraPlayerEvent(std::weak_ptr<Entity>& playerSlot, std::shared_ptr<Entity> camera)
        : mPlayerSlot(playerSlot), mCamera(camera)
    {
    }
    // Refers to the same sender slot.
    CameraPlayerEvent(const CameraPlayerEvent&) = default;
    // Writes the other event's slot content into this event's slot and copies the camera reference.
    CameraPlayerEvent& operator=(const CameraPlayerEvent& other)
    {
        mPlayerSlot.get() = other.mPlayerSlot.get();
        mCamera = other.mCamera;
        return *this;
    }
    ~CameraPlayerEvent() override;

    // Stores a weak reference to the player into the sender's slot.
    void setPlayer(std::shared_ptr<Entity> player) const { mPlayerSlot.get() = player; }
    std::weak_ptr<Entity> getCamera() const { return mCamera; }

private:
    std::reference_wrapper<std::weak_ptr<Entity>> mPlayerSlot;
    std::weak_ptr<Entity> mCamera;
};

// Save the camera state (SAVE) or restore the saved one (RESTORE).
class CameraStoreEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    enum Storage : int
    {
        SAVE = 0,
        RESTORE = 1
    };

    explicit CameraStoreEvent(Storage storage) : mbSave(storage == SAVE) {}
    CameraStoreEvent(const CameraStoreEvent&) = default;
    CameraStoreEvent& operator=(const CameraStoreEvent&) = default;
    ~CameraStoreEvent() override;

    bool ShouldSave() const { return mbSave; }
    bool ShouldRestore() const { return !mbSave; }

private:
    bool mbSave;
};

// The camera snaps to its destination instead of moving there.
class CameraSnapsEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    CameraSnapsEvent() = default;
    CameraSnapsEvent(const CameraSnapsEvent&) = default;
    CameraSnapsEvent& operator=(const CameraSnapsEvent&) = default;
    ~CameraSnapsEvent() override;
};

// A cut-scene starts (true) or ends (false).
class CutSceneEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CutSceneEvent(bool start) : mbStart(start) {}
    CutSceneEvent(const CutSceneEvent&) = default;
    CutSceneEvent& operator=(const CutSceneEvent&) = default;
    ~CutSceneEvent() override;

    bool IsStartCutScene() const { return mbStart; }
    bool IsEndCutScene() const { return !mbStart; }

private:
    bool mbStart;
};
