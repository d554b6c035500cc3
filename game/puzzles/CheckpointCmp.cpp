/*
 * Saves progress when an entity tagged "Player" starts colliding with the checkpoint and the
 * cooldown has run out. TakeCheckpoint plays a sound, fetches the last saved data, broadcasts
 * CheckpointTakenEvent with it, marks this entity under "taken_checkpoint" and sends the result to
 * be saved. Every checkpoint hears that broadcast and stops its particles, and the taker turns its
 * own back on afterwards. Loading data that marks this entity restarts its cooldown. A "just_base"
 * checkpoint swaps its root's model and destroys its collision children except
 * "checkpoint_collider".
 */
#include "puzzles/CheckpointCmp.h"

#include <utility>

#include <json/value.h>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

// The record names GameLogicCmp as parent: lookups keyed by InteractiveObjectCmp do not reach it.
GAME_CLASS_TYPE(CheckpointCmp, GameLogicCmp);
GAME_CREATOR(CheckpointCmp);

PROPERTIES_BEGIN(CheckpointCmp)
GUARDED_PROPERTY("just_base", just_base);
PROPERTIES_END

namespace
{
constexpr const char* TAKEN_CATEGORY = "taken_checkpoint";
// Only whether an entry exists is checked on load, so this text is just a non-null marker.
constexpr const char* TAKEN_MARK = "Yes!! This one was taken";
} // namespace

void CheckpointCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &CheckpointCmp::OnCollisionStarted);
    // Global registration means each checkpoint receives every take and every load, not only its
    // own.
    handler.register_global_handler(this, &CheckpointCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &CheckpointCmp::OnCheckpointLoad);
}

void CheckpointCmp::LogicInit()
{
    // Particles start off and stay off until this checkpoint is touched.
    SetParticlesEmit(false);
    if (!just_base)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> root = owner ? owner->getRootParent() : nullptr;
    if (!root)
        return;
    if (std::shared_ptr<RenderableCmp> renderable = root->getComponent<RenderableCmp>())
        renderable->setModel("Checkpoint_base.model");
    else
        detail::LogWarning("CheckpointCmp::LogicInit", "The base-only checkpoint \"", root->getName(),
                           "\" has no RenderableCmp on its root; the model is left as it is.");
    root->ApplyToAllChilds(
        [](const std::shared_ptr<Entity>& child)
        {
            // The child named "checkpoint_collider" is spared, so the base still receives
            // collisions and can still be taken.
            if (child->getName() != "checkpoint_collider" && child->getComponent<CollisionCmp>())
                child->Destroy();
        });
}

void CheckpointCmp::Update(float dt)
{
    // The cooldown advances only while neither blocked nor done; once elapsed reaches time it
    // stays done until the next Reset.
    if (!mCoolDown.blocked && !mCoolDown.done)
    {
        mCoolDown.elapsed += dt;
        if (mCoolDown.elapsed >= mCoolDown.time)
            mCoolDown.done = true;
    }
}

void CheckpointCmp::SetParticlesEmit(bool on)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> root = owner ? owner->getRootParent() : nullptr;
    if (!root)
        return;
    for (const std::shared_ptr<Entity>& particles : root->getAllChildsByTag("Particles"))
        if (std::shared_ptr<ParticleSystemCmp> system = particles->getComponent<ParticleSystemCmp>())
            system->getEmitter()->setEmit(on);
}

void CheckpointCmp::TakeCheckpoint(const std::shared_ptr<Entity>& toucher)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (owner && toucher && !isCoolingDown())
    {
        // The cooldown restarts before the events are sent, so a second contact during them is
        // refused.
        mCoolDown.Reset();
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            emitter->Play("checkpoint_taken", false);

        RequestLastSavedCheckpointDataEvent request;
        Messaging::trigger_event(request);
        const glm::vec3 position = owner->getWorldTransform().getTranlation();
        // The data from the save request moves into the event, and listeners may change it before
        // it is saved below.
        CheckpointTakenEvent taken(std::move(request.data), toucher->getRootParent(), position);
        Messaging::trigger_event(taken);

        // Only the newest checkpoint is marked as taken.
        if (!taken.data.isObject())
            taken.data = Json::Value(Json::objectValue);
        taken.data.removeMember(TAKEN_CATEGORY);
        taken.setEntityData(TAKEN_CATEGORY, *owner, Json::Value(TAKEN_MARK));
        SaveCheckpointManagerDataEvent save(std::move(taken.data));
        Messaging::trigger_event(save);
        // The log names the root entity when there is one, otherwise the owner.
        const std::shared_ptr<Entity> root = owner->getRootParent();
        detail::LogLine("Checkpoint \"", root ? root->getName() : owner->getName(), "\" taken.");
    }
    // Runs even when the take is refused, so touching during the cooldown still relights the
    // particles. It comes after the broadcast because that broadcast, heard by this checkpoint
    // too, has just switched them off.
    SetParticlesEmit(true);
}

void CheckpointCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (other && other->getTags().hasTag("Player"))
        TakeCheckpoint(other);
}

void CheckpointCmp::OnCheckpointTaken(CheckpointTakenEvent&)
{
    SetParticlesEmit(false);
}

void CheckpointCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, TAKEN_CATEGORY, *owner);
    // A checkpoint loaded as the taken one gets the same cooldown restart as after being taken.
    if (!entry.isNull())
        mCoolDown.Reset();
}
