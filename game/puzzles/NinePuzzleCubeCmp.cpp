/*
 * Drives one cube of the nine-cell puzzle. At logic start its place picks the model of its
 * "block_model" child. It then hears every board's join and completion events but acts only on
 * those from the board that owns it. On a join, a cosine interpolator moves attractedPosition from
 * the cube's spot to its cell, and each Update copies that point's x and z into the owner's
 * transform. On completion it reconfigures the block, rigid body and box collider, warning about
 * each one that is missing and still changing the rest.
 */
#include "puzzles/NinePuzzleCubeCmp.h"

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/RigidBodyCmp.h"
#include "puzzles/BlockCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(NinePuzzleCubeCmp, InteractiveObjectCmp);
GAME_CREATOR(NinePuzzleCubeCmp);

PROPERTIES_BEGIN(NinePuzzleCubeCmp)
GUARDED_PROPERTY("cube_place", cube_place);
PROPERTIES_END

namespace
{
// The models of the places 0..8; the centre has no cube.
const char* const CUBE_MODELS[NinePuzzleCmp::CELL_COUNT] = {"nine_puzzle_block01_.model",
                                                            "nine_puzzle_block02_.model",
                                                            "nine_puzzle_block03_.model",
                                                            "nine_puzzle_block04_.model",
                                                            nullptr,
                                                            "nine_puzzle_block06_.model",
                                                            "nine_puzzle_block07_.model",
                                                            "nine_puzzle_block08_.model",
                                                            "nine_puzzle_block09_.model"};

constexpr const char* COMPLETED_PLACE = "NinePuzzleCubeCmp::OnCompleted";
} // namespace

void NinePuzzleCubeCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner)
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        // Global handlers receive the events of every board, which is why both handlers first ask
        // the event's board whether it owns this cube.
        handler.register_global_handler(this, &NinePuzzleCubeCmp::OnCompleted);
        handler.register_global_handler(this, &NinePuzzleCubeCmp::OnCubesJoin);
    }
    const glm::vec3 position = owner ? owner->getTransform().getTranlation() : glm::vec3(0.0f);
    attraction.interp_function = InterpFn::Cosine;
    attraction.target = &attractedPosition;
    // A near-zero keyframe from the cube's position to itself gives the interpolator a defined
    // span before any join replaces it.
    attraction.setKeyFrame(0.001f, position, position, glm::vec3(0.0f));
    // The cube stays inactive until OnCubesJoin turns it on.
    setActive(false);
}

void NinePuzzleCubeCmp::LogicInit()
{
    setCubePlace(cube_place);
}

void NinePuzzleCubeCmp::setCubePlace(NinePuzzleCmp::CellPlace place)
{
    cube_place = place;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> model = owner ? owner->getChild("block_model") : nullptr;
    if (!model)
    {
        detail::LogWarning("NinePuzzleCubeCmp::setCubePlace", "Renderable of the cube not found.");
        return;
    }
    const int index = place;
    // NO_PLACE (9) fails the range test and the centre (4) has no model, so both end in the
    // warning; place 2, for instance, takes the third entry of CUBE_MODELS.
    if (index < 0 || index >= NinePuzzleCmp::CELL_COUNT || !CUBE_MODELS[index])
    {
        detail::LogWarning("NinePuzzleCubeCmp::setCubePlace", "Unknown block type.");
        return;
    }
    if (std::shared_ptr<RenderableCmp> renderable = model->getComponent<RenderableCmp>())
        renderable->setModel(CUBE_MODELS[index]);
}

void NinePuzzleCubeCmp::OnCubesJoin(const NinePuzzleCubesJoinEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !event.puzzle || !event.puzzle->ownsCube(owner))
        return;
    // The glide starts where the cube stands now and ends at the world position of the board's
    // child cell with the same place, lasting the event's time.
    attraction.setKeyFrame(event.time, owner->getTransform().getTranlation(),
                           event.getCellPosition(cube_place), glm::vec3(0.0f));
    attraction.Start();
    // These are set after Start so the glide begins at zero elapsed and Update sees it as running.
    attraction.elapsed = 0.0f;
    attraction.active = true;
    attraction.finished = false;
    setActive(true);
}

void NinePuzzleCubeCmp::Update(float dt)
{
    if (attraction.active && attraction.target)
        attraction.Update(dt);
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        glm::vec3& position = owner->getTransform().getTranlation();
        // Only x and z follow the interpolated point, so the cube's height stays with whatever
        // else moves the transform.
        position.x = attractedPosition.x;
        position.z = attractedPosition.z;
    }
}

void NinePuzzleCubeCmp::OnCompleted(const NinePuzzleCompletedEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !event.puzzle || !event.puzzle->ownsCube(owner))
        return;
    // Each component is handled on its own: a missing one is warned about and the others are still
    // changed.
    if (std::shared_ptr<BlockCmp> block = owner->getComponent<BlockCmp>())
    {
        block->setActive(false);
        block->heavy = true;
    }
    else
        detail::LogWarning(COMPLETED_PLACE, "the cube \"", owner->getName().c_str(), "\" has no BlockCmp.");
    if (std::shared_ptr<RigidBodyCmp> body = owner->getComponent<RigidBodyCmp>())
        body->setActive(true);
    else
        detail::LogWarning(COMPLETED_PLACE, "the cube \"", owner->getName().c_str(),
                           "\" has no RigidBodyCmp.");
    if (std::shared_ptr<BoxColliderCmp> box = owner->getComponent<BoxColliderCmp>())
    {
        box->setCollGroup("Puzzle_Block");
        box->setCollType(DYNAMIC);
    }
    else
        detail::LogWarning(COMPLETED_PLACE, "the cube \"", owner->getName().c_str(),
                           "\" has no BoxColliderCmp.");
}
