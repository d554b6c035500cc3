/*
 * Gives a pushable block its behaviour as a body pushed by feet in push pose, a load lifted by the
 * strong power, a target pulled and carried by the magnetic field, and a glowing highlight. The
 * per-frame flags magnet_hold and in_magnet_reach are cleared by the global pre-collision event
 * and set again by this frame's contacts and field events. Update reads in_magnet_reach and
 * being_pushed to restore the rest mass and friction saved at LogicInit. Lifting is shared with
 * StrongPowerLogicCmp through setLifted and the lifter pointer, and magnet attachment with
 * MagneticPowerLogicCmp through magnet_source. Heavy blocks never register the magnetic handlers.
 */
#include "puzzles/BlockCmp.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameMath.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "player/GroundedCheckerCmp.h"
#include "player/MagneticPowerLogicCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerEvents.h"
#include "player/StrongPowerLogicCmp.h"
#include "puzzles/NinePuzzleCubeCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(BlockCmp, InteractiveObjectCmp);
GAME_CREATOR(BlockCmp);

PROPERTIES_BEGIN(BlockCmp)
GUARDED_PROPERTY("heavy", heavy);
GUARDED_PROPERTY("emit_feedback", emit_feedback);
GUARDED_PROPERTY("fall_velocity_to_make_sound", fall_velocity_to_make_sound);
PROPERTIES_END

namespace
{
// Key under which each block's checkpoint record is filed.
constexpr const char* CHECKPOINT_CATEGORY = "pushable_block";
constexpr const char* MODEL_NAME = "block_model";
constexpr const char* CHECKER_NAME = "ground_checker";
constexpr const char* DUST_ARCHETYPE = "draging_particles.arche";
constexpr const char* FALL_ARCHETYPE = "falling_block_particles.arche";
// STRONG_GLOW is reached over STRONG_GLOW_TIME seconds when the magnet pulls or attaches;
// MAGNET_GLOW is the level StartMagneticFeedback fades to.
constexpr float STRONG_GLOW = 1.0f;
constexpr float MAGNET_GLOW = 0.3f;
constexpr float STRONG_GLOW_TIME = 0.8f;
// In degrees; a block farther than this from the source's z axis is carried along by
// OnAttachmentUpdate.
constexpr float CARRY_ANGLE = 75.0f;

bool HasTag(const std::shared_ptr<Entity>& entity, const char* tag)
{
    return entity && entity->getTags().hasTag(tag);
}

// A strict less-than test: a difference of exactly the tolerance does not count as near.
bool Near(float a, float b, float tolerance = 0.0001f)
{
    return std::fabs(a - b) < tolerance;
}

std::string NameOf(const std::shared_ptr<Entity>& entity)
{
    return entity ? std::string(entity->getName().c_str()) : std::string();
}
} // namespace

// LogicInit sets this flag back to false once the glow target is known.
BlockCmp::BlockCmp()
{
    highlight_interpolator.active = true;
}

// ------------------------------------------------------------------------------------------ life cycle

void BlockCmp::Load(const Json::Value& value)
{
    const char* place = "BlockCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "mass_for_being_pushed", mass_for_being_pushed, place);
    JsonMembers::Read(value, "heavy", heavy, place);
    JsonMembers::Read(value, "magnetic_range_mul", magnetic_range_mul, place);
    JsonMembers::Read(value, "magnetic_friction", magnetic_friction, place);
    JsonMembers::Read(value, "magnetic_attach_range", magnetic_attach_range, place);
    JsonMembers::Read(value, "emit_feedback", emit_feedback, place);
    JsonMembers::Read(value, "fall_velocity_to_make_sound", fall_velocity_to_make_sound, place);
}

// Writes four of the seven values Load reads; the three magnetic values are not written.
Json::Value BlockCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["mass_for_being_pushed"] = mass_for_being_pushed;
    value["heavy"] = heavy;
    value["emit_feedback"] = emit_feedback;
    value["fall_velocity_to_make_sound"] = fall_velocity_to_make_sound;
    return value;
}

void BlockCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &BlockCmp::OnCollisionStarted);
    handler.register_handler(this, &BlockCmp::OnCollisionPersisted);
    handler.register_handler(this, &BlockCmp::OnCollisionEnded);
    handler.register_global_handler(this, &BlockCmp::OnPreCollisionUpdate);
    handler.register_global_handler(this, &BlockCmp::OnSignal);
    handler.register_global_handler(this, &BlockCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &BlockCmp::OnCheckpointLoad);
    // Heavy blocks stop here, so the magnetic handlers are never registered for them. Changing
    // heavy after InternalInit does not add or remove these handlers.
    if (heavy)
        return;
    handler.register_global_handler(this, &BlockCmp::OnFieldDeactivation);
    handler.register_handler(this, &BlockCmp::OnMagneticField);
    handler.register_global_handler(this, &BlockCmp::OnMagneticInterrupt);
    handler.register_handler(this, &BlockCmp::OnAttachmentUpdate);
    handler.register_global_handler(this, &BlockCmp::OnGetClosestBlock);
}

void BlockCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const char* place = "BlockCmp::LogicInit";
    const std::string name = NameOf(owner);

    std::shared_ptr<RigidBodyCmp> body = owner->getComponent<RigidBodyCmp>();
    if (body)
    {
        mBody = body;
        // rest_mass is the baseline that every push, pull and lift puts back.
        rest_mass = body->getMass();
    }
    else
        detail::LogWarning(place, "the block \"", name,
                           "\" has no RigidBodyCmp; it neither moves nor weighs.");

    std::shared_ptr<BoxColliderCmp> box = owner->getComponent<BoxColliderCmp>();
    if (box)
        mBox = box;
    else
        detail::LogWarning(place, "the block \"", name, "\" has no BoxColliderCmp.");

    std::shared_ptr<Entity> checker = owner->getChild(CHECKER_NAME);
    std::shared_ptr<GroundedCheckerCmp> grounded =
        checker ? checker->getComponent<GroundedCheckerCmp>() : nullptr;
    if (grounded)
        mGroundChecker = grounded;
    else
        detail::LogWarning(place, "the block \"", name, "\" has no descendant \"", CHECKER_NAME,
                           "\" with a GroundedCheckerCmp; it counts as never grounded.");

    if (std::shared_ptr<Space> space = owner->getSpace())
    {
        // One dust entity is created per block and kept for the block's lifetime. It is moved
        // under the block while dragged, and starts with emission off.
        std::shared_ptr<Entity> dust =
            space->InstantiateArchetype(DUST_ARCHETYPE, owner->getTransform().getTranlation());
        std::shared_ptr<ParticleSystemCmp> particles =
            dust ? dust->getComponent<ParticleSystemCmp>() : nullptr;
        if (dust && !particles)
            detail::LogWarning(place, "the archetype \"", DUST_ARCHETYPE,
                               "\" has no ParticleSystemCmp; the block \"", name, "\" drags without dust.");
        // Kept even without a ParticleSystemCmp, so LogicDestroy still destroys the entity.
        drag_particles = dust;
        mDust = particles;
        setDustEmitting(false);
    }

    std::shared_ptr<Entity> model = owner->getChild(MODEL_NAME);
    std::shared_ptr<RenderableCmp> renderable = model ? model->getComponent<RenderableCmp>() : nullptr;
    if (renderable)
    {
        mModel = renderable;
        renderable->getEmissIntensity() = 0.0f;
    }
    else
        detail::LogWarning(place, "the block \"", name, "\" has no descendant \"", MODEL_NAME,
                           "\" with a RenderableCmp; it does not glow.");

    // A heavy block gets its own collider group and model; the group is what BlockAltererCmp
    // leaves alone.
    if (heavy)
    {
        if (box)
            box->setCollGroup("Heavy_Block");
        if (renderable)
            renderable->setModel("heavy_block.model");
    }
    if (body)
        rest_friction = body->getMaterial().getFriction();

    // The interpolator writes straight into the renderable's emissive intensity through this
    // pointer; with no model it has no target, and Update skips it.
    highlight_interpolator.target = renderable ? &renderable->getEmissIntensity() : nullptr;
    highlight_interpolator.interp_function = InterpFn::SmoothStep;
    highlight_interpolator.active = false;
    highlight_interpolator.finished = false;
    // An active block fades from its current glow to zero; an inactive one snaps to zero at once.
    if (isActive())
        FadeGlowTo(0.0f);
    else
        ResetMagneticFeedback();
}

