#pragma once
// FrameProbeCmp: a game-logic component that writes, into one journal, the steps of the frame it can
// see from inside the engine, so a test can check their order:
//   "input"        its KeyDownEvent handler (queued by input, first flush)
//   "logic-update" LogicUpdateEvent
//   "logic"        its own Update (game-logic step); it queues a FrameProbeEvent(2)
//   "flush2"       FrameProbeEvent(2) delivered
//   "physics"      at PreCollisionUpdateEvent, when its rigid body moved since "logic"
//   "collision"    PreCollisionUpdateEvent; "collision-end" PostCollisionUpdateEvent, which queues
//                  FrameProbeEvent(3)
//   "flush3"       FrameProbeEvent(3) delivered
//   "destroyed"    EntityDestructionEvent of its entity (end-of-frame destruction pass)
// A test adds "hook" through the scene's testing hook. Created by the factory as "FrameProbeCmp".

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/Event.h"
#include "world/GameLogicCmp.h"

class LogicUpdateEvent;
class KeyDownEvent;
struct PreCollisionUpdateEvent;
struct PostCollisionUpdateEvent;
struct EntityDestructionEvent;

struct FrameProbeEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
    explicit FrameProbeEvent(int flush = 0) : flush(flush) {}
    int flush;
};

class FrameProbeCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;

    FrameProbeCmp() : GameLogicCmp(Gameplay) {}
    FrameProbeCmp(const FrameProbeCmp&) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FrameProbeCmp"; }
    void Load(const Json::Value& value) override { Component::Load(value["Component"]); }

    void InternalInit() override;
    void Update(float dt) override;

    void OnKeyDown(const KeyDownEvent& event);
    // Takes the event mutable (as a handler writing into it would): the frame must send a mutable one.
    void OnLogicUpdate(LogicUpdateEvent& event);
    void OnProbe(const FrameProbeEvent& event);
    void OnPreCollision(const PreCollisionUpdateEvent& event);
    void OnPostCollision(const PostCollisionUpdateEvent& event);
    void OnDestruction(const EntityDestructionEvent& event);

    static std::vector<std::string>& Journal();
    // When set, the next Update destroys the probe's entity.
    static bool& DestroyOnUpdate();
    // Adds the creator once per program.
    static void RegisterCreator();

private:
    float mHeightAtLogic = 0.0f;
};
