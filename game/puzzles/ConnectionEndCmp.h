#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

struct CollisionStartedEvent;

// ConnectionEndCmp: the end of a power transfer connection, on a trigger entity. Any entity with a "body"
// descendant that starts touching it queues ConnectionEndedEvent; limbo decides whether a pairing ends.
// No keys, nothing saved. Main thread only.
class ConnectionEndCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    ConnectionEndCmp() : GameLogicCmp(Gameplay) {}
    ConnectionEndCmp(const ConnectionEndCmp& other) = default;
    ~ConnectionEndCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ConnectionEndCmp"; }

    void InternalInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
};
