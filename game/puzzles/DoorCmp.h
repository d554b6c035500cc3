#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/Archetype.h"
#include "world/ResourceWrapper.h"

class Entity;
class ReactiveButtonStateChangeEvent;
class Voice;

// DoorCmp: an animated door that the activation signal opens (true) and closes (false).
//
// The owner carries an AnimationCmp with the clips "Open" and "Close" and usually a SoundEmitterCmp;
// its descendant "door_mid_collider" blocks the passage exactly while the door is closed. Each switch
// drops dust (the "particles" archetype: once at the door when opening, twice 1 unit apart along x when
// closing), switches that collider, plays the other clip from the mirrored point of the current one (a
// door reversing half-way goes back from where it is) and plays "door_moving" until the clip ends. A
// repeated state does nothing. Only senders that reference the door reach it (entity-local handler).
//
// Document: "particles" (archetype name) and "opened"; "opened" is also a registered property. A door
// that starts open plays its opening when the scene starts. Saves nothing; no checkpoint record.
// Main thread only.
class DoorCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    DoorCmp() = default;
    DoorCmp(const DoorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DoorCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void LogicDestroy() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // The switch (see the class comment).
    void SetOpen(bool open);
    // The descendant "door_mid_collider"; empty, with a warning, when there is none.
    std::shared_ptr<Entity> getColliderEnt() const;

    bool isOpened() const { return opened; }
    std::shared_ptr<Voice> getMovingVoice() const { return moving_voice.lock(); }

    void OnSignal(const ReactiveButtonStateChangeEvent& event);

private:
    ResourceWrapper<Archetype> particles;
    bool opened = false;
    std::weak_ptr<Voice> moving_voice;
};
