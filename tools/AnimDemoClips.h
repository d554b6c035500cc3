#pragma once
// The demo clips of the game's data: a door's "Open" and "Close", the clips of the small box
// character, the final door's "Open" and the moon floodgate's five. Header-only so that the clip writer
// tool and the tests that read its files back share one definition.
//
// Door: two joints, "leaf_left" (hinge at x = -1, the leaf reaching +x) and "leaf_right" (hinge at
// x = +1, reaching -x), both swinging a quarter turn toward +z over one second; "Close" is "Open" played
// backwards, so a door reversing at time t continues at 1 - t with the same pose.
//
// Character: six joints, direct children of the character's root and named after those child entities:
// "torso", "head", "arm_left", "arm_right", "leg_left", "leg_right" (pivots at the hips, shoulders and
// neck; the visible boxes hang below them as their own children). Every clip keys every joint's
// translation over its whole length, so the clip's duration is its length and cross-fades keep each
// joint in place. +z is forward; a negative turn about x swings a limb forward.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "anim/AnimationWriter.h"

namespace AnimDemo
{

using Anim::AnimationWriter;
using Anim::AnimKey;

struct Clip
{
    std::string file; // file name in the data folder (the clip's resource name)
    AnimationWriter::JointRecords joints;
};

// A turn in degrees about an axis, at a time.
struct Turn
{
    float time;
    float degrees;
};

inline glm::quat AxisAngle(const glm::vec3& axis, float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// A joint held at `position` for the whole clip, turning about `axis` through the given keys.
inline AnimationWriter::JointRecord Joint(const std::string& name, const glm::vec3& position, float length,
                                          const glm::vec3& axis, const std::vector<Turn>& turns)
{
    AnimationWriter::JointRecord joint;
    joint.name = name;
    for (int axisIndex = 0; axisIndex < 3; ++axisIndex)
        joint.scalar[axisIndex] = {{position[axisIndex], 0.0f}, {position[axisIndex], length}};
    for (const Turn& turn : turns)
        joint.rotation.push_back({AxisAngle(axis, turn.degrees), turn.time});
    return joint;
}

// The same with the height (translation y) keyed too: `bob` holds (time, y) pairs.
inline AnimationWriter::JointRecord BobbingJoint(const std::string& name, const glm::vec3& position,
                                                 float length, const std::vector<AnimKey<float>>& bob,
                                                 const glm::vec3& axis, const std::vector<Turn>& turns)
{
    AnimationWriter::JointRecord joint = Joint(name, position, length, axis, turns);
    joint.scalar[1] = bob;
    return joint;
}

inline Clip Door(const std::string& file, bool opening)
{
    const float length = 1.0f;
    auto keys = [&](float quarter)
    {
        std::vector<Turn> turns = {{0.0f, 0.0f}, {0.5f, quarter * 0.5f}, {1.0f, quarter}};
        if (!opening)
            for (Turn& turn : turns)
                turn.degrees = quarter - turn.degrees;
        return turns;
    };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    return {file,
            {Joint("leaf_left", {-1.0f, 0.0f, 0.0f}, length, up, keys(-90.0f)),
             Joint("leaf_right", {1.0f, 0.0f, 0.0f}, length, up, keys(90.0f))}};
}

// The final door: its panel, the joint "final_door_panel" (resting at the door's origin), rises into the
// lintel over two seconds, slowly at first.
inline Clip FinalDoorOpen(const std::string& file)
{
    const float length = 2.0f;
    const std::vector<AnimKey<float>> rise = {{0.0f, 0.0f}, {0.4f, 0.6f}, {1.8f, 1.4f}, {3.1f, length}};
    return {file,
            {BobbingJoint("final_door_panel", glm::vec3(0.0f), length, rise, glm::vec3(0.0f, 1.0f, 0.0f),
                          {{0.0f, 0.0f}, {length, 0.0f}})}};
}

// Rest pivots of the character's joints.
const glm::vec3 TORSO(0.0f, 0.1f, 0.0f);
const glm::vec3 HEAD(0.0f, 0.75f, 0.0f);
const glm::vec3 ARM_LEFT(0.35f, 0.6f, 0.0f);
const glm::vec3 ARM_RIGHT(-0.35f, 0.6f, 0.0f);
const glm::vec3 LEG_LEFT(0.15f, 0.0f, 0.0f);
const glm::vec3 LEG_RIGHT(-0.15f, 0.0f, 0.0f);
const glm::vec3 X_AXIS(1.0f, 0.0f, 0.0f);

// Keys of a limb swinging between +swing and -swing once per `length`, starting at `phase` (+1 or -1).
inline std::vector<Turn> Swing(float length, float swing, float phase, float offset = 0.0f)
{
    return {{0.0f, offset + phase * swing},
            {length * 0.25f, offset},
            {length * 0.5f, offset - phase * swing},
            {length * 0.75f, offset},
            {length, offset + phase * swing}};
}

// A height that dips by `depth` twice per `length` (once per step).
inline std::vector<AnimKey<float>> Bob(float rest, float length, float depth)
{
    return {{rest, 0.0f},
            {rest - depth, length * 0.25f},
            {rest, length * 0.5f},
            {rest - depth, length * 0.75f},
            {rest, length}};
}

// A gait: legs and arms swinging in opposition, the torso leaning forward by `lean` and bobbing.
inline Clip Gait(const std::string& file, float length, float legSwing, float armSwing, float lean,
                 float depth)
{
    return {file,
            {BobbingJoint("torso", TORSO, length, Bob(TORSO.y, length, depth), X_AXIS,
                          {{0.0f, -lean}, {length, -lean}}),
             BobbingJoint("head", HEAD, length, Bob(HEAD.y, length, depth), X_AXIS,
                          {{0.0f, 0.0f}, {length, 0.0f}}),
             Joint("arm_left", ARM_LEFT, length, X_AXIS, Swing(length, armSwing, 1.0f)),
             Joint("arm_right", ARM_RIGHT, length, X_AXIS, Swing(length, armSwing, -1.0f)),
             Joint("leg_left", LEG_LEFT, length, X_AXIS, Swing(length, legSwing, -1.0f)),
             Joint("leg_right", LEG_RIGHT, length, X_AXIS, Swing(length, legSwing, 1.0f))}};
}

// A pose in which the torso leans by `lean` and both arms turn by the given keys; legs still.
inline Clip ArmsPose(const std::string& file, float length, const std::vector<Turn>& torso,
                     const std::vector<Turn>& arms, const std::vector<Turn>& legLeft = {},
                     const std::vector<Turn>& legRight = {})
{
    const std::vector<Turn> still = {{0.0f, 0.0f}, {length, 0.0f}};
    return {file,
            {Joint("torso", TORSO, length, X_AXIS, torso), Joint("head", HEAD, length, X_AXIS, torso),
             Joint("arm_left", ARM_LEFT, length, X_AXIS, arms),
             Joint("arm_right", ARM_RIGHT, length, X_AXIS, arms),
             Joint("leg_left", LEG_LEFT, length, X_AXIS, legLeft.empty() ? still : legLeft),
             Joint("leg_right", LEG_RIGHT, length, X_AXIS, legRight.empty() ? still : legRight)}};
}

inline Clip Die(const std::string& file)
{
    const float length = 1.2f;
    // Falls backwards: the torso and head turn a quarter back while sinking; arms fly up.
    const std::vector<Turn> fall = {{0.0f, 0.0f}, {0.3f, 10.0f}, {1.0f, 85.0f}, {length, 90.0f}};
    const std::vector<Turn> arms = {{0.0f, 0.0f}, {0.5f, -120.0f}, {length, -150.0f}};
    const std::vector<Turn> legs = {{0.0f, 0.0f}, {length, -20.0f}};
    Clip clip = ArmsPose(file, length, fall, arms, legs, legs);
    const std::vector<AnimKey<float>> sinkTorso = {
        {TORSO.y, 0.0f}, {TORSO.y - 0.35f, 1.0f}, {TORSO.y - 0.4f, length}};
    const std::vector<AnimKey<float>> sinkHead = {
        {HEAD.y, 0.0f}, {HEAD.y - 0.9f, 1.0f}, {HEAD.y - 1.0f, length}};
    const std::vector<AnimKey<float>> backHead = {
        {HEAD.z, 0.0f}, {HEAD.z - 0.6f, 1.0f}, {HEAD.z - 0.65f, length}};
    clip.joints[0].scalar[1] = sinkTorso;
    clip.joints[1].scalar[1] = sinkHead;
    clip.joints[1].scalar[2] = backHead;
    return clip;
}

// The turret (shooter enemy): joints "Skull" and "Jaw" under its model. "Idle" (2 s) sways the skull and
// works the jaw a little; "Shoot" (1 s) throws the jaw open and the skull back, the ball leaving at three
// quarters when the jaw is widest, then closes again.
const glm::vec3 SKULL(0.0f, 0.15f, 0.0f);
const glm::vec3 JAW(0.0f, -0.12f, 0.05f);

inline Clip TurretIdle(const std::string& file)
{
    const float length = 2.0f;
    return {file,
            {BobbingJoint("Skull", SKULL, length, Bob(SKULL.y, length, 0.03f), glm::vec3(0.0f, 1.0f, 0.0f),
                          Swing(length, 6.0f, 1.0f)),
             Joint("Jaw", JAW, length, X_AXIS,
                   {{0.0f, 0.0f}, {0.5f, 8.0f}, {1.0f, 0.0f}, {1.5f, 8.0f}, {length, 0.0f}})}};
}

inline Clip TurretShoot(const std::string& file)
{
    const float length = 1.0f;
    return {
        file,
        {Joint("Skull", SKULL, length, X_AXIS, {{0.0f, 0.0f}, {0.6f, -12.0f}, {0.8f, 6.0f}, {length, 0.0f}}),
         Joint("Jaw", JAW, length, X_AXIS, {{0.0f, 0.0f}, {0.6f, 15.0f}, {0.75f, 40.0f}, {length, 0.0f}})}};
}

// Floodgate: three rings facing +z, direct children of the gate's root: "outer_ring", "medium_ring" and
// "inner_core", all pivoting at (0, GATE_HEIGHT, 0). Each placement clip starts where the previous one
// ended and keys every ring, so playing one clip to its end shows the gate as the whole sequence left it
// (a restored checkpoint plays only the clip of its count): "OuterRotate" turns the outer ring a quarter,
// "OuterDown" lowers it, "Medium" turns the middle ring back, "Inner" spins the core once and "Descend"
// sinks the three rings into the ground.
const float GATE_HEIGHT = 2.5f;
const float GATE_OUTER_DROP = 0.4f;
const float GATE_SUNK = -3.5f;
const glm::vec3 Z_AXIS(0.0f, 0.0f, 1.0f);

struct GatePose
{
    float outerTurn = 0.0f;
    float outerY = GATE_HEIGHT;
    float mediumTurn = 0.0f;
    float mediumY = GATE_HEIGHT;
    float innerTurn = 0.0f;
    float innerY = GATE_HEIGHT;
};

// One ring going from one turn and height to another over the clip, through `spins` full-turn steps
// when it spins (each key at most a third of a turn apart, so the rotation keys do not take a short cut).
inline AnimationWriter::JointRecord GateRing(const std::string& name, float length, float fromTurn,
                                             float toTurn, float fromY, float toY)
{
    std::vector<Turn> turns;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(toTurn - fromTurn) / 120.0f)));
    for (int i = 0; i <= steps; ++i)
    {
        const float share = static_cast<float>(i) / static_cast<float>(steps);
        turns.push_back({length * share, fromTurn + (toTurn - fromTurn) * share});
    }
    AnimationWriter::JointRecord joint = Joint(name, {0.0f, GATE_HEIGHT, 0.0f}, length, Z_AXIS, turns);
    joint.scalar[1] = {{fromY, 0.0f}, {toY, length}};
    return joint;
}

