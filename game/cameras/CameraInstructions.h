#pragma once
// The cutscene instructions: eight records, the tagged union that holds one of them (CameraInstruction)
// and the event that carries an instruction list from a trigger to the scripted camera.
//
// A cutscene script is a list of instructions, written in the level data as a JSON array in the
// property overrides of a CameraLogicForwarderCmp. One instruction reads
//     {"index": 2, "value": {"struct InstructionWait": {"time": 2}}}
// "index" picks the record (0 InstructionIdentify ... 7 Loop, the order of CameraInstruction's list) and
// the record's fields sit under its type name; fields not given keep their defaults (so
// {"index": 1, "value": {"change_position": false}} is a default InstructionPositionRotation). An index
// past the list logs one warning with the index and leaves the element empty (ScriptableCameraControl
// passes empty elements); a field of the wrong JSON type logs one warning naming the document, entity and
// key and keeps its default.
//
// The checkpoint form (Save/Load) is {"index": n, "value": {the record's fields, flat}}; an empty element
// is {"index": 4294967295} and loads back empty. A "value" that is missing or null (as older saves wrote)
// loads the record with its defaults. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Event.h"
#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/Variant.h"

// The base of the eight records ("struct CameraInstructionBase"); no fields. Load reads the record's
// fields from a flat object, Save writes them so.
struct CameraInstructionBase : public ISerializable, public IPersistable
{
    RTTI_DECLARE_TYPE;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }
};

// Names the script; a script arriving while the scripted camera holds one named in "names_to_ignore" is
// ignored. "only_if_previous_name_is" is carried but not consulted.
struct InstructionIdentify : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    std::string name;
    std::vector<std::string> only_if_previous_name_is;
    std::vector<std::string> names_to_ignore;
};

// Moves the camera to "position1" (or onto the track from "position1" to "position2") and turns it to the
// player or to a focus point or direction, over "time" seconds with the given easings (0..8).
struct InstructionPositionRotation : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    bool change_position = true;
    glm::vec3 position1{0.0f};
    bool has_two_positions = false;
    glm::vec3 position2{0.0f};
    float panning_offset = 0.0f;
    bool interpolate_offset = true;
    std::uint8_t position_interpolation_fn = 0;
    bool set_focus_on_other_thing = false;
    bool focus_is_point = true;  // "true:point_false:vector"
    glm::vec3 focus_point{0.0f}; // "focus_point/vector"
    std::uint8_t focus_interpolation_fn = 0;
    float time = 0.0f;
};

// A pause of "time" seconds.
struct InstructionWait : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    float time = 0.0f;
};

// Hands the camera back to the player camera.
struct ChangeToPlayerCamera : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
};

// As the second instruction, takes the camera without a cutscene (the player plays on).
struct ChangeToStaticCamera : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
};

// Freezes the player; "store_camera" first stores the active camera's state.
struct StartCutScene : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    bool store_camera = false;
};

// Gives the player back its control; "restore_camera" restores the stored camera state.
struct EndCutScene : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    bool restore_camera = false;
};

// Jumps to instruction "goto": every time with "infinite?", else "number_of_times" times.
struct Loop : public CameraInstructionBase
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    Json::Value Save() override;

    bool infinite = false; // "infinite?"
    std::int32_t number_of_times = 1;
    std::int32_t go_to = 1; // "goto"
};

// One instruction of any of the types, or nothing. The index of each type is its place in the list.
template <typename... Ts> class VariantType : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    using Held = wkz::Variant<Ts...>;

    VariantType() = default;
    template <typename T> explicit VariantType(const T& instruction)
    {
        value.template emplace<T>(instruction);
    }

    // The level-data form: {"index", "value": {"struct <Record>": {fields}}}.
    void LoadProperties(const Json::Value& json, bool flag) override;
    Json::Value SaveProperties() override;
    bool ShowGUI() override { return false; }
    // The checkpoint form: {"index", "value": {fields}}.
    void Load(const Json::Value& json) override;
    Json::Value Save() override;

    Held value;

private:
    // Empties the element and builds the alternative of the JSON's "index"; false when it stays empty.
    bool EmplaceFrom(const Json::Value& json, const char* place);
};

using CameraInstruction =
    VariantType<InstructionIdentify, InstructionPositionRotation, InstructionWait, ChangeToPlayerCamera,
                ChangeToStaticCamera, StartCutScene, EndCutScene, Loop>;
// Built once, in CameraInstructions.cpp.
extern template class VariantType<InstructionIdentify, InstructionPositionRotation, InstructionWait,
                                  ChangeToPlayerCamera, ChangeToStaticCamera, StartCutScene, EndCutScene,
                                  Loop>;
using InstructionList = std::vector<CameraInstruction>;

// The indices of the records in CameraInstruction.
namespace Instruction
{
enum Index : unsigned
{
    Identify = 0,
    PositionRotation = 1,
    Wait = 2,
    ToPlayerCamera = 3,
    ToStaticCamera = 4,
    Start = 5,
    End = 6,
    Loop = 7,
    Empty = 0xFFFFFFFFu
};
} // namespace Instruction

template <> const RTTI CameraInstruction::scType;

// A guarded list property takes every element: an instruction checks its own data as it loads (above).
bool Fits(const Json::Value& value, const CameraInstruction*);

// The checks of the element at `at` of a list that arrives from data (a trigger's list, a checkpoint's
// snapshot), each refusal logged once with the value and `place` (and the document and entity being
// loaded):
//  - a Loop whose "goto" names no instruction of `list` (0 to size - 1) is left empty, so the script
//    passes it;
//  - an InstructionPositionRotation whose "position_interpolation_fn" lies past the easing table (0 to 8)
//    takes the default easing (0, linear), as an interpolator refuses an easing out of range.
// False when the element was refused.
bool CheckInstruction(InstructionList& list, std::size_t at, const char* place);
void CheckInstructions(InstructionList& list, const char* place);

// A trigger asks the scripted camera to run a script. Points at the sender's list, which must outlive the
// delivery; the scripted camera copies it. Sent with Messaging::trigger_event.
template <typename T> class CameraLogicEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CameraLogicEvent(std::vector<T>* list) : instructions(list) {}

    std::vector<T>* instructions;
};

using CameraScriptEvent = CameraLogicEvent<CameraInstruction>;
template <> const RTTI CameraScriptEvent::scType;