void BlockCmp::LogicDestroy()
{
    // Stops the looping drag sound and the dust before the dust entity itself is destroyed.
    StopDrag();
    if (std::shared_ptr<Entity> dust = drag_particles.lock())
        dust->Destroy();
    // A held block that goes away gives its lifter's hands back.
    if (lifted)
        if (std::shared_ptr<Entity> holder = lifter.lock())
            if (std::shared_ptr<StrongPowerLogicCmp> strong = holder->getComponent<StrongPowerLogicCmp>())
                strong->BlockDestroyed(getOwner());
    // Leaves any magnet source so it no longer lists this block; clearing the target keeps the
    // interpolator from writing into the renderable afterwards.
    DetachFromSource();
    highlight_interpolator.target = nullptr;
}

// ------------------------------------------------------------------------------------------- helpers

bool BlockCmp::isGrounded() const
{
    std::shared_ptr<GroundedCheckerCmp> checker = mGroundChecker.lock();
    return checker && checker->isGrounded();
}

float BlockCmp::getGlow() const
{
    std::shared_ptr<RenderableCmp> model = mModel.lock();
    return model ? model->getEmissIntensity() : 0.0f;
}

void BlockCmp::setDustEmitting(bool emit)
{
    if (std::shared_ptr<ParticleSystemCmp> dust = mDust.lock())
        dust->getEmitter()->setEmit(emit);
}

void BlockCmp::StopDrag()
{
    if (std::shared_ptr<Voice> voice = drag_voice.lock())
        voice->Stop();
    setDustEmitting(false);
}

void BlockCmp::HoldStill()
{
    RigidBodyCmp* body = Body();
    if (!body)
        return;
    // Only a grounded block is stopped and made inactive; an airborne one keeps falling. Mass and
    // friction are restored in both cases.
    if (isGrounded())
    {
        body->setVelocity(glm::vec3(0.0f));
        body->ClearForces();
        body->setActive(false);
    }
    body->setMass(rest_mass);
    body->getMaterial().setFriction(rest_friction);
}

void BlockCmp::DetachFromSource()
{
    // The magnet is told only when the block was attached; the flag and source are cleared either
    // way.
    if (attached)
        if (std::shared_ptr<Entity> source = magnet_source.lock())
            if (std::shared_ptr<MagneticPowerLogicCmp> magnet = source->getComponent<MagneticPowerLogicCmp>())
                magnet->RemoveAttractedObject(getOwner());
    attached = false;
    magnet_source.reset();
}

// ------------------------------------------------------------------------------------------- update

void BlockCmp::Update(float dt)
{
    RigidBodyCmp* body = Body();
    if (body)
    {
        // A grounded block may slide in x and z. An airborne one is locked in x and z and put back
        // at rest mass, and, unless lifted, is reactivated with gravity.
        if (isGrounded())
        {
            body->setLockX(false);
            body->setLockZ(false);
        }
        else
        {
            body->setLockX(true);
            body->setLockZ(true);
            body->setMass(rest_mass);
            if (!lifted)
            {
                body->setActive(true);
                body->setAffectedByGravity(true);
            }
        }
    }
    // The glow advances only while it has a live renderable to write into.
    if (highlight_interpolator.active && highlight_interpolator.target != nullptr && mModel.lock())
        highlight_interpolator.Update(dt);
    // Mass and friction fall back to rest values every frame in which neither a field reached the
    // block nor feet pushed it.
    if (body && !in_magnet_reach && !being_pushed)
    {
        body->setMass(rest_mass);
        body->getMaterial().setFriction(rest_friction);
    }
}

// ------------------------------------------------------------------------------------------- contacts

void BlockCmp::OnPreCollisionUpdate(const PreCollisionUpdateEvent&)
{
    // Cleared before this frame's contacts and field events, which set them again when they still
    // apply.
    magnet_hold = false;
    in_magnet_reach = false;
}

void BlockCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!owner)
        return;
    // Feet contact marks magnet_hold; a lifted block ignores feet beyond that.
    if (HasTag(other, "Feet"))
    {
        magnet_hold = true;
        if (lifted)
            return;
    }
    const glm::vec3& n = event.getNormal();
    RigidBodyCmp* body = Body();
    // Only a flat landing counts: each component of the normal must be within 0.0001 of (0, 1, 0),
    // and the other body must not be a ghost. (0, 0.99995, 0) passes; (0.001, 1, 0) fails.
    if (!Near(n.x, 0.0f) || !Near(n.y, 1.0f) || !Near(n.z, 0.0f) || event.isOtherGhost() || !body)
        return;
    const glm::vec3 v = body->getPrevVelocity();
    // A lifted block that lands is put down with no holder given, which makes setLifted ask the
    // strong power to release.
    if (lifted)
        setLifted(false, nullptr);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        if (fall_velocity_to_make_sound > v.y)
            emitter->Play(other && other->getParentByTag("Water") ? "fall_water" : "fall_sound", false);
    // Landing particles appear only for a downward fall, at 0.45 of the block's height below its
    // centre.
    if (emit_feedback && v.y < 0.0f)
        if (std::shared_ptr<Space> space = owner->getSpace())
        {
            const Transform3D& t = owner->getTransform();
            space->InstantiateArchetype(FALL_ARCHETYPE,
                                        t.getTranlation() - glm::vec3(0.0f, 0.45f * t.getScale().y, 0.0f));
        }
}

void BlockCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!owner || !HasTag(other, "Feet"))
        return;
    magnet_hold = true;
    if (lifted)
        return;
    const glm::vec3 p = owner->getWorldTransform().getTranlation();

    RigidBodyCmp* body = Body();
    std::shared_ptr<PlayerControlCmp> pusher = other->getComponent<PlayerControlCmp>();
    // Pushing needs the feet's PlayerControlCmp to report the push pose. A heavy block also needs
    // the STRONG power to be available on a "Player"-tagged child of the feet.
    if (pusher && pusher->isPushPoseReached())
    {
        bool may = true;
        if (heavy)
        {
            std::shared_ptr<Entity> player = other->getChildByTag("Player");
            std::shared_ptr<PowerContainerCmp> powers =
                player ? player->getComponent<PowerContainerCmp>() : nullptr;
            may = powers && powers->isPowerAvailable(PowerContainerCmp::STRONG);
        }
        if (may)
        {
            if (body)
                body->setMass(mass_for_being_pushed);
            // Logs only when a push begins, not on every contact frame.
            if (!being_pushed)
                detail::LogLine("Block \"", getOwner() ? getOwner()->getName().c_str() : "", "\" pushed.");
            being_pushed = true;
        }
    }
    else
    {
        // Feet touching without the push pose give the block its rest mass back at once.
        if (body)
            body->setMass(rest_mass);
        being_pushed = false;
    }

    // Dragging is detected by comparing the world x and z with the last persisted contact. An
    // unmoved block silences the drag sound and stops the dust; a moved one places the dust under
    // it and starts the sound if it is not playing.
    if (std::fabs(p.x - last_position.x) < 0.0001f && std::fabs(p.z - last_position.z) < 0.0001f)
    {
        if (std::shared_ptr<Voice> voice = drag_voice.lock())
            voice->Stop();
        setDustEmitting(false);
    }
    else
    {
        setDustEmitting(true);
        if (std::shared_ptr<Entity> dust = drag_particles.lock())
        {
            const Transform3D& t = owner->getTransform();
            dust->getTransform().getTranlation() =
                t.getTranlation() - glm::vec3(0.0f, 0.5f * t.getScale().y, 0.0f);
        }
        std::shared_ptr<Voice> voice = drag_voice.lock();
        if (!voice || !voice->isPlaying())
            if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            {
                // If Play gives no voice, drag_voice stays empty and the next moved frame tries
                // again.
                voice = emitter->Play("drag_sound", false);
                if (voice)
                    voice->setLoopCount(1);
                drag_voice = voice;
            }
    }
    // Updated on every feet contact frame, so movement is measured from one contact frame to the
    // next.
    last_position = p;
}

void BlockCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    const bool feet = HasTag(other, "Feet");
    // Both "Feet" and "Player" contacts end magnet_hold and the drag, but only feet reset the mass
    // and the push flag.
    if (!feet && !HasTag(other, "Player"))
        return;
    magnet_hold = false;
    StopDrag();
    if (!feet)
        return;
    if (RigidBodyCmp* body = Body())
        body->setMass(rest_mass);
    being_pushed = false;
}

void BlockCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    // Only a true signal matters: it turns gravity on and never off.
    if (event.getState())
        if (RigidBodyCmp* body = Body())
            body->setAffectedByGravity(true);
}

// ------------------------------------------------------------------------------------------- lifting

