/*
 * Runs a floor tile through three states, Idle, Fall and Respawn, driven by two CoolDown timers
 * that Restart leaves blocked (paused). The collision handlers decide when a contact starts the
 * fall timer or forces Fall. They also keep weak references to whatever stands on the tile. Update
 * advances whichever timer is unblocked, checks that list before respawning and then runs the
 * machine. FallEnter breaks the tile and passes control from the fall timer to the respawn timer.
 * The checkpoint handlers record, and later replay, the removal of a broken tile that never
 * respawns.
 */
#include "hazards/FallingTileCmp.h"

#include <algorithm>

#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerControlCmp.h"
#include "puzzles/BlockCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(FallingTileCmp, GameLogicCmp);
GAME_CREATOR(FallingTileCmp);

PROPERTIES_BEGIN(FallingTileCmp)
GUARDED_PROPERTY("fallT", fallT);
GUARDED_PROPERTY("respawnable", respawnable);
GUARDED_PROPERTY("respawnT", respawnT);
PROPERTIES_END

namespace
{
constexpr const char* MODEL_CHILD = "falling_tile_model";
constexpr const char* CHECKPOINT_CATEGORY = "falling_tile";
constexpr const char* PARTICLES = "falling_platform_particles.arche";
const glm::vec3 WARNING_COLOUR{1.0f, 0.0f, 0.0f};

// The entities that count as standing on the tile for the respawn check.
bool Stands(const Entity& entity)
{
    const EntityTag& tags = entity.getTags();
    return tags.hasTag("Block") || tags.hasTag("Feet") || tags.hasTag("Player");
}

void Restart(CoolDown& timer, float time)
{
    timer.done = false;
    timer.elapsed = 0.0f;
    timer.time = time;
    // Every restart leaves the timer paused; something must clear blocked before it runs.
    timer.blocked = true;
}
} // namespace

void FallingTileCmp::Load(const Json::Value& value)
{
    const char* place = "FallingTileCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // The base component data sits under a nested "GameLogicCmp" key.
    Component::Load(value["GameLogicCmp"]);
    JsonMembers::Read(value, "fallT", fallT, place);
    JsonMembers::Read(value, "respawnT", respawnT, place);
    JsonMembers::Read(value, "respawnable", respawnable, place);
}

Json::Value FallingTileCmp::Save()
{
    // Writes back the three tuning values.
    Json::Value value(Json::objectValue);
    value["fallT"] = fallT;
    value["respawnT"] = respawnT;
    value["respawnable"] = respawnable;
    return value;
}

void FallingTileCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &FallingTileCmp::OnCollisionStarted);
    handler.register_handler(this, &FallingTileCmp::OnCollisionEnded);
    handler.register_handler(this, &FallingTileCmp::OnCollisionPersisted);
    handler.register_global_handler(this, &FallingTileCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &FallingTileCmp::OnCheckpointLoad);
}

void FallingTileCmp::LogicInit()
{
    // The states are bound here, after any cloning, so that they call this very component.
    machine.AddState(this, "Idle", nullptr, nullptr, nullptr);
    machine.AddState(this, "Fall", &FallingTileCmp::FallEnter, nullptr, nullptr);
    machine.AddState(this, "Respawn", &FallingTileCmp::RespawnEnter, nullptr, nullptr);
    machine.InitializeState("Idle");

    // The translation and colour are captured once, as the state that a respawn returns the tile
    // to.
    if (std::shared_ptr<Entity> owner = getOwner())
        start_position = owner->getTransform().getTranlation();
    if (std::shared_ptr<RenderableCmp> model = Model())
        initial_colour = model->getColor();
    // Called only for its early warning about a missing collider.
    Collider();
    // Both timers start paused: a warning unblocks fall_timer, and FallEnter unblocks
    // respawn_timer.
    Restart(fall_timer, fallT);
    Restart(respawn_timer, respawnT);
}

std::shared_ptr<BoxColliderCmp> FallingTileCmp::Collider()
{
    std::shared_ptr<BoxColliderCmp> collider = getComponent<BoxColliderCmp>();
    if (!collider)
        mMissing.Warn("FallingTileCmp", getOwner().get(), "BoxColliderCmp",
                      "it neither gives way nor comes back solid.");
    return collider;
}

std::shared_ptr<RenderableCmp> FallingTileCmp::Model()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> child = owner ? owner->getChild(MODEL_CHILD) : nullptr;
    std::shared_ptr<RenderableCmp> model = child ? child->getComponent<RenderableCmp>() : nullptr;
    if (!model)
        mMissing.Warn("FallingTileCmp", owner.get(), "child \"falling_tile_model\" with a RenderableCmp",
                      "nothing of it is shown, hidden or coloured.");
    return model;
}

bool FallingTileCmp::isBroken() const
{
    std::shared_ptr<BoxColliderCmp> collider = getComponent<BoxColliderCmp>();
    // A tile without a collider counts as not broken.
    return collider && collider->isGhost();
}