inline Clip Gate(const std::string& file, float length, const GatePose& from, const GatePose& to)
{
    return {file,
            {GateRing("outer_ring", length, from.outerTurn, to.outerTurn, from.outerY, to.outerY),
             GateRing("medium_ring", length, from.mediumTurn, to.mediumTurn, from.mediumY, to.mediumY),
             GateRing("inner_core", length, from.innerTurn, to.innerTurn, from.innerY, to.innerY)}};
}

inline std::vector<Clip> GateClips()
{
    GatePose rest;
    GatePose rotated = rest;
    rotated.outerTurn = 90.0f;
    GatePose down = rotated;
    down.outerY = GATE_HEIGHT - GATE_OUTER_DROP;
    GatePose medium = down;
    medium.mediumTurn = -120.0f;
    GatePose inner = medium;
    inner.innerTurn = 360.0f;
    GatePose sunk = inner;
    sunk.outerY = sunk.mediumY = sunk.innerY = GATE_SUNK;
    return {Gate("floodgate_outer_rotate.anim", 1.5f, rest, rotated),
            Gate("floodgate_outer_down.anim", 1.5f, rotated, down),
            Gate("floodgate_medium.anim", 1.5f, down, medium),
            Gate("floodgate_inner.anim", 2.0f, medium, inner),
            Gate("floodgate_descend.anim", 3.0f, inner, sunk)};
}

