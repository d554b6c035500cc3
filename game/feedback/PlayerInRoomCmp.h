#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"

struct CollisionStartedEvent;
struct CollisionEndedEvent;

// PlayerInRoomCmp: marks a room whose collider (a ghost) tells every PlayerCollFeedbackCmp when a
// character's feet (an entity tagged "Feet") enter it, with the count of the "body" descendant's
// CollectibleContainerCmp (CollectibleFeedbackStartEvent; nothing without them), and when they leave
// (CollectibleFeedbackEndEvent). Document: {"Component": {...}}. Gameplay bucket (2). Main thread only.
class PlayerInRoomCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    PlayerInRoomCmp() = default;
    PlayerInRoomCmp(const PlayerInRoomCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerInRoomCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
};
