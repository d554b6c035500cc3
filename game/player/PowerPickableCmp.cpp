/*
 * Turns an entity into a one-time power pickup. Load reads the slot to unlock and the burst
 * archetype, LogicInit swaps the child model to match, and Update starts the aura sound once. The
 * first touch by an entity with a PowerContainerCmp grants the slot and retires the orb. mbTaken
 * is the shared state: it blocks a second grant, stops the aura from starting and decides whether
 * a checkpoint record is written; when read back on checkpoint load, it destroys the orb.
 */
#include "player/PowerPickableCmp.h"

#include "core/Console.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/WailerCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(PowerPickableCmp, GameLogicCmp);
GAME_CREATOR(PowerPickableCmp);

PROPERTIES_BEGIN(PowerPickableCmp)
GUARDED_PROPERTY("unlock_power", unlock_power);
PROPERTIES_END

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "collectibles";
// Serves both as the number of model entries and as the "no power" value; valid slot indices are
// below it.
constexpr int NO_POWER = 5;
// The models of the powers, by index.
constexpr const char* POWER_MODELS[NO_POWER] = {"Speed.model", "Jump.model", "Strong.model", "Heavy.model",
                                                "Might.model"};
} // namespace

void PowerPickableCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        // A null document is ignored silently, while any other non-object logs a warning.
        if (!value.isNull())
            detail::LogWarning("PowerPickableCmp::Load", "the document must be an object; it is ignored.");
        return;
    }
    int power = unlock_power;
    if (JsonMembers::Read(value, "unlock_power", power, "PowerPickableCmp::Load"))
    {
        if (power < 0 || power > NO_POWER)
            detail::LogWarning("PowerPickableCmp::Load", "\"unlock_power\" ", power,
                               " is not a power (0 to 5); the orb grants none.");
        // Out-of-range values fall back to 5. Example: 7 warns and becomes 5, while 5 itself is
        // accepted without a warning and grants nothing.
        unlock_power = (power < 0 || power > NO_POWER) ? NO_POWER : power;
    }
    JsonMembers::ReadName(value, "particles", mParticles, "PowerPickableCmp::Load");
}

void PowerPickableCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &PowerPickableCmp::OnCollisionStarted);
    // Collisions are handled only for the orb's own entity, while checkpoint events are received
    // globally.
    handler.register_global_handler(this, &PowerPickableCmp::OnCheckpointLoad);
    handler.register_global_handler(this, &PowerPickableCmp::OnCheckpointTaken);
}

void PowerPickableCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> model = owner ? owner->getChild("collectible_animated") : nullptr;
    // A value of 5 has no model entry, so the child keeps its current model.
    if (!model || unlock_power < 0 || unlock_power >= NO_POWER)
        return;
    if (std::shared_ptr<RenderableCmp> renderable = model->getComponent<RenderableCmp>())
        renderable->setModel(POWER_MODELS[unlock_power]);
    else
        detail::LogWarning("PowerPickableCmp::LogicInit", "\"collectible_animated\" of \"",
                           owner->getName().c_str(), "\" has no RenderableCmp; the orb keeps its model.");
}

void PowerPickableCmp::Update(float)
{
    // The emitter is looked for every frame until it exists, and then the aura starts once. A
    // taken orb never starts it.
    if (mbAuraStarted || mbTaken)
        return;
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
    {
        mAuraVoice = emitter->Play("aura", false);
        mbAuraStarted = true;
    }
}

void PowerPickableCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!owner || !other || mbTaken)
        return;
    std::shared_ptr<PowerContainerCmp> container = other->getComponent<PowerContainerCmp>();
    if (!container)
        return;
    // The orb is used up even when unlock_power is 5; only the grant is skipped.
    if (unlock_power >= 0 && unlock_power < NO_POWER)
    {
        container->setPowerState(static_cast<PowerContainerCmp::PowerIndex>(unlock_power), 2);
        detail::LogLine("Power orb \"", owner->getName(), "\" gives power ", unlock_power, ".");
    }

    if (std::shared_ptr<Space> space = owner->getSpace())
    {
        // Particles are created only when the document named an archetype.
        if (mParticles.get())
            space->InstantiateArchetype(mParticles, owner->getTransform().getTranlation());
        std::shared_ptr<Entity> wailer =
            space->InstantiateArchetype("wailer.arche", owner->getWorldTransform().getTranlation());
        if (std::shared_ptr<WailerCmp> cry = wailer ? wailer->getComponent<WailerCmp>() : nullptr)
            cry->Cry("pick_power");
        else
            detail::LogWarning("PowerPickableCmp::OnCollisionStarted",
                               "\"wailer.arche\" gives no WailerCmp; the pick-up is silent.");
    }
    if (std::shared_ptr<Voice> aura = mAuraVoice.lock())
        aura->Stop();
    // Set before the visuals are hidden. Together with the disabled collider, it stops later
    // contacts from granting again.
    mbTaken = true;
    if (std::shared_ptr<CollisionCmp> collider = owner->getComponent<CollisionCmp>())
        collider->setActive(false);
    // Only descendants are hidden; a RenderableCmp on the orb's own entity is left as it is.
    owner->ApplyToAllChilds(
        [](const std::shared_ptr<Entity>& child)
        {
            if (std::shared_ptr<RenderableCmp> renderable = child->getComponent<RenderableCmp>())
                renderable->setVisible(false);
        });
}

void PowerPickableCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // An untaken orb writes nothing, so the category holds entries only for picked orbs.
    if (!owner || !mbTaken)
        return;
    Json::Value entry(Json::objectValue);
    entry["taken"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void PowerPickableCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // With no record for this orb, it stays as it is.
    if (entry.isNull())
        return;
    if (!entry.isObject())
    {
        detail::LogWarning("PowerPickableCmp::OnCheckpointLoad", "The \"", CHECKPOINT_CATEGORY,
                           "\" entry of \"", owner->getName().c_str(),
                           "\" must be an object; it is ignored.");
        return;
    }
    JsonMembers::Read(entry, "taken", mbTaken, "PowerPickableCmp::OnCheckpointLoad");
    // The orb is destroyed whenever mbTaken is true after the read, including an orb that was
    // already taken before this load.
    if (mbTaken)
        owner->Destroy();
}
