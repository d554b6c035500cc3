// PlayerControlCmp: the checkpoint record "player_control" (respawn position, control flag, camera snapshot).

#include "player/PlayerControlCmp.h"

#include <utility>

#include "cameras/CameraEvents.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/JsonMembers.h"
#include "player/PlayerLightCmp.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

namespace
{
// Records are filed under this category and keyed by the entity tagged "Player".
constexpr const char* CHECKPOINT_CATEGORY = "player_control";
constexpr const char* LOAD_PLACE = "PlayerControlCmp::OnCheckpointLoad";
constexpr int PLAYER_CAMERA = 0;
constexpr int SCRIPTED_CAMERA = 1;
// NO_CAMERA exists only in this file. It is what loading yields for a camera_type that is missing
// or unknown.
constexpr int NO_CAMERA = 2;

// Vectors are saved as plain arrays: (1, 2, 3) becomes [1, 2, 3].
Json::Value Vector(const glm::vec3& v)
{
    Json::Value out(Json::arrayValue);
    out.append(v.x);
    out.append(v.y);
    out.append(v.z);
    return out;
}

Json::Value Vector(const glm::vec2& v)
{
    Json::Value out(Json::arrayValue);
    out.append(v.x);
    out.append(v.y);
    return out;
}

// Returns false and leaves target unchanged when the key is absent, which is silent, or malformed,
// which logs a warning. For example, [1, 2, 3] and [1, "a"] are both refused.
bool ReadVec2(const Json::Value& object, const char* key, glm::vec2& target)
{
    const Json::Value& member = object[key];
    if (member.isNull())
        return false;
    if (!member.isArray() || member.size() != 2 || !member[0].isNumeric() || !member[1].isNumeric() ||
        !detail::IsFiniteFloat(member[0].asDouble()) || !detail::IsFiniteFloat(member[1].asDouble()))
    {
        detail::LogWarning(LOAD_PLACE, "\"", key,
                           "\" must be an array of two finite numbers; it is ignored.");
        return false;
    }
    target = glm::vec2(member[0].asFloat(), member[1].asFloat());
    return true;
}

// An interpolator's saved object, with where its run stands (elapsed, direction, finished), so that a
// restored move resumes where it was.
template <typename T> Json::Value SaveRun(Interpolator<T> interpolator)
{
    // The interpolator is taken by value, so adding the run fields never touches the caller's
    // object.
    Json::Value out = interpolator.Save();
    out["elapsed"] = interpolator.elapsed;
    out["forward"] = interpolator.forward;
    out["finished"] = interpolator.finished;
    return out;
}

template <typename T> void LoadRun(const Json::Value& record, const char* key, Interpolator<T>& interpolator)
{
    // The run fields are read only when the interpolator's own object loaded. They are applied
    // after its Load, so they override whatever Load set for them.
    if (!JsonMembers::ReadObject(record, key, interpolator, LOAD_PLACE))
        return;
    const Json::Value& saved = record[key];
    JsonMembers::Read(saved, "elapsed", interpolator.elapsed, LOAD_PLACE);
    JsonMembers::Read(saved, "forward", interpolator.forward, LOAD_PLACE);
    JsonMembers::Read(saved, "finished", interpolator.finished, LOAD_PLACE);
}

// LoadScripted reads exactly these keys, so renaming one on only one side loses that value on
// load.
void SaveScripted(const ScriptableCameraState& s, Json::Value& record)
{
    record["camerascripted_do_instruction"] = static_cast<int>(s.step);
    record["camerascripted_focus_other_thing"] = s.set_focus_on_other_thing;
    record["camerascripted_is_multiposition"] = s.has_two_positions;
    record["camerascripted_is_point"] = s.focus_is_point;
    Json::Value list(Json::arrayValue);
    for (const CameraInstruction& instruction : s.instructions)
        list.append(CameraInstruction(instruction).Save());
    record["camerascripted_instruction_vector"] = list;
    record["camerascripted_iterator"] = s.iterator;
    record["camerascripted_look_at"] = Vector(s.focus_point);
    record["camerascripted_name"] = s.name;
    record["camerascripted_pan_iterpolator"] = SaveRun(s.pan_interpolator);
    record["camerascripted_panoffset"] = s.panning_offset;
    record["camerascripted_position_interpolator"] = SaveRun(s.position_interpolator);
    record["camerascripted_position_interpolator_2"] = SaveRun(s.position_interpolator_2);
    record["camerascripted_position_1"] = Vector(s.position1);
    record["camerascripted_position_2"] = Vector(s.position2);
    record["camerascripted_rotation_interpolator"] = SaveRun(s.focus_interpolator);
    record["camerascripted_time"] = s.time;
}

void LoadScripted(const Json::Value& record, ScriptableCameraState& s)
{
    int step = 0;
    JsonMembers::Read(record, "camerascripted_do_instruction", step, LOAD_PLACE);
    // Values 1 to 3 are cast to ScriptStep. Any other value, for example 0 or 7, gives
    // ScriptStep::None.
    s.step = step >= 1 && step <= 3 ? static_cast<ScriptStep>(step) : ScriptStep::None;
    JsonMembers::Read(record, "camerascripted_focus_other_thing", s.set_focus_on_other_thing, LOAD_PLACE);
    JsonMembers::Read(record, "camerascripted_is_multiposition", s.has_two_positions, LOAD_PLACE);
    JsonMembers::Read(record, "camerascripted_is_point", s.focus_is_point, LOAD_PLACE);
    // Loaded instructions are appended to whatever s.instructions already holds.
    const Json::Value& list = record["camerascripted_instruction_vector"];
    if (list.isArray())
    {
        for (const Json::Value& element : list)
        {
            s.instructions.emplace_back();
            s.instructions.back().Load(element);
        }
    }
    else if (!list.isNull())
        detail::LogWarning(LOAD_PLACE,
                           "\"camerascripted_instruction_vector\" must be an array; it is ignored.");
    CheckInstructions(s.instructions, LOAD_PLACE);
    int iterator = s.iterator;
    // The iterator changes only when the key is read. It is then checked against the list just
    // loaded: with 4 instructions, -1 to 3 is accepted and 4 stops the script.
    if (JsonMembers::Read(record, "camerascripted_iterator", iterator, LOAD_PLACE))
    {
        // -1 (no script) or an instruction of the saved list; anything else would run past the list.
        if (iterator >= -1 && iterator < static_cast<long long>(s.instructions.size()))
            s.iterator = iterator;
        else
        {
            detail::LogWarning(LOAD_PLACE, "\"camerascripted_iterator\" ", iterator,
                               " names no instruction of the saved list (-1 to ",
                               static_cast<long long>(s.instructions.size()) - 1,
                               "); the script is not resumed", detail::LoadPlace("camerascripted_iterator"),
                               ".");
            // The iterator and the step are reset together so that no step runs against a position
            // outside the list.
            s.iterator = -1;
            s.step = ScriptStep::None;
        }
    }
    JsonMembers::Read(record, "camerascripted_look_at", s.focus_point, LOAD_PLACE);
    // The name is read by hand so that a value that is not a string only warns and keeps the old
    // name.
    const Json::Value& name = record["camerascripted_name"];
    if (name.isString())
        s.name = name.asString();
    else if (!name.isNull())
        detail::LogWarning(LOAD_PLACE, "\"camerascripted_name\" must be a string; it is ignored.");
    LoadRun(record, "camerascripted_pan_iterpolator", s.pan_interpolator);
    JsonMembers::Read(record, "camerascripted_panoffset", s.panning_offset, LOAD_PLACE);
    LoadRun(record, "camerascripted_position_interpolator", s.position_interpolator);
    LoadRun(record, "camerascripted_position_interpolator_2", s.position_interpolator_2);
    JsonMembers::Read(record, "camerascripted_position_1", s.position1, LOAD_PLACE);
    JsonMembers::Read(record, "camerascripted_position_2", s.position2, LOAD_PLACE);
    LoadRun(record, "camerascripted_rotation_interpolator", s.focus_interpolator);
    JsonMembers::Read(record, "camerascripted_time", s.time, LOAD_PLACE);
}

// The player camera snapshot's keys, in the record's order, with where each value lives.
struct FloatKey
{
    const char* key;
    // A pointer to member lets one loop in OnCheckpointLoad fill every float field of the snapshot
    // from this table.
    float PlayerCameraState::*member;
};
} // namespace

void PlayerControlCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> root = Root();
    if (!root)
        return;
    // The record is keyed by the descendant tagged "Player", which OnCheckpointLoad finds the same
    // way.
    std::shared_ptr<Entity> player = root->getChildByTag("Player");
    if (!player)
    {
        WarnMissing(1u << 20, "a descendant tagged \"Player\" to key the checkpoint record by");
        return;
    }
    Json::Value record(Json::objectValue);
    // The event's position is saved as the respawn point only when this character's top root took
    // the checkpoint; otherwise the root's current world position is saved.
    const bool tookIt = event.getTaker() && event.getTaker() == root->getRootParent();
    record["respawn_pos"] = Vector(tookIt ? event.getPosition() : root->getWorldTransform().getTranlation());
    record["control_active"] = mbControlActive;
    // StoreCamera refreshes the snapshot now. If no camera is active, the record carries the
    // earlier flag and whatever snapshot was stored before.
    StoreCamera();
    record["camera_stored"] = mbCameraStored;
    if (mbCameraStored && mCameraType == PLAYER_CAMERA)
    {
        const PlayerCameraState& s = mPlayerCameraSnapshot;
        // camera_type is written one higher than mCameraType: 1 for the player camera and 2 for
        // the scripted camera. OnCheckpointLoad maps these back.
        record["camera_type"] = mCameraType + 1;
        record["camera3D_angle"] = s.angle;
        record["camera3D_is_center"] = s.is_center;
        record["camera3D_is_mouse_set"] = s.is_mouse_set;
        record["camera3D_center_turn"] = s.center_turn;
        record["camera3D_currentdistance"] = s.currentdistance;
        record["camera3D_distance"] = s.distance;
        record["camera3D_distance_rate_change"] = s.dist_rate_of_change;
        record["camera3D_height"] = s.height;
        record["camera3D_last_valid_distance"] = s.last_valid_distance;
        record["camera3D_max_angle"] = s.max_angle;
        record["camera3D_max_distance"] = s.max_dist_to_cam;
        record["camera3D_max_height"] = s.max_height;
        record["camera3D_min_angle"] = s.min_angle;
        record["camera3D_min_distance"] = s.min_dist_to_cam;
        record["camera3D_min_height"] = s.min_height;
        record["camera3D_mouse_movement"] = Vector(s.mouse_movement);
        record["camera3D_position"] = Vector(s.position);
        // The cooldown is copied before Save so that the snapshot itself is not touched.
        CoolDown timer = s.time_to_return_to_back;
        record["camera3D_time_to_return_to_back"] = timer.Save();
        record["camera3D_turn"] = s.turning_power;
        record["camera3D_vector_center_to"] = Vector(s.vector_center_to);
        record["camara3d_vertical_height"] = s.vertical_height;
    }
    else if (mbCameraStored && mCameraType == SCRIPTED_CAMERA)
    {
        record["camera_type"] = mCameraType + 1;
        SaveScripted(mScriptedCameraSnapshot, record);
    }
    event.setEntityData(CHECKPOINT_CATEGORY, *player, std::move(record));
}

void PlayerControlCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> root = Root();
    std::shared_ptr<Entity> player = root ? root->getChildByTag("Player") : nullptr;
    if (!player)
        return;
    const CheckpointLoadPlace loading(*player);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *player);
    // When there is no record for this character, nothing changes.
    if (record.isNull())
        return;
    if (!record.isObject())
    {
        detail::LogWarning(LOAD_PLACE, "The \"player_control\" entry must be an object; it is ignored.");
        return;
    }

    glm::vec3 respawn(0.0f);
    // The root moves only when respawn_pos is read; otherwise it stays where it is.
    if (JsonMembers::Read(record, "respawn_pos", respawn, LOAD_PLACE))
        root->getTransform().getTranlation() = respawn;

    bool control = mbControlActive;
    // Control is applied to this component and to the root's light together, in the same way
    // OnRestoreControl does it.
    if (JsonMembers::Read(record, "control_active", control, LOAD_PLACE))
    {
        mbControlActive = control;
        setActive(control);
        if (std::shared_ptr<PlayerLightCmp> light = root->getComponent<PlayerLightCmp>())
            light->setActive(control);
    }

    bool stored = mbCameraStored;
    // Without camera_stored, the whole camera part is skipped, including the final restore.
    if (!JsonMembers::Read(record, "camera_stored", stored, LOAD_PLACE))
        return;
    mbCameraStored = stored;
    int type = 0;
    JsonMembers::Read(record, "camera_type", type, LOAD_PLACE);
    // 1 maps to the player camera, 2 to the scripted camera, and anything else to NO_CAMERA. A
    // missing camera_type leaves type at 0, which gives NO_CAMERA, so RestoreCamera later clears
    // the flag and restores nothing.
    mCameraType = type == 1 ? PLAYER_CAMERA : (type == 2 ? SCRIPTED_CAMERA : NO_CAMERA);
    if (mCameraType == PLAYER_CAMERA)
    {
        // The float fields are listed in record order and read in one loop through member
        // pointers. The two vec2 fields go through ReadVec2 below, which keeps the old value
        // unless it finds exactly two finite numbers.
        static const FloatKey FLOATS[] = {
            {"camera3D_angle", &PlayerCameraState::angle},
            {"camera3D_center_turn", &PlayerCameraState::center_turn},
            {"camera3D_currentdistance", &PlayerCameraState::currentdistance},
            {"camera3D_distance", &PlayerCameraState::distance},
            {"camera3D_distance_rate_change", &PlayerCameraState::dist_rate_of_change},
            {"camera3D_height", &PlayerCameraState::height},
            {"camera3D_last_valid_distance", &PlayerCameraState::last_valid_distance},
            {"camera3D_max_angle", &PlayerCameraState::max_angle},
            {"camera3D_max_distance", &PlayerCameraState::max_dist_to_cam},
            {"camera3D_max_height", &PlayerCameraState::max_height},
            {"camera3D_min_angle", &PlayerCameraState::min_angle},
            {"camera3D_min_distance", &PlayerCameraState::min_dist_to_cam},
            {"camera3D_min_height", &PlayerCameraState::min_height},
            {"camera3D_turn", &PlayerCameraState::turning_power},
            {"camara3d_vertical_height", &PlayerCameraState::vertical_height},
        };
        PlayerCameraState& s = mPlayerCameraSnapshot;
        for (const FloatKey& entry : FLOATS)
            JsonMembers::Read(record, entry.key, s.*entry.member, LOAD_PLACE);
        JsonMembers::Read(record, "camera3D_is_center", s.is_center, LOAD_PLACE);
        JsonMembers::Read(record, "camera3D_is_mouse_set", s.is_mouse_set, LOAD_PLACE);
        JsonMembers::Read(record, "camera3D_position", s.position, LOAD_PLACE);
        ReadVec2(record, "camera3D_mouse_movement", s.mouse_movement);
        ReadVec2(record, "camera3D_vector_center_to", s.vector_center_to);
        JsonMembers::ReadObject(record, "camera3D_time_to_return_to_back", s.time_to_return_to_back,
                                LOAD_PLACE);
    }
    else if (mCameraType == SCRIPTED_CAMERA)
        LoadScripted(record, mScriptedCameraSnapshot);
    // Only the character in control takes the camera: the back camera is set first, and then the
    // snapshot is restored on top of it.
    if (isActive())
    {
        Messaging::trigger_event(CameraEvent(CameraType::BackCamera));
        RestoreCamera();
    }
}
