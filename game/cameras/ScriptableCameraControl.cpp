/*
 * Runs camera scripts. A CameraScriptEvent delivers an instruction list whose first element names
 * the script, and Update steps through that list one instruction at a time: it eases the owner
 * between positions and focus targets, waits, loops, starts and ends cut scenes, and hands control
 * back to the player camera. Four interpolators write straight into position1, position2,
 * panning_offset and focus_point through pointers that BindTargets sets, so every copy, restore
 * and init must rebind them. `iterator` indexes the running instruction and `step` says what
 * RunStep does with it, with -1 meaning no script. While active, Frame places and turns the owner
 * and Update aims the Camera3D ahead of it.
 */
#include "cameras/ScriptableCameraControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "cameras/CameraEvents.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "gfx/Camera3D.h"
#include "platform/Input.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

GAME_CLASS_TYPE(ScriptableCameraControl, CameraControlCmp);
GAME_CREATOR(ScriptableCameraControl);

PROPERTIES_BEGIN(ScriptableCameraControl)
GUARDED_PROPERTY("iterator(only_do_things_if_-1)", iterator);
GUARDED_PROPERTY("name", name);
GUARDED_PROPERTY("position1", position1);
GUARDED_PROPERTY("has_two_positions", has_two_positions);
GUARDED_PROPERTY("position2", position2);
GUARDED_PROPERTY("panning_offset", panning_offset);
GUARDED_PROPERTY("set_focus_on_other_thing", set_focus_on_other_thing);
GUARDED_PROPERTY("true:point_false:vector", focus_is_point);
GUARDED_PROPERTY("focus_point", focus_point);
GUARDED_PROPERTY("time", time);
PROPERTIES_END

