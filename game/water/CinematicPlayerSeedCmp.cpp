/*
 * Plays the protagonist's birth from a seed. The first activation signal hides the protagonist
 * ("Dirozurad_feet": its renderables and its light), deactivates the seed and turns face culling
 * off. Each later signal before landing activates the seed and pushes it along
 * initial_propulsion_dir, while Update adds an upward force every frame. The first contact from a
 * non-ghost with an upward normal lands the seed: an explosion archetype appears, the seed goes
 * inactive, the protagonist reappears with three power slots set to state 0, and a checkpoint is
 * recorded. Loading a checkpoint that marks the birth skips all of this by deactivating the seed.
 */
#include "water/CinematicPlayerSeedCmp.h"

#include <cmath>

#include "app/Scene.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/Graphics.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CinematicPlayerSeedCmp, GameLogicCmp);
GAME_CREATOR(CinematicPlayerSeedCmp);

PROPERTIES_BEGIN(CinematicPlayerSeedCmp)
GUARDED_PROPERTY("initial_propulsion_force", initial_propulsion_force);
GUARDED_PROPERTY("initial_propulsion_dir", initial_propulsion_dir);
GUARDED_PROPERTY("antigravity_force", antigravity_force);
GUARDED_PROPERTY("explosion_height", explosion_height);
PROPERTIES_END

namespace
{
constexpr const char* FEET_NAME = "Dirozurad_feet";
constexpr const char* LIGHT_CHILD = "Potato_Light";
constexpr const char* PARTICLES_CHILD = "LivingPotatoParticles";
constexpr const char* TAKEN_CATEGORY = "taken_checkpoint";
constexpr const char* TAKEN_MARK = "Yes!! This one was taken";
// The seed's own record of the birth. "taken_checkpoint" names only the newest checkpoint, so the next
// level checkpoint drops the seed's mark there; this entry is written on every take after the landing.
constexpr const char* LANDED_CATEGORY = "seed_landed";

// Applied to each entity that ApplyToAllChilds visits. Entities without a RenderableCmp are
// skipped.
void SetRenderablesVisible(const Entity& root, bool visible)
{
    root.ApplyToAllChilds(
        [visible](const std::shared_ptr<Entity>& entity)
        {
            if (std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>())
                renderable->setVisible(visible);
        });
}

void SetCullState(Gfx::Graphics::CULL_STATE state)
{
    // Does nothing when no Graphics instance exists.
    if (Gfx::Graphics::hasInstance())
        Gfx::Graphics::getInstance().SetCullState(state);
}
} // namespace

bool CinematicPlayerSeedCmp::IsLandingNormal(const glm::vec3& normal)
{
    // The normal must point near +y. (0,1,0) gives 0 and lands, (0,-1,0) gives 2 and does not, and
    // a tilted normal lands only while its y stays within LANDING_TOLERANCE of 1.
    return std::fabs(normal.y - 1.0f) < LANDING_TOLERANCE;
}

void CinematicPlayerSeedCmp::Load(const Json::Value& value)
{
    const char* place = "CinematicPlayerSeedCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // Only the explosion archetype's name is read from the document; the other settings are
    // properties.
    JsonMembers::ReadName(value, "explosion_particles", explosion_particles, place);
}

void CinematicPlayerSeedCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        // Collisions and the button signal arrive through the owner; checkpoint events are global.
        handler.register_handler(this, &CinematicPlayerSeedCmp::OnCollisionStarted);
        handler.register_handler(this, &CinematicPlayerSeedCmp::OnReactiveButtonStateChange);
        handler.register_global_handler(this, &CinematicPlayerSeedCmp::OnCheckpointTaken);
        handler.register_global_handler(this, &CinematicPlayerSeedCmp::OnCheckpointLoad);
    }
}

void CinematicPlayerSeedCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    // Written on every checkpoint taken after landing, so later checkpoints still mark the birth
    // after "taken_checkpoint" has moved on.
    if (std::shared_ptr<Entity> owner = getOwner(); owner && mLanded)
        event.setEntityData(LANDED_CATEGORY, *owner, Json::Value(true));
}

