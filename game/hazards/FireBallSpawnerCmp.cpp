/*
 * Runs a launcher's cycle of charging and shooting on one CoolDown. LogicInit sets the first wait,
 * spawns the charge particles and resolves the ball archetype for the chosen Variant. Update
 * counts down, calls Charge during the last charge_time seconds and Shoot when the wait is due,
 * then loads the next wait from NextInterval. The charge entity and the charge voice are held
 * weakly and shared by these steps, so one that has vanished or ended is skipped.
 * OnButtonStateChange, registered in InternalInit, turns the component on or off.
 */
#include "hazards/FireBallSpawnerCmp.h"

#include "app/SimulationRegionOptimizerCmp.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "framework/WailerCmp.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/ParticleSystemCmp.h"
#include "hazards/ExplosiveBallCmp.h"
#include "physics/RigidBodyCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(FireBallSpawnerCmp, GameLogicCmp);
GAME_CREATOR(FireBallSpawnerCmp);

PROPERTIES_BEGIN(FireBallSpawnerCmp)
GUARDED_PROPERTY("time_for_first", time_for_first);
GUARDED_PROPERTY("spawn_sequence", spawn_sequence);
GUARDED_PROPERTY("ball_vel_magnitude", ball_vel_magnitude);
GUARDED_PROPERTY("fireball_is_damager", fireball_is_damager);
GUARDED_PROPERTY("spawn_magnetic", spawn_magnetic);
PROPERTIES_END

namespace
{
// The charge sphere's radius at the shot.
constexpr float CHARGE_RADIUS_PER_SECOND = 0.4f;
// Uniform start size on all three axes, set on the emitter on every frame the charge is visible.
constexpr float CHARGE_PARTICLE_SIZE = 0.15f;
// The interval after each shot when the sequence is empty.
constexpr float DEFAULT_INTERVAL = 1.0f;
} // namespace

// The Variants are function statics shared by every launcher. spawn_magnetic wins over
// fireball_is_damager, and the magnetic kind reuses the "charge_deadly" sound.
const FireBallSpawnerCmp::Variant& FireBallSpawnerCmp::getVariant() const
{
    static const Variant magnetic{"explosive_ball.arche", "magnetic_particles.arche", "charge_deadly",
                                  "shoot_magnetic"};
    static const Variant damager{"damager_fireball.arche", "fireball_particles.arche", "charge_damager",
                                 "shoot_damager"};
    static const Variant deadly{"deadly_fireball.arche", "deadly_fireball_particles.arche", "charge_deadly",
                                "shoot_deadly"};
    if (spawn_magnetic)
        return magnetic;
    return fireball_is_damager ? damager : deadly;
}

void FireBallSpawnerCmp::Load(const Json::Value& value)
{
    const char* place = "FireBallSpawnerCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "spawn_sequence", spawn_sequence, place);
    JsonMembers::Read(value, "ball_vel_magnitude", ball_vel_magnitude, place);
    JsonMembers::Read(value, "fireball_is_damager", fireball_is_damager, place);
}

void FireBallSpawnerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &FireBallSpawnerCmp::OnButtonStateChange);
}

// Runs on every logic start. It rearms the countdown and instantiates a fresh charge entity each
// time.
void FireBallSpawnerCmp::LogicInit()
{
    const char* place = "FireBallSpawnerCmp::LogicInit";
    shot_cooldown.blocked = false;
    shot_cooldown.time = time_for_first;
    // Parking the index at the size makes the first NextInterval wrap to 0. With {2, 3, 5} the
    // waits after the first shot are 2, 3, 5, 2, and so on.
    sequence_index = static_cast<std::uint32_t>(spawn_sequence.size());
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    if (!space)
        return;
    const Variant& variant = getVariant();
    const char* name = owner->getName().c_str();

    ResourceWrapper<Archetype> particles;
    // The charge entity is placed once at the launcher's world position and is not moved
    // afterwards.
    if (particles.TryAssign(variant.particles))
    {
        std::shared_ptr<Entity> charge =
            space->InstantiateArchetype(particles, owner->getWorldTransform().getTranlation());
        charge_particles = charge;
        // At most one warning per charge entity: a missing ParticleSystemCmp hides the check for
        // the sphere spawner.
        if (charge && !charge->getComponent<ParticleSystemCmp>())
            detail::LogWarning(place, "the charge particles \"", variant.particles, "\" of the launcher \"",
                               name, "\" have no ParticleSystemCmp; it charges unseen.");
        else if (charge && !charge->getComponent<SphericalParticleSpawnerCmp>())
            detail::LogWarning(place, "the charge particles \"", variant.particles, "\" of the launcher \"",
                               name, "\" have no SphericalParticleSpawnerCmp; their sphere does not grow.");
    }
    else
        detail::LogWarning(place, "there is no archetype \"", variant.particles, "\" for the launcher \"",
                           name, "\"; it charges unseen.");
    // Starts from an empty wrapper, so after a restart the archetype depends only on this lookup
    // of variant.ball.
    ball_archetype = ResourceWrapper<Archetype>();
    if (!ball_archetype.TryAssign(variant.ball))
        detail::LogWarning(place, "there is no archetype \"", variant.ball, "\" for the launcher \"", name,
                           "\"; it shoots nothing.");
    // The particles stay dark until Charge switches them on near the shot.
    SetChargeEmission(false);
}