namespace
{
// Tolerance for the component-wise zero tests and for treating a move's time as instant.
constexpr float EPSILON = 0.0001f;
constexpr unsigned EASING_COUNT = 9;
const glm::vec3 WORLD_UP(0.0f, 1.0f, 0.0f);

// A vector counts as zero only when each coordinate lies within EPSILON.
bool NearZero(const glm::vec3& v)
{
    return std::fabs(v.x) < EPSILON && std::fabs(v.y) < EPSILON && std::fabs(v.z) < EPSILON;
}

bool IsNan(const glm::vec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// Applies a script's easing code as an InterpFn; codes of EASING_COUNT or more leave the
// interpolator's current function unchanged.
template <typename T> void SetEasing(Interpolator<T>& interpolator, std::uint8_t easing)
{
    if (easing < EASING_COUNT)
        interpolator.interp_function = static_cast<InterpFn>(easing);
}

// The easings for which StartPositionRotation looks for a circle centre.
bool IsCircular(InterpFn easing)
{
    return easing == InterpFn::Circular || easing == InterpFn::CircularSmooth ||
           easing == InterpFn::CircularSmoother;
}

// The centre of the circle through `camera` and `goal` whose centre lies on the line from `camera` towards
// `towards`; false when there is none (`towards` at the camera, or `goal` square to that line).
bool CircleCentre(const glm::vec3& camera, const glm::vec3& goal, const glm::vec3& towards, glm::vec3& centre)
{
    const glm::vec3 line = towards - camera;
    if (NearZero(line))
        return false;
    // s is the signed distance of `goal` along the line and foot is its nearest point on the line,
    // so h is the goal's distance off the line and a is the distance from the camera to that foot.
    const glm::vec3 d = glm::normalize(line);
    const float s = glm::dot(d, goal - camera);
    const glm::vec3 foot = camera + d * s;
    const float h = glm::length(foot - goal);
    const float a = glm::length(foot - camera);
    if (a < EPSILON)
        return false;
    // r, algebraically (h² + a²) / 2a, is how far along the line the centre lies; e.g. camera at
    // the origin, `towards` (1,0,0), goal (1,1,0): s = 1, h = 1, a = 1, r = 1, centre (1,0,0), one
    // unit from both points.
    const float r = (h * h - a * a) / (2.0f * a) + a;
    if (!std::isfinite(r))
        return false;
    centre = camera + d * r;
    return true;
}

// Shorthand for broadcasting a CameraEvent; this component's own OnCameraEvent is registered for
// it.
void Trigger(CameraType::CameraType type)
{
    Messaging::trigger_event(CameraEvent(type));
}
} // namespace

// Binds the interpolators to this object's fields right away, so they never point elsewhere.
ScriptableCameraControl::ScriptableCameraControl() : CameraControlCmp(Gameplay)
{
    BindTargets();
}

ScriptableCameraControl::ScriptableCameraControl(const ScriptableCameraControl& other)
    : CameraControlCmp(other), player(other.player), instructions(other.instructions),
      iterator(other.iterator), name(other.name), position1(other.position1),
      has_two_positions(other.has_two_positions), position2(other.position2),
      panning_offset(other.panning_offset), position_interpolator(other.position_interpolator),
      position_interpolator_2(other.position_interpolator_2), pan_interpolator(other.pan_interpolator),
      set_focus_on_other_thing(other.set_focus_on_other_thing), focus_is_point(other.focus_is_point),
      focus_point(other.focus_point), focus_interpolator(other.focus_interpolator),
      checkpoint_loaded(other.checkpoint_loaded), time(other.time), step(other.step)
{
    // The copied interpolators still point at `other`'s fields; rebinding makes them drive this
    // copy's own.
    BindTargets();
}

// Each interpolator writes its result through `target`, so these pointers must name this object's
// fields after any copy or assignment of the interpolators.
void ScriptableCameraControl::BindTargets()
{
    position_interpolator.target = &position1;
    position_interpolator_2.target = &position2;
    pan_interpolator.target = &panning_offset;
    focus_interpolator.target = &focus_point;
}

void ScriptableCameraControl::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_global_handler(this, &ScriptableCameraControl::OnCameraEvent);
        handler.register_global_handler(this, &ScriptableCameraControl::OnCameraLogic);
        handler.register_global_handler(this, &ScriptableCameraControl::OnCheckpointLoad);
    }
    // Rebinds and stops every interpolator, so nothing eases until a script starts a move.
    BindTargets();
    for (auto* interpolator : {&position_interpolator, &position_interpolator_2, &focus_interpolator})
    {
        interpolator->active = false;
        interpolator->finished = false;
    }
    pan_interpolator.active = false;
    pan_interpolator.finished = false;
}

void ScriptableCameraControl::LogicInit()
{
    // The fixed position starts where the camera entity was placed, so Frame keeps the camera
    // there until a script moves it.
    if (std::shared_ptr<Entity> owner = getOwner())
        position1 = owner->getTransform().getTranlation();
}

// ---------------------------------------------------------------------------------------------------
// Events

void ScriptableCameraControl::OnCameraEvent(const CameraEvent& event)
{
    // Every camera switch first ends any cut scene state; the cut scene paths in OnCameraLogic
    // send it again afterwards.
    Messaging::trigger_event(CutSceneEvent(false));
    const CameraType::CameraType type = event.getType();
    // Only the scripted camera type activates this component: the player slot gets this camera and
    // the mouse is captured in relative mode.
    if (type == CameraType::ScriptedCamera)
    {
        setActive(true);
        Messaging::trigger_event(CameraPlayerEvent(player, getOwner()));
        Input::setWindowGrabed(true);
        Input::setMouseRelative(true);
        return;
    }
    setActive(false);
    // Going back to the player camera leaves the player and the mouse to that camera; other types
    // unbind the player and free the mouse.
    if (type == CameraType::BackCamera)
        return;
    Messaging::trigger_event(CameraPlayerEvent(player, nullptr));
    Input::setWindowGrabed(false);
    Input::setMouseRelative(false);
}

// The flag is consumed, and cleared, by the next OnCameraLogic.
void ScriptableCameraControl::OnCheckpointLoad(const CheckpointLoadEvent&)
{
    checkpoint_loaded = true;
}