bool CinematicPlayerSeedCmp::isBornIn(const Json::Value& document) const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return false;
    const CheckpointLoadPlace loading(*owner);
    // The birth's own checkpoint.
    if (!CheckpointRecords::getEntityData(document, TAKEN_CATEGORY, *owner).isNull())
        return true;
    // Any non-null value under "taken_checkpoint" counts. A "seed_landed" entry counts only as
    // boolean true, and a false entry means no birth.
    const Json::Value& entry = CheckpointRecords::getEntityData(document, LANDED_CATEGORY, *owner);
    if (entry.isNull())
        return false;
    if (!entry.isBool())
    {
        detail::LogWarning("CinematicPlayerSeedCmp::OnCheckpointLoad", "the entry of \"",
                           owner->getName().c_str(), "\" under \"", LANDED_CATEGORY,
                           "\" must be a boolean; it is ignored.");
        return false;
    }
    return entry.asBool();
}

void CinematicPlayerSeedCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !isBornIn(event.data))
        return;
    // The seed and its children go inactive, and mLanded blocks further signals and landings. The
    // protagonist is not touched here.
    owner->setActive(false);
    owner->ApplyToAllChilds([](const std::shared_ptr<Entity>& entity) { entity->setActive(false); });
    mAwaitingFirstSignal = false;
    mLanded = true;
}

void CinematicPlayerSeedCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    // Born once: a later signal (the start button released) would bring the seed back and record
    // another birth.
    if (mLanded)
        return;
    // The first signal hides the protagonist. Every later signal before landing calls Launch,
    // which restarts the push from rest.
    if (mAwaitingFirstSignal)
        Hide();
    else
        Launch();
}

void CinematicPlayerSeedCmp::Hide()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<Space> ownSpace = owner->getSpace();
    std::shared_ptr<Scene> scene = ownSpace ? ownSpace->getScene() : nullptr;
    std::shared_ptr<Entity> feet;
    // The first space holding an object of that name wins. `feet` stays null when there is no
    // scene or no space has it.
    if (scene)
        for (const auto& space : scene->getSpaces())
            if ((feet = space->getObject(FEET_NAME)))
                break;
    // Held weakly; Land reveals the protagonist only if it still exists by then.
    mPlayerFeet = feet;
    if (feet)
    {
        SetRenderablesVisible(*feet, false);
        if (std::shared_ptr<Entity> light = feet->getChild(LIGHT_CHILD))
            light->setActive(false);
        else
            detail::LogWarning("CinematicPlayerSeedCmp::Hide", "The protagonist has no child \"", LIGHT_CHILD,
                               "\"; its light stays as it is.");
    }
    else
        detail::LogWarning("CinematicPlayerSeedCmp::Hide", "The scene has no \"", FEET_NAME,
                           "\"; the seed hides and flies alone.");
    owner->setActive(false);
    owner->ApplyToAllChilds([](const std::shared_ptr<Entity>& entity) { entity->setActive(false); });
    mAwaitingFirstSignal = false;
    // Culling stays off from here until Launch switches back to back-face culling.
    SetCullState(Gfx::Graphics::CULL_NONE);
}

void CinematicPlayerSeedCmp::Launch()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->ApplyToAllChilds([](const std::shared_ptr<Entity>& entity) { entity->setActive(true); });
    owner->setActive(true);
    if (std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>())
    {
        // Forces and velocity are cleared, so each launch starts from rest with only the new push.
        body->ClearForces();
        body->setVelocity(glm::vec3(0.0f));
        // The direction is normalized and scaled by the force: a direction of (0,2,0) with force
        // 10 has length 2 and gives a push of (0,10,0).
        const float length = std::sqrt(glm::dot(initial_propulsion_dir, initial_propulsion_dir));
        // A zero (or not finite) direction has no normal: no push rather than NaN in the physics.
        if (length > 0.0f && std::isfinite(length))
            body->ApplyForce(initial_propulsion_dir * (initial_propulsion_force / length));
        else
            detail::LogWarning("CinematicPlayerSeedCmp::Launch",
                               "\"initial_propulsion_dir\" has no length; the seed is not pushed.");
    }
    else
        detail::LogWarning("CinematicPlayerSeedCmp::Launch", "The seed \"", owner->getName().c_str(),
                           "\" has no RigidBodyCmp; it is not pushed.");
    SetCullState(Gfx::Graphics::CULL_BACK);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("player_spawn", false);
}

