#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"

struct CollisionEndedEvent;
struct CollisionStartedEvent;

// BlockAltererCmp: a contact zone that is a direct child of a light block. Feet ("Feet" tag) of a character
// whose "body" holds the HEAVY power (slot state not 0) entering the zone put the block's box collider in
// the group "Heavy_Block"; the protagonist's feet ("Dirozurad_feet", by name) leaving it put it back in
// "Block". Heavy blocks are never switched. No state, no document, no properties. A missing block
// component, box collider, "body" or power container is named in a warning and nothing changes.
// Main thread only.
class BlockAltererCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    BlockAltererCmp() = default;
    BlockAltererCmp(const BlockAltererCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BlockAltererCmp"; }

    void InternalInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

private:
    // Steps common to both contacts: the group to switch to is set when the toucher holds the heavy
    // power and the block is light.
    void Switch(const std::shared_ptr<Entity>& toucher, const char* group, const char* place);
};