void ScriptableCameraControl::OnCameraLogic(const CameraScriptEvent& event)
{
    const InstructionList* list = event.instructions;
    // A script must start with an InstructionIdentify; any other list is ignored.
    if (!list || list->empty() || !list->front().value.is<InstructionIdentify>())
        return;
    const InstructionIdentify identify = list->front().value.get<InstructionIdentify>();
    const std::vector<std::string>& ignored = identify.names_to_ignore;
    // A component that already holds a script skips lists that name it in names_to_ignore; an
    // empty component accepts any list.
    if (!instructions.empty() && std::find(ignored.begin(), ignored.end(), name) != ignored.end())
        return;
    // The second element decides whether the list takes over the camera (a cut scene or a static
    // camera) or only runs its instructions.
    const bool cutscene = list->size() >= 2 && (*list)[1].value.is<StartCutScene>();
    const bool still = list->size() >= 2 && (*list)[1].value.is<ChangeToStaticCamera>();
    mLoopsThisFrame.clear();
    if (cutscene || still)
    {
        std::shared_ptr<Entity> owner = getOwner();
        // A camera not yet active starts from a focus vector along its current forward (-Z)
        // direction, so the first move eases from where it already looks.
        if (!isActive() && owner)
        {
            set_focus_on_other_thing = true;
            focus_is_point = false;
            focus_point = -owner->getTransform().getZAxis();
        }
        if (cutscene)
            RunStartCutScene((*list)[1].value.get<StartCutScene>().store_camera);
        // The switch to the scripted camera sends CutSceneEvent(false) and hands the player this
        // camera through OnCameraEvent, so a cut scene then sends its start events again, this
        // time without storing the camera.
        Trigger(CameraType::ScriptedCamera);
        if (cutscene)
            RunStartCutScene(false);
        name = identify.name;
        instructions = *list;
        // Coming back from a checkpoint, the first move of the scene is instant (in this copy only).
        if (checkpoint_loaded && instructions.size() > 2 &&
            instructions[2].value.is<InstructionPositionRotation>())
            instructions[2].value.get<InstructionPositionRotation>().time = 0.0f;
        // Iterator 1 makes Advance start element 2, the first one after the identify and takeover
        // elements; Update(0) then applies its first frame at once.
        iterator = 1;
        Advance();
        Update(0.0f);
    }
    else
    {
        // Without a takeover the list runs from element 1, but the camera only moves once it is
        // activated.
        name = identify.name;
        instructions = *list;
        iterator = 0;
        Advance();
    }
    // The checkpoint shortcut applies only to the first list received after a load.
    checkpoint_loaded = false;
}

// ---------------------------------------------------------------------------------------------------
// Snapshots

void ScriptableCameraControl::StoreState(ScriptableCameraState& state) const
{
    state.instructions = instructions;
    state.iterator = iterator;
    state.name = name;
    state.position1 = position1;
    state.has_two_positions = has_two_positions;
    state.position2 = position2;
    state.panning_offset = panning_offset;
    state.position_interpolator = position_interpolator;
    state.position_interpolator_2 = position_interpolator_2;
    state.pan_interpolator = pan_interpolator;
    state.set_focus_on_other_thing = set_focus_on_other_thing;
    state.focus_is_point = focus_is_point;
    state.focus_point = focus_point;
    state.focus_interpolator = focus_interpolator;
    state.time = time;
    state.step = step;
    // The snapshot must not keep pointers into this component; RestoreState rebinds them.
    for (auto* interpolator :
         {&state.position_interpolator, &state.position_interpolator_2, &state.focus_interpolator})
        interpolator->target = nullptr;
    state.pan_interpolator.target = nullptr;
}

