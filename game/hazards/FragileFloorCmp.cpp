/*
 * Breaks a floor once, on contact with a heavy block or in an explosion's reach, and carries that
 * state across checkpoints. InternalInit registers the contact handler on the owner and the
 * explosion and checkpoint handlers globally. Both triggers lead to Break, which the broken flag
 * guards. Only a broken floor writes a checkpoint entry, and loading destroys the owner when any
 * entry exists, so an intact floor is left as loaded.
 */
#include "hazards/FragileFloorCmp.h"

#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "hazards/HazardParticles.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "puzzles/BlockCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(FragileFloorCmp, GameLogicCmp);
GAME_CREATOR(FragileFloorCmp);

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "fragile_floor";
} // namespace

void FragileFloorCmp::Load(const Json::Value& value)
{
    const char* place = "FragileFloorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadName(value, "particles", particles, place);
}

void FragileFloorCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &FragileFloorCmp::OnCollisionStarted);
    handler.register_global_handler(this, &FragileFloorCmp::OnExplosion);
    handler.register_global_handler(this, &FragileFloorCmp::OnCheckpointLoad);
    handler.register_global_handler(this, &FragileFloorCmp::OnCheckpointTaken);
}

void FragileFloorCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // The tag is checked first. Tagged entities without a BlockCmp, and light blocks, do nothing.
    if (!other || !other->getTags().hasTag("Block"))
        return;
    std::shared_ptr<BlockCmp> block = other->getComponent<BlockCmp>();
    if (block && block->heavy)
        Break();
}

void FragileFloorCmp::OnExplosion(const ExplosionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Each floor hears every explosion in the space and tests it against its own world position.
    if (owner && event.Reaches(owner->getWorldTransform().getTranlation(), event.effective_range))
        Break();
}

void FragileFloorCmp::Break()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (broken || !owner)
        return;
    // Set first, so a second trigger in the same frame, such as a block and an explosion together,
    // breaks nothing twice.
    broken = true;
    HazardParticles::SpawnOver(*owner, particles, true);
    if (std::shared_ptr<RenderableCmp> renderable = getComponent<RenderableCmp>())
        renderable->setVisible(false);
    else
        mMissing.Warn("FragileFloorCmp::Break", owner.get(), "RenderableCmp", "nothing is hidden.");
    if (std::shared_ptr<CollisionCmp> collider = getComponent<CollisionCmp>())
        collider->setActive(false);
    else
        mMissing.Warn("FragileFloorCmp::Break", owner.get(), "collider", "nothing is switched off.");
    // The crack sound is optional and is not warned about when absent.
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("crack", false);
}

void FragileFloorCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // An intact floor records nothing, and loading treats a missing entry as intact.
    if (!owner || !broken)
        return;
    Json::Value entry(Json::objectValue);
    entry["is_broken"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void FragileFloorCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Any non-null entry removes the floor, not only one whose is_broken is true.
    if (owner && !CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner).isNull())
        owner->Destroy();
}