void BlockCmp::setLifted(bool liftedNow, const std::shared_ptr<Entity>& by)
{
    // The body's activity follows the lifted flag, and magnet_hold is set to its opposite.
    if (RigidBodyCmp* body = Body())
        body->setActive(liftedNow);
    magnet_hold = !liftedNow;
    // A lift records the holder, leaves any magnet source, stops the body and restores rest mass
    // and friction.
    if (liftedNow)
    {
        lifter = by;
        if (std::shared_ptr<Entity> source = magnet_source.lock())
            if (std::shared_ptr<MagneticPowerLogicCmp> magnet = source->getComponent<MagneticPowerLogicCmp>())
                magnet->RemoveAttractedObject(getOwner());
        attached = false;
        magnet_source.reset();
        if (RigidBodyCmp* body = Body())
        {
            body->setVelocity(glm::vec3(0.0f));
            body->ClearForces();
            body->setMass(rest_mass);
            body->getMaterial().setFriction(rest_friction);
        }
    }
    else if (!by)
    {
        std::shared_ptr<Entity> holder = lifter.lock();
        std::shared_ptr<StrongPowerLogicCmp> strong =
            holder ? holder->getComponent<StrongPowerLogicCmp>() : nullptr;
        lifter.reset();
        // The strong power lets go through setLifted(false, itself), which does not come back here.
        if (strong)
            strong->ReleaseBlock();
    }
    // The line is logged only on a real change, so repeated calls stay quiet.
    if (liftedNow != lifted)
        detail::LogLine("Block \"", getOwner() ? getOwner()->getName().c_str() : "", "\" ",
                        liftedNow ? "lifted." : "put down.");
    lifted = liftedNow;
}

// ------------------------------------------------------------------------------------------- magnet

void BlockCmp::OnMagneticField(const ActiveMagneticFieldEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // Heavy and lifted blocks ignore the field.
    if (heavy || lifted || !owner)
        return;
    // The reach scales the field's range: magnetic_range_mul 1.5 and range 4 give a reach of 6.
    const float reach = magnetic_range_mul * event.range;
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 p = world.getTranlation();
    // The field acts only within 0.3 vertically of the block's centre.
    if (std::fabs(event.centre.y - p.y) > 0.3f)
        return;
    const float dx = event.centre.x - p.x;
    const float dz = event.centre.z - p.z;
    // The horizontal distance is measured to the block's near face, taken as half its x scale: a
    // centre 5 away with x scale 2 gives dist = 4.
    const float dist = std::sqrt(dx * dx + dz * dz) - 0.5f * world.getScale().x;
    if (dist <= reach)
    {
        in_magnet_reach = true;
        // Between the attach range and the reach, the block is pulled toward the centre with the
        // field's force. If it was attached, it is first stopped and detached. It glows once per
        // pull; inside the attach range it is held instead.
        if (dist > magnetic_attach_range)
        {
            if (attached)
            {
                HoldStill();
                DetachFromSource();
                magnet_hold = false;
            }
            if (RigidBodyCmp* body = Body())
            {
                body->setActive(true);
                body->setMass(mass_for_being_pushed);
                body->getMaterial().setFriction(magnetic_friction);
                body->ApplyForce(Math::SafeNormalize(glm::vec3(dx, 0.0f, dz)) * event.force);
            }
            if (std::shared_ptr<BoxColliderCmp> box = mBox.lock())
                box->setCollType(DYNAMIC);
            if (!highlighted)
            {
                StartStrongGlow();
                highlighted = true;
            }
        }
        else
            magnet_hold = true;
    }
    // Any path that left magnet_hold true reaches this point, including feet contacts earlier in
    // the frame. The block then attaches whatever dist was.
    if (!magnet_hold)
        return;
    // Attachment happens once, registering with the source and glowing. HoldStill then runs on
    // every field event while the block is held.
    if (!attached)
    {
        magnet_source = event.getSource();
        if (std::shared_ptr<Entity> source = magnet_source.lock())
            if (std::shared_ptr<MagneticPowerLogicCmp> magnet = source->getComponent<MagneticPowerLogicCmp>())
                magnet->AddAttractedObject(owner);
        attached = true;
        StartStrongGlow();
        highlighted = true;
    }
    HoldStill();
}

void BlockCmp::OnAttachmentUpdate(const MagneticAttachmentUpdateEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // A horizontal unit direction from the event position to the block; at zero length it stays
    // zero.
    glm::vec3 dir = owner->getWorldTransform().getTranlation() - event.position;
    dir.y = 0.0f;
    const float length = glm::length(dir);
    if (length > 0.0f)
        dir /= length;
    if (std::shared_ptr<Entity> source = magnet_source.lock())
    {
        const glm::vec3 z = source->getWorldTransform().getZAxis();
        // Clamped so rounding cannot push acos outside its domain.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, glm::dot(z, dir)));
        // Radians to degrees. A block directly ahead of the source's z axis (0°) is not moved
        // here, while one at 90° to the side follows the event's x and z delta.
        if (std::acos(cosine) * 57.29578f > CARRY_ANGLE)
        {
            owner->getTransform().getTranlation().x += event.delta.x;
            owner->getTransform().getTranlation().z += event.delta.z;
        }
    }
    if (RigidBodyCmp* body = Body())
    {
        // A grounded block loses its horizontal velocity but keeps its vertical one; an airborne
        // one is reactivated.
        if (isGrounded())
            body->setVelocity(glm::vec3(0.0f, body->getVelocity().y, 0.0f));
        else
            body->setActive(true);
    }
}