void ScriptableCameraControl::RestoreState(const ScriptableCameraState& state)
{
    // Switches to the scripted camera before copying, so the camera takes over from whichever
    // camera was active.
    if (!isActive())
        Trigger(CameraType::ScriptedCamera);
    instructions = state.instructions;
    iterator = state.iterator;
    name = state.name;
    position1 = state.position1;
    has_two_positions = state.has_two_positions;
    position2 = state.position2;
    panning_offset = state.panning_offset;
    position_interpolator = state.position_interpolator;
    position_interpolator_2 = state.position_interpolator_2;
    pan_interpolator = state.pan_interpolator;
    set_focus_on_other_thing = state.set_focus_on_other_thing;
    focus_is_point = state.focus_is_point;
    focus_point = state.focus_point;
    focus_interpolator = state.focus_interpolator;
    time = state.time;
    step = state.step;
    // Rebinds the copied interpolators, then frames the restored state without advancing time.
    BindTargets();
    Update(0.0f);
}

// ---------------------------------------------------------------------------------------------------
// The script

void ScriptableCameraControl::Advance()
{
    // Widened to long long so the increment cannot overflow int; from -1 it would go to element 0.
    GoTo(static_cast<long long>(iterator) + 1);
}

void ScriptableCameraControl::GoTo(long long next)
{
    // Every jump stops all interpolators, so a move cut short by the next instruction leaves the
    // fields where they were.
    for (auto* interpolator : {&position_interpolator, &position_interpolator_2, &focus_interpolator})
    {
        interpolator->active = false;
        interpolator->finished = false;
    }
    pan_interpolator.active = false;
    pan_interpolator.finished = false;
    // An index past the end, or a negative one, ends the script: step None and iterator -1, which
    // Update treats as finished; e.g. with 4 instructions, iterator 3 advances to 4 and stops.
    if (next >= 0 && static_cast<unsigned long long>(next) < instructions.size())
    {
        iterator = static_cast<int>(next);
        StartInstruction();
    }
    else
    {
        step = ScriptStep::None;
        iterator = -1;
    }
}

void ScriptableCameraControl::StartInstruction()
{
    // Instructions that set no step finish at once, and the next Update's Advance moves on, so
    // each of them takes one frame.
    step = ScriptStep::None;
    auto& held = instructions[static_cast<std::size_t>(iterator)].value;
    switch (held.index())
    {
    case Instruction::PositionRotation:
        StartPositionRotation(held.get<InstructionPositionRotation>());
        break;
    case Instruction::Wait:
        time = held.get<InstructionWait>().time;
        step = ScriptStep::Wait;
        break;
    // The hand-back itself happens in RunStep on the next Update, not here.
    case Instruction::ToPlayerCamera:
        step = ScriptStep::HandBack;
        break;
    case Instruction::Start:
        RunStartCutScene(held.get<StartCutScene>().store_camera);
        break;
    case Instruction::End:
        RunEndCutScene(held.get<EndCutScene>().restore_camera);
        break;
    case Instruction::Loop:
        StartLoop();
        break;
    default: // InstructionIdentify, ChangeToStaticCamera, an empty element
        break;
    }
}

void ScriptableCameraControl::StartLoop()
{
    // mLoopsThisFrame, cleared at each Update and each new script, stops a chain of GoTo calls
    // from re-entering the same loop within one call, such as a loop whose go_to is itself.
    const int here = iterator;
    Loop& loop = instructions[static_cast<std::size_t>(here)].value.get<Loop>();
    if (std::find(mLoopsThisFrame.begin(), mLoopsThisFrame.end(), here) != mLoopsThisFrame.end())
    {
        // Started already this frame: wait here and start it again next frame.
        if (here > 0)
            iterator = here - 1;
        return;
    }
    mLoopsThisFrame.push_back(here);
    // Finite loops count down in this component's own copy of the list: with number_of_times 2 the
    // loop jumps twice, and the third arrival passes on to the next instruction.
    if (!loop.infinite)
    {
        if (loop.number_of_times <= 0)
            return; // passed
        --loop.number_of_times;
    }
    // go_to is an absolute index; an out-of-range one ends the script.
    GoTo(loop.go_to);
}