void FireBallSpawnerCmp::SetChargeEmission(bool emit) const
{
    std::shared_ptr<Entity> charge = charge_particles.lock();
    if (std::shared_ptr<ParticleSystemCmp> system =
            charge ? charge->getComponent<ParticleSystemCmp>() : nullptr)
        system->getEmitter()->setEmit(emit);
}

void FireBallSpawnerCmp::Update(float dt)
{
    shot_cooldown.Update(dt);
    // The voice as it was before this update: a charge sound started now is not stopped by this shot.
    std::shared_ptr<Voice> voice = charge_voice.lock();
    // With time 3 and charge_time 1, charging begins once elapsed reaches 2 and repeats every
    // frame until the shot.
    const float remaining = shot_cooldown.time - shot_cooldown.elapsed;
    if (charge_time >= remaining)
        Charge(remaining, voice);
    if (shot_cooldown.done && !shot_cooldown.blocked)
    {
        // Shoot runs before the countdown is rearmed. A launcher without a ball archetype still
        // cycles and charges, and only the ball is skipped.
        Shoot();
        SetChargeEmission(false);
        // The part of this frame beyond the due time counts towards the next shot, so that the shots keep
        // the sequence's rhythm instead of slipping by up to a frame each.
        const float beyond = shot_cooldown.elapsed - shot_cooldown.time;
        shot_cooldown.time = NextInterval();
        shot_cooldown.Reset();
        // With time 2 and elapsed 2.03 after this frame, the next wait starts at 0.03 instead of
        // 0.
        shot_cooldown.elapsed = beyond > 0.0f ? beyond : 0.0f;
        if (voice)
        {
            voice->Stop();
            charge_voice.reset();
        }
    }
}

void FireBallSpawnerCmp::Charge(float remaining, const std::shared_ptr<Voice>& voice)
{
    std::shared_ptr<Entity> charge = charge_particles.lock();
    std::shared_ptr<SimulationRegionOptimizerCmp> region =
        charge ? charge->getComponent<SimulationRegionOptimizerCmp>() : nullptr;
    // An inactive region hides only the visuals. The charge sound below still starts.
    if (charge && (!region || region->isRegionActive()))
    {
        SetChargeEmission(true);
        if (std::shared_ptr<SphericalParticleSpawnerCmp> sphere =
                charge->getComponent<SphericalParticleSpawnerCmp>())
            sphere->setMaxRadius((charge_time - remaining) * CHARGE_RADIUS_PER_SECOND);
        if (std::shared_ptr<ParticleSystemCmp> system = charge->getComponent<ParticleSystemCmp>())
            system->getEmitter()->setStartSize(glm::vec3(CHARGE_PARTICLE_SIZE));
    }
    // The sound is started once per charge and is not restarted while the voice from before this
    // update still plays.
    if (voice && voice->isPlaying())
        return;
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        charge_voice = emitter->Play(getVariant().charge_sound);
}

void FireBallSpawnerCmp::Shoot()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // A missing ball archetype was warned when the launcher started.
    if (!space || !ball_archetype.isValid())
        return;
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 at = world.getTranlation();
    std::shared_ptr<Entity> ball = space->InstantiateArchetype(ball_archetype, at);
    if (!ball)
        return;
    // The velocity is the launcher's world Z axis scaled by ball_vel_magnitude, so turning the
    // launcher aims the shot.
    if (std::shared_ptr<RigidBodyCmp> body = ball->getComponent<RigidBodyCmp>())
        body->setVelocity(world.getZAxis() * ball_vel_magnitude);
    else
        detail::LogWarning("FireBallSpawnerCmp::Shoot", "the ball \"", ball->getName().c_str(),
                           "\" shot by \"", owner->getName().c_str(),
                           "\" has no RigidBodyCmp; it stays where it was shot.");
    // Only the magnetic kind gets this call. Its ExplosiveBallCmp is optional and is skipped
    // silently.
    if (spawn_magnetic)
        if (std::shared_ptr<ExplosiveBallCmp> explosive = ball->getComponent<ExplosiveBallCmp>())
            explosive->StartMoving();
    std::shared_ptr<Entity> wailer = space->InstantiateArchetype("wailer.arche", at);
    if (std::shared_ptr<WailerCmp> cry = wailer ? wailer->getComponent<WailerCmp>() : nullptr)
        cry->Cry(getVariant().shot_sound);
}

// A single-entry list always returns its one value and leaves sequence_index alone. Longer lists
// advance first and then read.
float FireBallSpawnerCmp::NextInterval()
{
    const std::size_t n = spawn_sequence.size();
    if (n == 0)
        return DEFAULT_INTERVAL;
    if (n == 1)
        return spawn_sequence[0];
    if (sequence_index < n - 1)
        ++sequence_index;
    else
        sequence_index = 0;
    return spawn_sequence[sequence_index];
}

void FireBallSpawnerCmp::OnButtonStateChange(const ReactiveButtonStateChangeEvent& event)
{
    // Runs for both states. Switching on leaves the particles dark until the next Charge, and the
    // charge voice is left playing.
    SetChargeEmission(false);
    setActive(event.getState());
}