// The spear enemy: joints "Spear_Body" (the hooded body, pivot at its middle) and "Spear_Lance" (the
// lance held forward) under its model. "Idle" (2 s) breathes and sways the lance; "Aim" (1 s, stretched to
// the aiming time) draws the lance back and crouches; "Attack" (1 s) holds it drawn for three quarters,
// when the dash starts, then thrusts it; "Stun" (1 s) wobbles the body; "Die" (2 s) sinks the body and lets
// the lance fall.
const glm::vec3 SPEAR_BODY(0.0f, 0.0f, 0.0f);
const glm::vec3 SPEAR_LANCE(0.3f, 0.1f, 0.2f);
const glm::vec3 Y_AXIS(0.0f, 1.0f, 0.0f);

inline Clip SpearIdle(const std::string& file)
{
    const float length = 2.0f;
    return {file,
            {BobbingJoint("Spear_Body", SPEAR_BODY, length, Bob(SPEAR_BODY.y, length, 0.04f), Y_AXIS,
                          Swing(length, 4.0f, 1.0f)),
             Joint("Spear_Lance", SPEAR_LANCE, length, X_AXIS, Swing(length, 5.0f, -1.0f))}};
}

inline Clip SpearAim(const std::string& file)
{
    const float length = 1.0f;
    AnimationWriter::JointRecord lance =
        Joint("Spear_Lance", SPEAR_LANCE, length, X_AXIS, {{0.0f, 0.0f}, {length, -20.0f}});
    lance.scalar[2] = {{SPEAR_LANCE.z, 0.0f}, {SPEAR_LANCE.z - 0.35f, length}};
    return {file,
            {BobbingJoint("Spear_Body", SPEAR_BODY, length, {{0.0f, 0.0f}, {-0.12f, length}}, X_AXIS,
                          {{0.0f, 0.0f}, {length, 10.0f}}),
             lance}};
}

