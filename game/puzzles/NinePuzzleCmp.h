#pragma once

#include <bitset>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Event.h"
#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/StateMachine.h"
#include "framework/CoolDown.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/EntityReference.h"

class Entity;
struct CollisionStartedEvent;
struct CollisionEndedEvent;

// NinePuzzleCmp: the board of the nine-cell puzzle. Its cells (entities with NinePuzzleCellCmp and a
// collider that reports contacts, direct children of the board) are laid out in a 3 x 3 grid "cell_offset"
// apart at logic start; eight cubes (NinePuzzleCubeCmp on pushable blocks) each belong on the cell of their
// place, the centre (4) stays free. The board listens to its cells' contacts and keeps one bit per cell
// (bit 4 preset) and the cube that set it. The first time all nine are set it triggers
// NinePuzzleCubesJoinEvent (its own cubes glide to their cells over "cubes_attract_interp_time"), then
// records the "checkpoint" with the "player" as toucher, triggers NinePuzzleCompletedEvent (its cubes
// become heavy, inactive, group "Puzzle_Block") and, 2 s later, sends the activation signal (true) once
// to each of "activable_objects". JSON: "cell_offset", "cubes_attract_interp_time"; properties
// "activable_objects", "checkpoint", "player" (overrides under "class NinePuzzleCmp"). Nothing saved.
// Main thread only.
class NinePuzzleCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // The cell index 0..8 of the grid in rows (column n mod 3, row n div 3); 9 means no place.
    enum CellPlace : int
    {
    };
    static constexpr int CELL_COUNT = 9;
    static constexpr CellPlace NO_PLACE = static_cast<CellPlace>(9);
    static constexpr int CENTRE = 4;

    NinePuzzleCmp() = default;
    // Copies the settings and the run-time state; the copy builds its own state machine in InternalInit.
    NinePuzzleCmp(const NinePuzzleCmp& other) = default;
    ~NinePuzzleCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NinePuzzleCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Places one descendant that has a NinePuzzleCellCmp and listens to its contacts.
    void SetUpCell(const std::shared_ptr<Entity>& cell);
    // The cell's local position for a place and an offset: (0, 0, 0) outside 0..8.
    static glm::vec3 CellOffset(int place, float offset);
    static bool isCubeOnItsCell(const std::shared_ptr<Entity>& cell, const std::shared_ptr<Entity>& other);
    // The cube set the bit of its place on one of this board's cells (so it is this board's cube).
    bool ownsCube(const std::shared_ptr<Entity>& cube) const;

    void OnCellContactStarted(const CollisionStartedEvent& event);
    void OnCellContactEnded(const CollisionEndedEvent& event);

    const std::bitset<CELL_COUNT>& getPlacedCells() const { return placedCells; }
    const StateMachine& getStateMachine() const { return stateMachine; }
    bool isActivationPending() const { return activationPending; }

    std::vector<EntityReference> activable_objects;
    EntityReference checkpoint;
    EntityReference player;
    float cell_offset = 1.0f;
    float cubes_attract_interp_time = 0.5f;

private:
    void EnterAttractCubes();
    void UpdateAttractCubes(float dt);
    void EnterCompleted();
    void TakeCheckpoint();

    std::bitset<CELL_COUNT> placedCells;
    std::weak_ptr<Entity> placedCubes[CELL_COUNT];
    bool attractStarted = false;
    bool activationPending = false;
    CoolDown attractCoolDown;
    CoolDown activationCoolDown;
    float activationDelay = 2.0f;
    StateMachine stateMachine;
};

// Triggered by a board when its cubes are all in place: the board's cubes glide to their cells over `time`.
// `puzzle` is valid only during the dispatch.
class NinePuzzleCubesJoinEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    NinePuzzleCubesJoinEvent(NinePuzzleCmp* puzzle, float time) : puzzle(puzzle), time(time) {}

    // The world position of the sending board's first direct child whose cell has the place; (0, 0, 0)
    // when there is none.
    glm::vec3 getCellPosition(int place) const;

    NinePuzzleCmp* puzzle;
    float time;
};

// Triggered by a board when it is completed: its cubes turn into heavy, inactive puzzle blocks. `puzzle`
// is valid only during the dispatch.
class NinePuzzleCompletedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit NinePuzzleCompletedEvent(NinePuzzleCmp* puzzle) : puzzle(puzzle) {}

    NinePuzzleCmp* puzzle;
};
