/*
 * Breaks a wall at the first explosion that reaches it while it is dry and whole, and rebuilds
 * that broken state from checkpoints. Collision start and end events set in_water when the other
 * body's root is tagged "Water". Those events come from the owner's collider and, through the
 * forwarder on the renderable child, from that child. The forwarded events reach this component
 * through the handlers that InternalInit registered on the owner.
 */
#include "hazards/FragileWallCmp.h"

#include "core/Console.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/EventForwarderCmp.h"
#include "framework/GameRegistration.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "hazards/HazardParticles.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(FragileWallCmp, GameLogicCmp);
GAME_CREATOR(FragileWallCmp);

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "fragile_walls";
constexpr const char* RENDERABLE_CHILD = "fragile_wall_renderable";

// Checks the root of the touching entity, so a collider nested anywhere under a water body counts.
// A contact with no other entity or no root is not water.
bool IsWater(const CollisionEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    std::shared_ptr<Entity> root = other ? other->getRootParent() : nullptr;
    return root && root->getTags().hasTag("Water");
}

// Either component may be absent and is then skipped.
void HidePart(const Entity& part)
{
    if (std::shared_ptr<RenderableCmp> renderable = part.getComponent<RenderableCmp>())
        renderable->setVisible(false);
    if (std::shared_ptr<CollisionCmp> collider = part.getComponent<CollisionCmp>())
        collider->setActive(false);
}
} // namespace

// The base component settings are read from the nested "GameLogicCmp" member.
void FragileWallCmp::Load(const Json::Value& value)
{
    const char* place = "FragileWallCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["GameLogicCmp"]);
    JsonMembers::ReadName(value, "particles", particles, place);
}

void FragileWallCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Collision handlers are local to the owner, while explosion and checkpoint events arrive
    // through global handlers.
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &FragileWallCmp::OnCollisionStarted);
    handler.register_handler(this, &FragileWallCmp::OnCollisionEnded);
    handler.register_global_handler(this, &FragileWallCmp::OnExplosion);
    handler.register_global_handler(this, &FragileWallCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &FragileWallCmp::OnCheckpointLoad);
}

void FragileWallCmp::LogicInit()
{
    // The visible part's contacts (with the water) reach the wall through the part's forwarder.
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> part = owner ? owner->getChild(RENDERABLE_CHILD) : nullptr;
    std::shared_ptr<EventForwarderCmp> forwarder = part ? part->getComponent<EventForwarderCmp>() : nullptr;
    if (!forwarder)
        return;
    forwarder->AddListener<CollisionStartedEvent>(owner);
    forwarder->AddListener<CollisionEndedEvent>(owner);
}

void FragileWallCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    if (IsWater(event))
        in_water = true;
}

void FragileWallCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    if (IsWater(event))
        in_water = false;
}

void FragileWallCmp::OnExplosion(const ExplosionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // A broken wall stays quiet: no second burst or crack from a wall that is no longer there.
    if (in_water || broken || !owner ||
        !event.Reaches(owner->getWorldTransform().getTranlation(), event.effective_range))
        return;
    // withHeight is false, so the spawner is stretched over the wall's x and z scale only.
    HazardParticles::SpawnOver(*owner, particles, false);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("crack", false);
    // Once broken is set, every later explosion returns at the check above.
    broken = true;
    Hide();
}

void FragileWallCmp::Hide() const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    HidePart(*owner);
    // The owner and each child that ApplyToAllChilds visits lose their renderable and collider
    // alike.
    owner->ApplyToAllChilds([](const std::shared_ptr<Entity>& child) { HidePart(*child); });
}

void FragileWallCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    // Only a broken wall writes an entry; a whole wall leaves its entry absent.
    if (std::shared_ptr<Entity> owner = getOwner(); owner && broken)
        event.setEntityData(CHECKPOINT_CATEGORY, *owner, Json::Value(true));
}

void FragileWallCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // With no entry, the wall keeps whatever state it has now.
    if (entry.isNull())
        return;
    if (!entry.isBool())
    {
        detail::LogWarning("FragileWallCmp::OnCheckpointLoad", "the entry of \"", owner->getName().c_str(),
                           "\" under \"", CHECKPOINT_CATEGORY, "\" must be a boolean; it is ignored.");
        return;
    }
    broken = entry.asBool();
    if (broken)
        Hide();
}