bool FallingTileCmp::BreaksAtOnce(const Entity& toucher)
{
    // A toucher with a child tagged Player is judged by its running; any other toucher with a
    // BlockCmp breaks the tile at once.
    if (toucher.getChildByTag("Player"))
    {
        // The protagonist at full running speed crosses without a trace.
        std::shared_ptr<PlayerControlCmp> control = toucher.getComponent<PlayerControlCmp>();
        // Not running, or having no PlayerControlCmp, falls through to the warning.
        if (control && control->isRunning())
            return false;
    }
    else if (toucher.getComponent<BlockCmp>())
        return true;
    // The warning turns the model red and starts the fall timer, fallT seconds from now; this call
    // itself never breaks the tile.
    if (std::shared_ptr<RenderableCmp> model = Model())
        model->getColor() = WARNING_COLOUR;
    fall_timer.blocked = false;
    return false;
}

void FallingTileCmp::CheckStanding(const CollisionEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Acts only while the fall timer is still paused, so each new contact does not restart a
    // warning that is already running.
    if (!other || !fall_timer.blocked)
        return;
    const EntityTag& tags = other->getTags();
    // Only Block- or Feet-tagged touchers are judged here.
    if ((tags.hasTag("Block") || tags.hasTag("Feet")) && BreaksAtOnce(*other))
        machine.setState("Fall");
}

void FallingTileCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    CheckStanding(event);
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !Stands(*other))
        return;
    // Duplicates are skipped, so a toucher reported twice needs only one ended contact to leave
    // the list.
    const bool known = std::any_of(contacts.begin(), contacts.end(),
                                   [&other](const std::weak_ptr<Entity>& c) { return c.lock() == other; });
    if (!known)
        contacts.push_back(other);
}

void FallingTileCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    CheckStanding(event);
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // A persisting contact with a Player-tagged entity whose normal has a y that is not negative
    // sends the tile straight to Fall, without the fall timer.
    if (other && other->getTags().hasTag("Player") && event.getNormal().y >= 0.0f)
        machine.setState("Fall");
}

void FallingTileCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other)
        return;
    // Stepping off below full running speed warns too, whatever the fall timer is doing.
    if (other->getTags().hasTag("Feet") && BreaksAtOnce(*other))
        machine.setState("Fall");
    // Only the first matching entry is removed; expired references stay until Update prunes them.
    auto found = std::find_if(contacts.begin(), contacts.end(),
                              [&other](const std::weak_ptr<Entity>& c) { return c.lock() == other; });
    if (found != contacts.end())
        contacts.erase(found);
}

void FallingTileCmp::Update(float dt)
{
    // Fall is requested when the running fall timer reports completion, and FallEnter pauses the
    // timer again.
    if (!fall_timer.blocked && fall_timer.Update(dt))
        machine.setState("Fall");
    if (!respawn_timer.blocked && respawn_timer.Update(dt))
    {
        // A toucher destroyed while it stood here never reports its contact's end: it no longer counts.
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [](const std::weak_ptr<Entity>& c)
                                      {
                                          std::shared_ptr<Entity> entity = c.lock();
                                          return !entity || !entity->isAlive();
                                      }),
                       contacts.end());
        // While anyone still stands on the tile, no respawn is requested in this update.
        if (contacts.empty())
            machine.setState("Respawn");
    }
    // The machine runs last, after both timers have had their chance to request a state.
    machine.Update(dt);
}

void FallingTileCmp::FallEnter()
{
    // Pausing the fall timer again stops it from re-triggering Fall, and the respawn countdown
    // starts now.
    Restart(fall_timer, fallT);
    respawn_timer.blocked = false;
    if (std::shared_ptr<BoxColliderCmp> collider = Collider())
        collider->setGhost(true);
    if (std::shared_ptr<RenderableCmp> model = Model())
        model->setVisible(false);
    std::shared_ptr<Entity> owner = getOwner();
    if (std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr)
        space->InstantiateArchetype(PARTICLES, owner->getWorldTransform().getTranlation());
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("fall_sound", false);
}

void FallingTileCmp::RespawnEnter()
{
    Restart(respawn_timer, respawnT);
    Restart(fall_timer, fallT);
    // The timers are reset for every tile. A non-respawnable tile stays hidden and a ghost, and
    // that ghost collider is what isBroken reports to checkpoints.
    if (!respawnable)
        return;
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform().getTranlation() = start_position;
    if (std::shared_ptr<RenderableCmp> model = Model())
    {
        model->getColor() = initial_colour;
        model->setVisible(true);
    }
    if (std::shared_ptr<BoxColliderCmp> collider = Collider())
    {
        collider->setGhost(false);
        // The bounds are refreshed after the collider is solid again, so it is tested where the
        // tile now stands.
        collider->UpdateBoundingVolume();
    }
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("respawn_sound", false);
}

void FallingTileCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Respawnable and intact tiles record nothing; only a permanently broken tile is saved.
    if (!owner || respawnable || !isBroken())
        return;
    Json::Value entry(Json::objectValue);
    entry["destroy"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void FallingTileCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // Any non-null "destroy" value removes the tile; a missing or non-object entry leaves it in
    // place.
    if (entry.isObject() && !entry["destroy"].isNull())
        owner->Destroy();
}