void BlockCmp::OnFieldDeactivation(const MagneticFieldDeactivationEvent&)
{
    magnet_hold = false;
    DetachFromSource();
    // A lifted block is left to the strong power rather than held still.
    if (!lifted)
        HoldStill();
}

void BlockCmp::OnMagneticInterrupt(const MagneticInterruptEvent&)
{
    // Fades from the current glow to zero over the current key frame's duration, and restores rest
    // friction.
    highlight_interpolator.Start();
    highlight_interpolator.setKeyFrame(highlight_interpolator.key_frame.time, getGlow(), 0.0f, 0.0f);
    highlighted = false;
    if (RigidBodyCmp* body = Body())
        body->getMaterial().setFriction(rest_friction);
}

void BlockCmp::OnGetClosestBlock(GetClosestBlockEvent& event)
{
    // Heavy blocks are never offered as candidates.
    if (heavy)
        return;
    event.ConsiderBlock(getOwner(), magnetic_range_mul);
}

// ------------------------------------------------------------------------------------------- glow

void BlockCmp::StartStrongGlow()
{
    highlight_interpolator.setKeyFrame(STRONG_GLOW_TIME, getGlow(), STRONG_GLOW, 0.0f);
    highlight_interpolator.Start();
}

void BlockCmp::FadeGlowTo(float end)
{
    // The fade takes whatever time the current key frame has left: a time of 0.8 with 0.3 elapsed
    // fades over 0.5. A negative remainder passes -1.
    const float remaining = highlight_interpolator.key_frame.time - highlight_interpolator.elapsed;
    highlight_interpolator.setKeyFrame(remaining >= 0.0f ? remaining : -1.0f, getGlow(), end, 0.0f);
    highlight_interpolator.Start();
    highlighted = false;
}

void BlockCmp::StartMagneticFeedback()
{
    // An inactive block snaps to no glow instead of fading.
    if (!isActive())
    {
        ResetMagneticFeedback();
        return;
    }
    FadeGlowTo(MAGNET_GLOW);
}

void BlockCmp::StopMagneticFeedback()
{
    if (!isActive())
    {
        ResetMagneticFeedback();
        return;
    }
    FadeGlowTo(0.0f);
}

void BlockCmp::ResetMagneticFeedback()
{
    // A zero-length key frame followed by one step of 1 or -1, chosen by the interpolator's
    // direction, lands the glow at zero at once.
    highlight_interpolator.setKeyFrame(0.0f, getGlow(), 0.0f, 0.0f);
    highlight_interpolator.Start();
    if (highlight_interpolator.target != nullptr && mModel.lock())
        highlight_interpolator.Update(highlight_interpolator.forward ? 1.0f : -1.0f);
}

// ------------------------------------------------------------------------------------------- checkpoints

void BlockCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // The local translation is stored as [x, y, z].
    const glm::vec3& t = owner->getTransform().getTranlation();
    Json::Value position(Json::arrayValue);
    position.append(t.x);
    position.append(t.y);
    position.append(t.z);
    Json::Value record(Json::objectValue);
    record["position"] = position;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void BlockCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!record.isObject())
        return;
    glm::vec3 position(0.0f);
    // A missing or unreadable position leaves the block where it is.
    if (!JsonMembers::Read(record, "position", position, "BlockCmp::OnCheckpointLoad"))
        return;
    // A "Phantom" block saved with y strictly between -3 and -2.5 is raised by 2.5: y = -2.8 comes
    // back at -0.3.
    if (owner->getTags().hasTag("Phantom") && position.y > -3.0f && position.y < -2.5f)
        position.y += 2.5f;
    // A nine-cell cube comes back a little above where it was, so that it lands on its cell again.
    if (owner->getComponent<NinePuzzleCubeCmp>())
        position.y += 1.0f;
    // Written to the local translation, the same one that was saved.
    owner->getTransform().getTranlation() = position;
}