// Optionally asks for the current camera to be saved, detaches the player's camera and enters the
// cut scene state.
void ScriptableCameraControl::RunStartCutScene(bool store)
{
    if (store)
        Messaging::trigger_event(CameraStoreEvent(CameraStoreEvent::SAVE));
    Messaging::trigger_event(CameraPlayerEvent(player, nullptr));
    Messaging::trigger_event(CutSceneEvent(true));
}

void ScriptableCameraControl::RunEndCutScene(bool restore)
{
    // The reverse of RunStartCutScene: the player gets this camera back before any RESTORE
    // request, and the cut scene state ends last.
    Messaging::trigger_event(CameraPlayerEvent(player, getOwner()));
    if (restore)
        Messaging::trigger_event(CameraStoreEvent(CameraStoreEvent::RESTORE));
    Messaging::trigger_event(CutSceneEvent(false));
}

void ScriptableCameraControl::StartPositionRotation(const InstructionPositionRotation& move)
{
    // The owner is needed because every move starts from the camera's current translation.
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const glm::vec3 camera = owner->getTransform().getTranlation();
    time = move.time;
    if (move.change_position)
    {
        SetEasing(position_interpolator, move.position_interpolation_fn);
        SetEasing(position_interpolator_2, move.position_interpolation_fn);
        SetEasing(pan_interpolator, move.position_interpolation_fn);
        glm::vec3 centre(0.0f);
        const bool circular = IsCircular(position_interpolator.interp_function);
        // A circular easing needs a centre, namely that of the circle through the camera and
        // position1 whose centre lies towards position2; both position interpolators then get the
        // same keys.
        if (circular && CircleCentre(camera, move.position1, move.position2, centre))
        {
            position_interpolator.setKeyFrame(move.time, camera, move.position1, centre);
            position_interpolator_2.setKeyFrame(move.time, camera, move.position1, centre);
        }
        else
        {
            if (circular)
            {
                // No finite circle: the move eases linearly instead.
                position_interpolator.interp_function = InterpFn::Lerp;
                position_interpolator_2.interp_function = InterpFn::Lerp;
            }
            // Otherwise the first interpolator runs from the camera to position1, and the second
            // runs to position2 from the camera shifted by 1% of the vector from position1 to
            // position2.
            position_interpolator.setKeyFrame(move.time, camera, move.position1, camera);
            position_interpolator_2.setKeyFrame(move.time, camera + 0.01f * (move.position2 - move.position1),
                                                move.position2, camera);
        }
        // An interpolated offset eases from its current value; otherwise it jumps to the move's
        // value.
        if (move.interpolate_offset)
        {
            pan_interpolator.setKeyFrame(move.time, panning_offset, move.panning_offset, 0.0f);
            pan_interpolator.elapsed = 0.0f;
            pan_interpolator.active = true;
        }
        else
        {
            panning_offset = move.panning_offset;
            pan_interpolator.active = false;
        }
        pan_interpolator.finished = false;
        position_interpolator.elapsed = 0.0f;
        position_interpolator_2.elapsed = 0.0f;
        // has_two_positions changes only with a position change.
        has_two_positions = move.has_two_positions;
    }
    else
    {
        // Without a position change both keys take zero time: position1 stays at the camera,
        // position2 goes straight to the move's value, and the panning offset is left alone.
        SetEasing(position_interpolator, move.position_interpolation_fn);
        SetEasing(position_interpolator_2, move.position_interpolation_fn);
        position_interpolator.setKeyFrame(0.0f, camera, camera, camera);
        position_interpolator_2.setKeyFrame(0.0f, camera, move.position2, camera);
    }
    for (auto* interpolator : {&position_interpolator, &position_interpolator_2})
    {
        interpolator->active = true;
        interpolator->finished = false;
    }
    SetEasing(focus_interpolator, move.focus_interpolation_fn);
    focus_interpolator.active = true;
    focus_interpolator.finished = false;
    // SetUpFocus compares the old focus mode with the move's, so the mode flags are overwritten
    // only after it.
    SetUpFocus(move, camera);
    focus_interpolator.elapsed = 0.0f;
    set_focus_on_other_thing = move.set_focus_on_other_thing;
    focus_is_point = move.focus_is_point;
    step = ScriptStep::Position;
    // A move of zero time (within EPSILON either way) announces a snap.
    if (move.time > -EPSILON && move.time < EPSILON)
        Messaging::trigger_event(CameraSnapsEvent());
}

