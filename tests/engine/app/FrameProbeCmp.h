#pragma once
// FrameProbeCmp: a game-logic component that writes, into one journal, the steps of the frame it can
// see from inside the engine, so a test can check their order:
//   "input"        its KeyDownEvent handler (queued by input, first flush)
//   "logic-update" LogicUpdateEvent
//   "logic"        its own Update (game-logic step); it queues a FrameProbeEvent(2)
//   "flush2"       FrameProbeEvent(2) delivered
//   "picking"      MouseEnterEvent of its entity (a ReactiveCmp the test adds, under the mouse)
//   "physics"      at PreCollisionUpdateEvent, when its rigid body moved since "logic"
//   "collision"    PreCollisionUpdateEvent; "collision-end" PostCollisionUpdateEvent, which queues
//                  FrameProbeEvent(3)
//   "regions"      SimRegionActivationEvent of its entity (its region became active)
//   "sound"        the Update of a FrameSoundProbeCmp the test adds (sound system step)
//   "animation"    at FrameProbeEvent(3), when its entity's AnimationCmp advanced since "collision-end"
//   "flush3"       FrameProbeEvent(3) delivered; the probe then binds a frame buffer of its own
//   "render"       at its entity's destruction, when the frame was presented meanwhile (the window's
//                  frame buffer is bound again)
//   "destroyed"    EntityDestructionEvent of its entity (end-of-frame destruction pass)
// A test adds "hook" through the scene's testing hook. Created by the factory as "FrameProbeCmp".

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/Event.h"
#include "sound/SoundCmp.h"
#include "world/GameLogicCmp.h"

class LogicUpdateEvent;
struct MouseEnterEvent;
struct SimRegionActivationEvent;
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
    void OnMouseEnter(const MouseEnterEvent& event);
    void OnRegionActivation(const SimRegionActivationEvent& event);

    static std::vector<std::string>& Journal();
    // When set, the next Update destroys the probe's entity.
    static bool& DestroyOnUpdate();
    // Adds the creator once per program.
    static void RegisterCreator();

private:
    float mHeightAtLogic = 0.0f;
    float mAnimationAtCollisionEnd = 0.0f;
    unsigned mFrameBuffer = 0;
};

// Writes "sound" into the frame probe's journal at each sound-system update.
class FrameSoundProbeCmp : public SoundCmp
{
public:
    RTTI_DECLARE_TYPE;
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FrameSoundProbeCmp"; }
    void Update() override;
};