void CinematicPlayerSeedCmp::Update(float dt)
{
    if (std::shared_ptr<RigidBodyCmp> body = getComponent<RigidBodyCmp>())
        body->ApplyForce(glm::vec3(0.0f, antigravity_force * dt, 0.0f));
}

void CinematicPlayerSeedCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    // Only the first qualifying contact lands the seed. Ghosts and contacts whose normal is not
    // close to +y are ignored.
    if (mLanded || event.isOtherGhost() || !IsLandingNormal(event.getNormal()))
        return;
    Land();
}

void CinematicPlayerSeedCmp::Land()
{
    const char* place = "CinematicPlayerSeedCmp::Land";
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Set first, so no later collision lands the seed again and every checkpoint from now on
    // writes "seed_landed".
    mLanded = true;
    const glm::vec3 at = owner->getWorldTransform().getTranlation();
    // The explosion sits at the seed's x and z but at the fixed height explosion_height rather
    // than the seed's own y. It is skipped when no valid archetype name was loaded.
    if (std::shared_ptr<Space> space = owner->getSpace(); space && explosion_particles.isValid())
        space->InstantiateArchetype(explosion_particles, glm::vec3(at.x, explosion_height, at.z));
    owner->setActive(false);
    std::shared_ptr<Entity> living = owner->getChild(PARTICLES_CHILD);
    if (std::shared_ptr<ParticleSystemCmp> system =
            living ? living->getComponent<ParticleSystemCmp>() : nullptr)
        system->getEmitter()->setEmit(false);
    else
        detail::LogWarning(place, "The seed has no child \"", PARTICLES_CHILD,
                           "\" with a ParticleSystemCmp; no particles stop.");
    std::shared_ptr<Entity> feet = mPlayerFeet.lock();
    // Without the protagonist, the landing ends here: no reveal, no power reset and no checkpoint
    // recorded by the seed.
    if (!feet)
        return;
    SetRenderablesVisible(*feet, true);
    if (std::shared_ptr<Entity> light = feet->getChild(LIGHT_CHILD))
        light->setActive(true);
    // The "Player"-tagged entity is looked up under the feet, and its slots RUN, MIGHT and STRONG
    // are each set to state 0.
    std::shared_ptr<Entity> body = feet->getChildByTag("Player");
    if (std::shared_ptr<PowerContainerCmp> powers = body ? body->getComponent<PowerContainerCmp>() : nullptr)
        for (PowerContainerCmp::PowerIndex index :
             {PowerContainerCmp::RUN, PowerContainerCmp::MIGHT, PowerContainerCmp::STRONG})
            powers->slots[index].setState(0);
    else
        detail::LogWarning(place,
                           "The protagonist has no descendant tagged \"Player\" with a PowerContainerCmp; "
                           "its powers are left as they are.");
    RecordCheckpoint(feet);
}

void CinematicPlayerSeedCmp::RecordCheckpoint(const std::shared_ptr<Entity>& feet)
{
    std::shared_ptr<Entity> owner = getOwner();
    // The birth is the visit's first checkpoint: earlier data is not carried over.
    CheckpointTakenEvent taken(Json::Value(), feet->getRootParent(),
                               feet->getWorldTransform().getTranlation());
    // Listeners of the event add their data to it, using the feet's root entity and world
    // position.
    Messaging::trigger_event(taken);
    // Any "taken_checkpoint" marks written by listeners are dropped, so this seed alone carries
    // the mark. The guard skips the removal when no listener made the data an object.
    if (taken.data.isObject())
        taken.data.removeMember(TAKEN_CATEGORY);
    taken.setEntityData(TAKEN_CATEGORY, *owner, Json::Value(TAKEN_MARK));
    // Hands the collected checkpoint data to the checkpoint manager.
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));
}
