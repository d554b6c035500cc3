/*
 * Implements a level pick-up. InternalInit subscribes to the owner's contacts and activation
 * signal, and to the global checkpoint events. LogicInit hides the pick-up unless start_activated
 * is set. A contact from a Player that carries a CollectibleContainerCmp takes it: mbTaken is set,
 * the container count rises, a particle burst and a wailer are spawned, and Show hides it. Show
 * switches the collider, the mask renderable and the particle emitter together. A checkpoint
 * records a destroy entry only for taken pick-ups, and a load that finds that entry destroys the
 * owner.
 */
#include "puzzles/CollectibleCmp.h"

#include <utility>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "framework/WailerCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/SphereColliderCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CollectibleCmp, GameLogicCmp);
GAME_CREATOR(CollectibleCmp);

PROPERTIES_BEGIN(CollectibleCmp)
GUARDED_PROPERTY("start_activated", start_activated);
PROPERTIES_END

namespace
{
// A taken pick-up writes its entry under this category and a load reads it back from the same one,
// so the two must match.
constexpr const char* CHECKPOINT_CATEGORY = "destroy_collectible";

// The bits of the parts warned about once each.
constexpr unsigned MISSING_COLLIDER = 1u << 0;
constexpr unsigned MISSING_MASK = 1u << 1;
constexpr unsigned MISSING_PARTICLES = 1u << 2;
constexpr unsigned MISSING_CONTAINER = 1u << 3;
constexpr unsigned MISSING_WAILER = 1u << 4;
} // namespace

// A null value means no document was given and is skipped silently; any other non-object warns
// first. Only "pick_particles" is read here, because start_activated comes from the registered
// property.
void CollectibleCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        if (!value.isNull())
            detail::LogWarning("CollectibleCmp::Load", "the document must be an object; it is ignored.");
        return;
    }
    JsonMembers::ReadName(value, "pick_particles", mPickParticles, "CollectibleCmp::Load");
}

void CollectibleCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // Contact and activation handlers are local to the owner, so only its own collisions and the
    // senders that target it arrive. The checkpoint handlers are global, so every pick-up in the
    // scene hears each recording and each load.
    handler.register_handler(this, &CollectibleCmp::OnCollisionStarted);
    handler.register_global_handler(this, &CollectibleCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &CollectibleCmp::OnCheckpointLoad);
    handler.register_handler(this, &CollectibleCmp::OnActivation);
}

// A pick-up hidden here can still be shown later by a true activation signal. With start_activated
// true, nothing happens at this point.
void CollectibleCmp::LogicInit()
{
    if (!start_activated)
        Show(false);
}

// Each missing part is reported once per component. The first call with a bit logs a warning and
// sets that bit in mWarned, which is mutable so const callers can set it. Later calls with the
// same bit return at once. For example, a pick-up without a collider warns when LogicInit hides it
// and stays silent when it is later taken.
void CollectibleCmp::WarnMissing(unsigned bit, const char* what) const
{
    if (mWarned & bit)
        return;
    mWarned |= bit;
    std::shared_ptr<Entity> owner = getOwner();
    detail::LogWarning("CollectibleCmp", "The collectible \"", owner ? owner->getName().c_str() : "",
                       "\" has no ", what, "; that part is skipped.");
}

void CollectibleCmp::Show(bool shown)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Each of the three parts is looked up again on every call and handled on its own, so a
    // missing part only skips itself and the other two still switch.
    if (std::shared_ptr<SphereColliderCmp> collider = owner->getComponent<SphereColliderCmp>())
        collider->setActive(shown);
    else
        WarnMissing(MISSING_COLLIDER, "SphereColliderCmp");
    std::shared_ptr<Entity> mask = owner->getChild("collectible_mask");
    std::shared_ptr<RenderableCmp> renderable = mask ? mask->getComponent<RenderableCmp>() : nullptr;
    if (renderable)
        renderable->setVisible(shown);
    else
        WarnMissing(MISSING_MASK, "child \"collectible_mask\" with a RenderableCmp");
    std::shared_ptr<Entity> particles = owner->getChildByTag("Particles");
    std::shared_ptr<ParticleSystemCmp> system =
        particles ? particles->getComponent<ParticleSystemCmp>() : nullptr;
    if (system)
        system->getEmitter()->setEmit(shown);
    else
        WarnMissing(MISSING_PARTICLES, "child tagged \"Particles\" with a ParticleSystemCmp");
}

// mbTaken is set before the count rises, so any later contact stops at the guard. A Player without
// a container leaves the pick-up untaken, and a later contact from a proper Player can still take
// it.
void CollectibleCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    std::shared_ptr<Entity> owner = getOwner();
    // A taken pick-up is never counted twice (a contact may still be reported in the frame it was taken).
    if (!owner || mbTaken || !other || !other->getTags().hasTag("Player"))
        return;
    std::shared_ptr<CollectibleContainerCmp> container = other->getComponent<CollectibleContainerCmp>();
    if (!container)
    {
        WarnMissing(MISSING_CONTAINER, "toucher with a CollectibleContainerCmp");
        return;
    }
    mbTaken = true;
    std::shared_ptr<Space> space = owner->getSpace();
    // The burst appears only when "pick_particles" named an archetype. It is placed at the local
    // translation, while the wailer below uses the world translation.
    if (space && mPickParticles.get())
        space->InstantiateArchetype(mPickParticles, owner->getTransform().getTranlation());
    container->AddCollectible();
    Show(false);
    // Without a space, the count and the hiding still happen; only the wailer and its sound are
    // skipped.
    if (!space)
        return;
    // A fresh wailer is instanced on each pick and cries the sound, since the pick-up itself has
    // just been hidden.
    std::shared_ptr<Entity> wailer =
        space->InstantiateArchetype("wailer.arche", owner->getWorldTransform().getTranlation());
    std::shared_ptr<WailerCmp> cry = wailer ? wailer->getComponent<WailerCmp>() : nullptr;
    if (cry)
        cry->Cry("pick_collectible");
    else
        WarnMissing(MISSING_WAILER, "\"wailer.arche\" with a WailerCmp to cry its sound");
}

// Only a true signal has an effect. A false signal never hides the pick-up, and a taken pick-up is
// never shown again.
void CollectibleCmp::OnActivation(const ReactiveButtonStateChangeEvent& event)
{
    if (event.getState() && !mbTaken)
        Show(true);
}

// An untaken pick-up writes nothing, so a missing entry on load leaves it in place.
void CollectibleCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !mbTaken)
        return;
    Json::Value entry(Json::objectValue);
    entry["destroy"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void CollectibleCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (entry.isNull())
        return;
    // Any object with a non-null "destroy" member counts, whatever its value. A non-object, a
    // missing member or a null member warns and leaves the pick-up alone.
    if (!entry.isObject() || !entry.isMember("destroy") || entry["destroy"].isNull())
    {
        detail::LogWarning("CollectibleCmp::OnCheckpointLoad", "The \"", CHECKPOINT_CATEGORY,
                           "\" entry of \"", owner->getName().c_str(),
                           "\" is not an object with \"destroy\"; it is ignored.");
        return;
    }
    // mbTaken is set before Destroy so that any contact or checkpoint event still delivered to
    // this component treats it as taken.
    mbTaken = true;
    owner->Destroy();
}
