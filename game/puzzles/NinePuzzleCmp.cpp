/*
 * Runs a nine-cell placement puzzle on a board entity whose children carry NinePuzzleCellCmp.
 * LogicInit places each cell on a 3×3 grid and subscribes to its contacts. A cube whose cube_place
 * matches a cell's cell_place marks that place in placedCells and is stored in placedCubes. Once
 * every place is marked, the state machine goes from Incomplete to AttractCubes, which announces
 * NinePuzzleCubesJoinEvent and waits the interpolation time. It then enters Completed, which takes
 * the linked checkpoint, announces completion, and turns the board into a dynamic Puzzle_Block.
 * After activationDelay, the board sends a true signal to each activable object.
 */
#include "puzzles/NinePuzzleCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/NinePuzzleCellCmp.h"
#include "puzzles/NinePuzzleCubeCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(NinePuzzleCmp, InteractiveObjectCmp);
GAME_CREATOR(NinePuzzleCmp);

PROPERTIES_BEGIN(NinePuzzleCmp)
GUARDED_PROPERTY("activable_objects", activable_objects);
GUARDED_PROPERTY("checkpoint", checkpoint);
GUARDED_PROPERTY("player", player);
PROPERTIES_END

RTTI_DEFINE_TYPE(NinePuzzleCubesJoinEvent, "class NinePuzzleCubesJoinEvent", Messaging::Event);
RTTI_DEFINE_TYPE(NinePuzzleCompletedEvent, "class NinePuzzleCompletedEvent", Messaging::Event);

namespace
{
// A valid place runs from 0 to CELL_COUNT − 1. Every contact handler and CellOffset rejects any
// other value before using it as an index.
bool isPlace(int place)
{
    return place >= 0 && place < NinePuzzleCmp::CELL_COUNT;
}
} // namespace

// Searches the board's children for the cell holding this place and returns its world position.
// Without a board, or without a matching cell, it returns the origin.
glm::vec3 NinePuzzleCubesJoinEvent::getCellPosition(int place) const
{
    std::shared_ptr<Entity> board = puzzle ? puzzle->getOwner() : nullptr;
    if (!board)
        return glm::vec3(0.0f);
    for (const std::shared_ptr<Entity>& child : board->getAllChilds())
    {
        std::shared_ptr<NinePuzzleCellCmp> cell = child ? child->getComponent<NinePuzzleCellCmp>() : nullptr;
        if (cell && cell->cell_place == place)
            return child->getWorldTransform().getTranlation();
    }
    return glm::vec3(0.0f);
}

// "cell_offset" and "cubes_attract_interp_time" come from the document. The checkpoint, player and
// activable-object references come from the registered properties.
void NinePuzzleCmp::Load(const Json::Value& value)
{
    const char* place = "NinePuzzleCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "cell_offset", cell_offset, place);
    JsonMembers::Read(value, "cubes_attract_interp_time", cubes_attract_interp_time, place);
}

// Only AttractCubes has an update step. Completed acts once on entry, and Incomplete does nothing,
// so the board waits there until all places are filled.
void NinePuzzleCmp::InternalInit()
{
    stateMachine.AddState(this, "AttractCubes", &NinePuzzleCmp::EnterAttractCubes,
                          &NinePuzzleCmp::UpdateAttractCubes, nullptr);
    stateMachine.AddState(this, "Completed", &NinePuzzleCmp::EnterCompleted, nullptr, nullptr);
    stateMachine.AddState(this, "Incomplete", nullptr, nullptr, nullptr);
    stateMachine.InitializeState("Incomplete");
    // The centre place counts as filled from the start, so only the other places need cubes.
    placedCells.set(CENTRE);
}

void NinePuzzleCmp::LogicInit()
{
    std::shared_ptr<Entity> board = getOwner();
    if (!board)
        return;
    board->ApplyToAllChilds([this](const std::shared_ptr<Entity>& entity) { SetUpCell(entity); });
}

// The place's column and row map to −1, 0 or +1 along x and z, each times the offset. For example,
// with an offset of 2, place 5 gives x = (5 % 3 − 1)·2 = 2 and z = (5 / 3 − 1)·2 = 0. An invalid
// place gives the origin.
glm::vec3 NinePuzzleCmp::CellOffset(int place, float offset)
{
    if (!isPlace(place))
        return glm::vec3(0.0f);
    return glm::vec3(static_cast<float>(place % 3 - 1) * offset, 0.0f,
                     static_cast<float>(place / 3 - 1) * offset);
}

// Children without a cell component are skipped. The handlers are registered on the cell entity,
// so the contact event's own entity is the cell. The translation is set first and the bounding
// volume refreshed afterwards, so the collider matches the new spot.
void NinePuzzleCmp::SetUpCell(const std::shared_ptr<Entity>& entity)
{
    std::shared_ptr<NinePuzzleCellCmp> cell = entity ? entity->getComponent<NinePuzzleCellCmp>() : nullptr;
    if (!cell)
        return;
    Messaging::EventHandler& handler = entity->getEventHandler();
    handler.register_handler(this, &NinePuzzleCmp::OnCellContactStarted);
    handler.register_handler(this, &NinePuzzleCmp::OnCellContactEnded);
    entity->getTransform().getTranlation() = CellOffset(cell->cell_place, cell_offset);
    if (std::shared_ptr<CollisionCmp> collider = entity->getComponent<CollisionCmp>())
        collider->UpdateBoundingVolume();
    else
        detail::LogWarning("NinePuzzleCmp::SetUpCell", "the cell \"", entity->getName().c_str(),
                           "\" has no CollisionCmp; no cube will be noticed on it.");
}