void ScriptableCameraControl::SetUpFocus(const InstructionPositionRotation& move, const glm::vec3& camera)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> character = player.lock();
    // The player's world position, or the origin when the player is gone.
    const glm::vec3 at = character ? character->getWorldTransform().getTranlation() : glm::vec3(0.0f);
    const float t = move.time;
    Interpolator<glm::vec3>& focus = focus_interpolator;
    const glm::vec3 zero(0.0f);
    // Neither the old nor the new focus is on another thing: the focus is keyed to the player but
    // left inactive, so Frame looks straight at the player.
    if (!set_focus_on_other_thing && !move.set_focus_on_other_thing)
    {
        if (character)
        {
            focus.setKeyFrame(t, focus_point, at, camera);
            focus.active = false;
        }
    }
    else if (!set_focus_on_other_thing)
    {
        // Player to other thing: the current forward direction becomes the start, either as a
        // point at the camera-to-player distance or as a plain direction, to match the move's
        // focus kind.
        if (!character || !owner)
            return;
        const glm::vec3 ahead = -owner->getTransform().getZAxis();
        if (move.focus_is_point)
        {
            focus_point = camera + ahead * glm::length(camera - at);
            focus.setKeyFrame(t, focus_point, move.focus_point, camera);
        }
        else
        {
            focus_point = ahead;
            focus.setKeyFrame(t, focus_point, move.focus_point, zero);
        }
    }
    else if (move.set_focus_on_other_thing)
    {
        // Other thing to other thing: the same kind eases directly (a vector about a centre at the
        // two vectors' mean height); a point becomes a vector by subtracting the camera, and a
        // vector becomes a point by adding it.
        if (focus_is_point == move.focus_is_point)
        {
            if (focus_is_point)
                focus.setKeyFrame(t, focus_point, move.focus_point, camera);
            else
                focus.setKeyFrame(t, focus_point, move.focus_point,
                                  glm::vec3(0.0f, (focus_point.y + move.focus_point.y) * 0.5f, 0.0f));
        }
        else if (focus_is_point)
        {
            focus_point -= camera;
            focus.setKeyFrame(t, focus_point, move.focus_point, zero);
        }
        else
        {
            focus_point += camera;
            focus.setKeyFrame(t, focus_point, move.focus_point, camera);
        }
    }
    else if (character)
    {
        // Other thing back to player: a direction first becomes a point at the camera-to-player
        // distance, e.g. camera at the origin, player at (0,0,5), vector (3,0,0) gives (5,0,0),
        // and then eases to the player.
        if (!focus_is_point && !NearZero(focus_point))
            focus_point = camera + glm::normalize(focus_point) * glm::length(camera - at);
        focus.setKeyFrame(t, focus_point, at, camera);
    }
}

void ScriptableCameraControl::RunStep(float dt)
{
    switch (step)
    {
    case ScriptStep::Position:
        position_interpolator.Update(dt);
        position_interpolator_2.Update(dt);
        pan_interpolator.Update(dt);
        focus_interpolator.Update(dt);
        // A move ends by time, not by its interpolators; step None makes the next Update advance.
        time -= dt;
        if (time <= 0.0f)
            step = ScriptStep::None;
        break;
    case ScriptStep::Wait:
        // A wait advances within the same frame once its time runs out.
        time -= dt;
        if (time <= 0.0f)
            Advance();
        break;
    case ScriptStep::HandBack:
        // Hands back to the player camera with a snap event; the BackCamera switch deactivates
        // this component without freeing the mouse.
        Messaging::trigger_event(CameraSnapsEvent());
        Trigger(CameraType::BackCamera);
        Advance();
        break;
    case ScriptStep::None:
        break;
    }
}