inline Clip SpearAttack(const std::string& file)
{
    const float length = 1.0f;
    AnimationWriter::JointRecord lance =
        Joint("Spear_Lance", SPEAR_LANCE, length, X_AXIS, {{0.0f, -20.0f}, {0.75f, -20.0f}, {length, 0.0f}});
    lance.scalar[2] = {
        {SPEAR_LANCE.z - 0.35f, 0.0f}, {SPEAR_LANCE.z - 0.35f, 0.75f}, {SPEAR_LANCE.z + 0.4f, length}};
    return {file,
            {BobbingJoint("Spear_Body", SPEAR_BODY, length, {{-0.12f, 0.0f}, {-0.12f, 0.75f}, {0.0f, length}},
                          X_AXIS, {{0.0f, 10.0f}, {0.75f, 10.0f}, {length, 20.0f}}),
             lance}};
}

inline Clip SpearStun(const std::string& file)
{
    const float length = 1.0f;
    return {file,
            {Joint("Spear_Body", SPEAR_BODY, length, Z_AXIS, Swing(length, 12.0f, 1.0f)),
             Joint("Spear_Lance", SPEAR_LANCE, length, X_AXIS, {{0.0f, 30.0f}, {length, 30.0f}})}};
}

inline Clip SpearDie(const std::string& file)
{
    const float length = 2.0f;
    return {
        file,
        {BobbingJoint("Spear_Body", SPEAR_BODY, length, {{0.0f, 0.0f}, {-0.3f, 1.0f}, {-0.45f, length}},
                      X_AXIS, {{0.0f, 0.0f}, {1.0f, -60.0f}, {length, -85.0f}}),
         Joint("Spear_Lance", SPEAR_LANCE, length, X_AXIS, {{0.0f, 0.0f}, {1.0f, 70.0f}, {length, 90.0f}})}};
}

