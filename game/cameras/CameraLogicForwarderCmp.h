#pragma once

#include <memory>

#include <json/value.h>

#include "cameras/CameraInstructions.h"
#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ReactiveButtonStateChangeEvent;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// CameraLogicForwarderCmp: turns level events into camera scripts. On a trigger volume (a ghost collider
// on the same entity) or on an entity that a button or trigger of the activation network targets, it holds
// four instruction lists: for a "Player" entering, a "Player" leaving, the activation signal on and off.
// When the case happens and its list is not empty, it sends the list to the scripted camera in a global
// CameraLogicEvent.
//
// Each case can be limited to one use ("..._works_only_once"). A contact by anything but an entity tagged
// "Player" (a pushed block, an enemy) neither fires nor uses up a case; a signal uses its case up even when
// its list is empty. The used cases are kept in checkpoints under "camera_block_data" (only the used ones,
// nothing before the first use), so a once-only scene stays used across restarts.
//
// Configured through property overrides only ("variadic_instructions_on_enter", "..._on_exit",
// "..._on_button_on", "..._on_button_off": arrays of instructions; "enter_works_only_once",
// "exit_works_only_once", "button_on_works_only_once", "button_off_works_only_once"). A Loop whose "goto"
// names no instruction of its list is refused as the list loads (one warning; the element is left empty).
// Main thread only.
class CameraLogicForwarderCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    CameraLogicForwarderCmp() = default;
    CameraLogicForwarderCmp(const CameraLogicForwarderCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CameraLogicForwarderCmp"; }

    void InternalInit() override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);
    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    // The four cases, in the order of their lists and flags.
    enum Case
    {
        Enter = 0,
        Exit = 1,
        ButtonOn = 2,
        ButtonOff = 3
    };
    bool isUsed(Case which) const { return used[which]; }
    InstructionList& getInstructions(Case which);

private:
    // Marks the case used and sends its list, unless it is a once-only case used already.
    void Fire(Case which);

    InstructionList variadic_instructions_on_enter;
    InstructionList variadic_instructions_on_exit;
    InstructionList variadic_instructions_on_button_on;
    InstructionList variadic_instructions_on_button_off;
    bool enter_works_only_once = false;
    bool exit_works_only_once = false;
    bool button_on_works_only_once = false;
    bool button_off_works_only_once = false;
    bool used[4] = {false, false, false, false};
};