void ScriptableCameraControl::Update(float dt)
{
    // Each loop may start once per Update.
    mLoopsThisFrame.clear();
    // A finished instruction (step None) is replaced before this frame's step runs; iterator -1
    // means there is no script.
    if (step == ScriptStep::None && iterator != -1)
        Advance();
    RunStep(dt);
    // Scripts keep running while inactive, but only an active camera moves.
    if (!isActive())
        return;
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Frame(owner->getTransform(), player.lock());
    if (std::shared_ptr<Camera3D> camera3D = owner->getComponent<Camera3D>())
    {
        const Transform3D& camera = owner->getTransform();
        // The Camera3D aims at a point 10 units ahead along -Z, the camera's forward direction.
        camera3D->setTargetPos(camera.getTranlation() - camera.getZAxis() * 10.0f);
    }
}

void ScriptableCameraControl::Frame(Transform3D& camera, const std::shared_ptr<Entity>& character)
{
    // `at` aliases the owner's translation, so each assignment to it moves the camera.
    glm::vec3& at = camera.getTranlation();
    if (!has_two_positions)
    {
        position2 = position1;
        at = position1;
    }
    else if (character)
    {
        // With two positions the camera slides along the segment, level with the player shifted by
        // panning_offset and clamped to the ends; e.g. from (0,0,0) to (10,0,0) with the player at
        // (4,0,3) and an offset of 2, the mark is (6,0,3) and the camera goes to (6,0,0), while a
        // player at (9,0,0) puts it at position2.
        const glm::vec3 player_at = character->getWorldTransform().getTranlation();
        const glm::vec3 track = position2 - position1;
        if (NearZero(track))
            at = position1;
        else
        {
            const glm::vec3 d = glm::normalize(track);
            const glm::vec3 mark = player_at + d * panning_offset;
            if (glm::dot(d, position2 - mark) < 0.0f)
                at = position2;
            else if (glm::dot(d, position1 - mark) >= 0.0f)
                at = position1;
            else
                at = position1 + d * glm::dot(d, mark - position1);
        }
    }

    // A focus point is looked at directly, and a focus vector as an offset from the camera.
    if (set_focus_on_other_thing)
        camera.LookAt(focus_is_point ? focus_point : at + focus_point, -1.0f);
    else if (character)
    {
        const glm::vec3 player_at = character->getWorldTransform().getTranlation();
        // While the focus eases to the player, each frame re-keys it from its current value to the
        // player's present position over the remaining `time`, so the ease follows a moving
        // player.
        if (focus_interpolator.active)
        {
            camera.LookAt(focus_point, -1.0f);
            focus_interpolator.setKeyFrame(time, focus_point, player_at, at);
            focus_interpolator.elapsed = 0.0f;
        }
        else
        {
            focus_point = player_at;
            camera.LookAt(player_at, -1.0f);
        }
    }

    // Level the X axis without changing where the camera looks.
    const glm::vec3 z = glm::normalize(camera.getZAxis());
    if (!NearZero(z - WORLD_UP))
    {
        // level is the horizontal direction square to the view; x and level both lie square to the
        // view, so their cross product runs along the view axis and the rotation only rolls the
        // camera, by the angle between them (0 to 180 degrees).
        const glm::vec3 level = glm::normalize(glm::cross(WORLD_UP, z));
        if (!IsNan(level) && !NearZero(level))
        {
            const glm::vec3 x = camera.getXAxis();
            const glm::vec3 turn = glm::cross(x, level);
            if (!NearZero(turn))
            {
                const glm::vec3 axis = glm::normalize(turn);
                if (!IsNan(axis))
                    camera.RotateRad(std::atan2(glm::length(turn), glm::dot(x, level)), axis);
            }
        }
    }
    // The roll can leave the camera upside down; a half turn about Z puts its Y axis back above
    // the horizon.
    if (camera.getYAxis().y < 0.0f)
        camera.RotateZ(180.0f);
}