// Every demo clip, in the order the tool writes them.
inline std::vector<Clip> AllClips()
{
    std::vector<Clip> clips = {
        Door("door_open.anim", true),
        Door("door_close.anim", false),
        Gait("player_idle.anim", 2.0f, 0.0f, 4.0f, 0.0f, 0.02f),
        Gait("player_walk.anim", 1.0f, 25.0f, 20.0f, 5.0f, 0.04f),
        Gait("player_run.anim", 0.6f, 45.0f, 40.0f, 15.0f, 0.07f),
        ArmsPose("player_push_enter.anim", 0.4f, {{0.0f, 0.0f}, {0.4f, -15.0f}},
                 {{0.0f, 0.0f}, {0.4f, -80.0f}}),
        ArmsPose("player_push_idle.anim", 1.0f, {{0.0f, -15.0f}, {0.5f, -17.0f}, {1.0f, -15.0f}},
                 {{0.0f, -80.0f}, {0.5f, -78.0f}, {1.0f, -80.0f}}),
        ArmsPose("player_push.anim", 0.8f, {{0.0f, -20.0f}, {0.8f, -20.0f}}, {{0.0f, -80.0f}, {0.8f, -80.0f}},
                 Swing(0.8f, 20.0f, -1.0f), Swing(0.8f, 20.0f, 1.0f)),
        ArmsPose("player_damage.anim", 0.5f, {{0.0f, 0.0f}, {0.15f, 20.0f}, {0.5f, 0.0f}},
                 {{0.0f, 0.0f}, {0.15f, -40.0f}, {0.5f, 0.0f}}),
        Die("player_die.anim"),
        ArmsPose("player_receive_hands.anim", 0.8f, {{0.0f, 0.0f}, {0.8f, 0.0f}},
                 {{0.0f, 0.0f}, {0.3f, -60.0f}, {0.5f, -60.0f}, {0.8f, 0.0f}}),
        TurretIdle("turret_idle.anim"),
        TurretShoot("turret_shoot.anim"),
        FinalDoorOpen("final_door_open.anim"),
        SpearIdle("spear_idle.anim"),
        SpearAim("spear_aim.anim"),
        SpearAttack("spear_attack.anim"),
        SpearStun("spear_stun.anim"),
        SpearDie("spear_die.anim"),
    };
    for (Clip& clip : GateClips())
        clips.push_back(std::move(clip));
    return clips;
}

} // namespace AnimDemo
