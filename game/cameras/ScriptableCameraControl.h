#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "cameras/CameraControlCmp.h"
#include "cameras/CameraInstructions.h"
#include "cameras/ScriptableCameraState.h"
#include "core/Property.h"
#include "framework/InterpolatedValues.h"

class CameraEvent;
class CheckpointLoadEvent;
class Transform3D;

// ScriptableCameraControl: the camera controller that runs cutscene scripts and fixed or tracking camera
// set-ups, on the level's camera entity beside the other controllers (gameplay bucket, so it stands still
// while paused).
//
// Scripts arrive in CameraLogicEvent from the triggers (CameraLogicForwarderCmp). A script must start
// with an InstructionIdentify; one whose "names_to_ignore" holds the name of the script held now is
// ignored. A script whose second instruction is StartCutScene is a cutscene: the player is frozen
// (CameraPlayerEvent with no camera, CutSceneEvent true), the camera is taken (CameraEvent 3) and the
// script starts at its third instruction at once. ChangeToStaticCamera in second place takes the camera
// the same way without freezing the player. Any other script continues the current one from its second
// instruction once this controller is active.
//
// One instruction steps per frame: a position instruction eases the camera (position, track, panning and
// focus interpolators) over its time; a wait counts down; ChangeToPlayerCamera hands the camera back
// (CameraSnapsEvent, CameraEvent 2); a Loop jumps back ("number_of_times" of 0 or less passes; a Loop that
// lands on a Loop already started in the same frame waits for the next frame, so no loop spins). An
// instant instruction in the middle of a script costs one frame. While active the camera sits at
// `position1` or on the track from `position1` to `position2` at the player's place along it (shifted by
// `panning_offset`), looks at the player or at the focus point or direction, and keeps its X axis level.
// A circular move without a finite circle centre eases linearly.
//
// After a checkpoint load the next cutscene's first move (its third instruction) is instant in this
// controller's copy; the trigger's own list is left alone. The character's controller keeps snapshots
// (StoreState, RestoreState) for CameraStoreEvent and checkpoints. Configured through property overrides
// only ("iterator(only_do_things_if_-1)", "name", "position1", "has_two_positions", "position2",
// "panning_offset", "set_focus_on_other_thing", "true:point_false:vector", "focus_point", "time"); its
// document is not read. Main thread only.
class ScriptableCameraControl : public CameraControlCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    ScriptableCameraControl();
    ScriptableCameraControl(const ScriptableCameraControl& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ScriptableCameraControl"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void StoreState(ScriptableCameraState& state) const;
    // Takes the camera first when inactive (CameraEvent 3), then copies the snapshot back and updates once
    // with no time passing.
    void RestoreState(const ScriptableCameraState& state);

    // The event handlers (bound in InternalInit, global).
    void OnCameraEvent(const CameraEvent& event);
    void OnCameraLogic(const CameraScriptEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    std::shared_ptr<Entity> getPlayer() const { return player.lock(); }
    int getIterator() const { return iterator; }
    const std::string& getScriptName() const { return name; }
    ScriptStep getStep() const { return step; }
    float getTime() const { return time; }
    const InstructionList& getInstructions() const { return instructions; }
    const glm::vec3& getPosition1() const { return position1; }
    const glm::vec3& getPosition2() const { return position2; }
    bool hasTwoPositions() const { return has_two_positions; }
    const glm::vec3& getFocusPoint() const { return focus_point; }
    bool isFocusOnOtherThing() const { return set_focus_on_other_thing; }

private:
    void BindTargets();
    void Advance();
    // Starts the instruction at `next`; one outside the list ends the script (iterator -1). Wide, so that
    // an index from data never overflows on the way.
    void GoTo(long long next);
    void StartInstruction();
    void StartPositionRotation(const InstructionPositionRotation& instruction);
    void SetUpFocus(const InstructionPositionRotation& instruction, const glm::vec3& camera);
    void StartLoop();
    void RunStartCutScene(bool store);
    void RunEndCutScene(bool restore);
    void RunStep(float dt);
    // Places and aims the camera and levels it; with `character` null only what needs no player.
    void Frame(Transform3D& camera, const std::shared_ptr<Entity>& character);

    std::weak_ptr<Entity> player;
    InstructionList instructions;
    int iterator = -1;
    std::string name;
    glm::vec3 position1{0.0f};
    bool has_two_positions = false;
    glm::vec3 position2{0.0f};
    float panning_offset = 0.0f;
    Interpolator<glm::vec3> position_interpolator;
    Interpolator<glm::vec3> position_interpolator_2;
    Interpolator<float> pan_interpolator{true};
    bool set_focus_on_other_thing = false;
    bool focus_is_point = true; // "true:point_false:vector"
    glm::vec3 focus_point{0.0f};
    Interpolator<glm::vec3> focus_interpolator;
    bool checkpoint_loaded = false;
    float time = 0.0f;
    ScriptStep step = ScriptStep::None;
    // The Loops started during the current frame (their indices).
    std::vector<int> mLoopsThisFrame;
};