// Only a cube resting on the cell of its own place counts. Cubes on other cells are ignored by
// both contact handlers.
bool NinePuzzleCmp::isCubeOnItsCell(const std::shared_ptr<Entity>& cell, const std::shared_ptr<Entity>& other)
{
    if (!cell || !other)
        return false;
    std::shared_ptr<NinePuzzleCubeCmp> cube = other->getComponent<NinePuzzleCubeCmp>();
    std::shared_ptr<NinePuzzleCellCmp> place = cell->getComponent<NinePuzzleCellCmp>();
    return cube && place && cube->cube_place == place->cell_place;
}

// A linear search over placedCubes; an expired entry never matches.
bool NinePuzzleCmp::ownsCube(const std::shared_ptr<Entity>& cube) const
{
    if (!cube)
        return false;
    for (const std::weak_ptr<Entity>& placed : placedCubes)
        if (placed.lock() == cube)
            return true;
    return false;
}

// attractStarted ensures that a cube leaving and returning after the join never starts the
// attraction a second time.
void NinePuzzleCmp::OnCellContactStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> cell = event.getEntity();
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!isCubeOnItsCell(cell, other))
        return;
    const int place = cell->getComponent<NinePuzzleCellCmp>()->cell_place;
    if (!isPlace(place))
        return;
    placedCells.set(place);
    placedCubes[place] = other;
    if (placedCells.all() && !attractStarted)
    {
        stateMachine.setState("AttractCubes");
        attractStarted = true;
    }
}

// The place bit is cleared on every matching end, even after the join, but the stored cube is kept
// from then on.
void NinePuzzleCmp::OnCellContactEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> cell = event.getEntity();
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!isCubeOnItsCell(cell, other))
        return;
    const int place = cell->getComponent<NinePuzzleCellCmp>()->cell_place;
    if (!isPlace(place))
        return;
    placedCells.reset(place);
    // Once the cubes have joined they stay this board's cubes, whatever their contacts do.
    if (!attractStarted)
        placedCubes[place].reset();
}

// The cool-down lasts the same time that the join event hands to its listeners, so the switch to
// Completed comes when that interval is over.
void NinePuzzleCmp::EnterAttractCubes()
{
    Messaging::trigger_event(NinePuzzleCubesJoinEvent(this, cubes_attract_interp_time));
    attractCoolDown.time = cubes_attract_interp_time;
    attractCoolDown.Reset();
}

// Completed is entered only once the cool-down reports the time elapsed and is not blocked.
void NinePuzzleCmp::UpdateAttractCubes(float dt)
{
    if (attractCoolDown.Update(dt) && !attractCoolDown.blocked)
        stateMachine.setState("Completed");
}

// Both references must resolve. The CheckpointCmp sits on the checkpoint's "checkpoint_collider"
// child, as for a real touch. Its cool-down still applies: a completion inside that cool-down
// records nothing but still turns on that checkpoint's particles.
void NinePuzzleCmp::TakeCheckpoint()
{
    std::shared_ptr<Entity> checkpointEntity = checkpoint.getEntity();
    std::shared_ptr<Entity> toucher = player.getEntity();
    if (!checkpointEntity || !toucher)
        return;
    std::shared_ptr<Entity> collider = checkpointEntity->getChild("checkpoint_collider");
    if (!collider)
    {
        detail::LogWarning("NinePuzzleCmp::EnterCompleted", "the checkpoint \"",
                           checkpointEntity->getName().c_str(),
                           "\" has no \"checkpoint_collider\"; no checkpoint is recorded.");
        return;
    }
    std::shared_ptr<CheckpointCmp> taker = collider->getComponent<CheckpointCmp>();
    if (!taker)
    {
        detail::LogWarning("NinePuzzleCmp::EnterCompleted", "the \"checkpoint_collider\" of \"",
                           checkpointEntity->getName().c_str(),
                           "\" has no CheckpointCmp; no checkpoint is recorded.");
        return;
    }
    // Recorded as if the player had touched the checkpoint.
    taker->TakeCheckpoint(toucher);
}

// Completion arms the delayed activation that Update fires. The collision group and the dynamic
// type then turn the board into a movable block.
void NinePuzzleCmp::EnterCompleted()
{
    TakeCheckpoint();
    Messaging::trigger_event(NinePuzzleCompletedEvent(this));
    activationCoolDown.time = activationDelay;
    activationCoolDown.Reset();
    activationPending = true;
    if (std::shared_ptr<BoxColliderCmp> box = getComponent<BoxColliderCmp>())
        box->setCollGroup("Puzzle_Block");
    if (std::shared_ptr<CollisionCmp> collider = getComponent<CollisionCmp>())
        collider->setCollType(DYNAMIC);
}

// The state machine runs every frame. The pending activation fires once, with the owner as sender,
// through HandleEvent on each activable object that resolves; unresolved references are skipped.
// The flag is then cleared, so the signal is never sent again.
void NinePuzzleCmp::Update(float dt)
{
    stateMachine.Update(dt);
    if (!activationPending)
        return;
    if (!activationCoolDown.Update(dt) || activationCoolDown.blocked)
        return;
    ReactiveButtonStateChangeEvent signal(getOwner(), true);
    for (const EntityReference& reference : activable_objects)
        if (std::shared_ptr<Entity> target = reference.getEntity())
            target->HandleEvent(signal);
    activationPending = false;
}
