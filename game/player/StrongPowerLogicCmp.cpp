/*
 * Drives the strong power's lift-and-release cycle for one character. A persisting contact with a
 * "Block" while LIFT is pressed starts a lift, and Update advances two smooth-step motions and
 * copies their values onto the block and the lifter hands. A second LIFT, or the lift timer
 * running out, then releases the block. The power container's STRONG slot is the state shared with
 * the rest of the character: only state 2 lets a lift start, and it is set to 1 while a block is
 * held. The block's own component learns of each lift and release through setLifted, and calls
 * BlockDestroyed if it goes away while held.
 */
#include "player/StrongPowerLogicCmp.h"

#include "core/Console.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/RigidBodyCmp.h"
#include "platform/Input.h"
#include "player/IPowerBlock.h"
#include "player/PlayerHealthCmp.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(StrongPowerLogicCmp, GameLogicCmp);
GAME_CREATOR(StrongPowerLogicCmp);

// Exposed as a guarded property; an edit changes the duration of motions started afterwards only,
// since StartMotion reads time_block when each motion begins.
PROPERTIES_BEGIN(StrongPowerLogicCmp)
GUARDED_PROPERTY("time_block", time_block);
PROPERTIES_END

namespace
{
// Key under which the checkpoint record of this owner is filed and looked up again.
constexpr const char* CHECKPOINT_CATEGORY = "strong_power_logic";
constexpr const char* LIFTER_ARCHETYPE = "block_lifter.arche";
constexpr const char* HANDS_ARCHETYPE = "hands_back_particles.arche";
// Children of the lifter whose emissive intensity is raised to HANDS_GLOW on each lift; every name
// missing, or without a RenderableCmp, gets its own warning.
constexpr const char* HAND_PARTS[] = {"Hands_Strong_Left", "Hands_Strong_Top_Left", "Hands_Strong_Right",
                                      "Hands_Strong_Top_Right"};
constexpr float HANDS_GLOW = 5.0f;
} // namespace

// Anything other than a document is rejected before any member is read; the "Component" sub-object
// goes to the base class first.
void StrongPowerLogicCmp::Load(const Json::Value& value)
{
    const char* place = "StrongPowerLogicCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "lift_distance", lift_distance, place);
    JsonMembers::ReadObject(value, "lift_timer", lift_timer, place);
    JsonMembers::Read(value, "time_block", time_block, place);
}

// Without an owner nothing is registered and the component never lifts. The collision handler
// listens to the owner's own events only, while the checkpoint handlers are global so every
// checkpoint reaches this component.
void StrongPowerLogicCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &StrongPowerLogicCmp::OnCollisionPersisted);
    handler.register_global_handler(this, &StrongPowerLogicCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &StrongPowerLogicCmp::OnCheckpointLoad);
}

void StrongPowerLogicCmp::LogicInit()
{
    // A copy's motions still point at the original's values.
    block_motion.target = nullptr;
    lifter_motion.target = nullptr;
}

// Warns at most once per component: the flag is mutable because this is const and is called on
// every qualifying contact frame, which would otherwise repeat the line each frame.
std::shared_ptr<PowerContainerCmp> StrongPowerLogicCmp::Container() const
{
    std::shared_ptr<PowerContainerCmp> container = getComponent<PowerContainerCmp>();
    if (!container && !mbWarnedContainer)
    {
        mbWarnedContainer = true;
        std::shared_ptr<Entity> owner = getOwner();
        detail::LogWarning("StrongPowerLogicCmp::Container", "\"", owner ? owner->getName().c_str() : "",
                           "\" has no PowerContainerCmp; the strong power never lifts.");
    }
    return container;
}

// Silently does nothing without a container, since Container() has already warned about it.
void StrongPowerLogicCmp::setStrongSlot(int state)
{
    if (std::shared_ptr<PowerContainerCmp> container = Container())
        container->slots[PowerContainerCmp::STRONG].setState(state);
}

// A missing emitter means no sound and no warning.
void StrongPowerLogicCmp::PlaySound(const char* alias)
{
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play(alias, false);
}

// value starts at `from`, so the first copy in Update does not jump. The key frame rises
// lift_distance along y over time_block seconds: from (3, 0, 2) with lift_distance 50 and
// time_block 1 the value ends at (3, 50, 2) after one second, eased by smooth-step.
void StrongPowerLogicCmp::StartMotion(Interpolator<glm::vec3>& motion, glm::vec3& value,
                                      const glm::vec3& from)
{
    value = from;
    motion.target = &value;
    motion.setKeyFrame(time_block, from, from + glm::vec3(0.0f, lift_distance, 0.0f), glm::vec3(0.0f));
    motion.interp_function = InterpFn::SmoothStep;
    motion.Start();
}

// ------------------------------------------------------------------------------------------- lifting

void StrongPowerLogicCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    // Checks run cheapest first: the tag and the release flag, then the slot, then the input, then
    // health.
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // mbReleasedThisFrame is set by ReleaseBlock and cleared only at the top of Update, so the
    // LIFT press that just put a block down cannot start a new lift from the same contact.
    if (!other || !other->getTags().hasTag("Block") || mbReleasedThisFrame)
        return;
    std::shared_ptr<PowerContainerCmp> container = Container();
    // State 1 while a block is held means a second block touched during a hold is ignored.
    if (!container || container->slots[PowerContainerCmp::STRONG].state != 2)
        return;
    if (!Input::CheckAction("LIFT"))
        return;
    std::shared_ptr<PlayerHealthCmp> health = getComponent<PlayerHealthCmp>();
    if (!health)
    {
        detail::LogWarning("StrongPowerLogicCmp::OnCollisionPersisted",
                           "the strong power's entity has no PlayerHealthCmp; it does not lift.");
        return;
    }
    // A dead character does not lift. A false LiftBlock (heavy block, block already lifted, no
    // block component) leaves the slot untouched.
    if (health->health <= 0 || !LiftBlock(other))
        return;
    setStrongSlot(1);

    // The lifter is missing when there was no space or the archetype gave nothing; the block still
    // rises, but no hands are placed.
    std::shared_ptr<Entity> lifter = block_lifter.lock();
    if (!lifter)
        return;
    const Transform3D& world = other->getWorldTransform();
    const glm::vec3 p = world.getTranlation();
    const glm::vec3 s = world.getScale();
    const glm::vec3& n = event.getNormal();
    glm::vec3& position = lifter->getTransform().getTranlation();
    // The hands sit at the block's bottom face: a block centred at y = 10 with y scale 2 gives
    // below = 9.
    const float below = p.y - 0.5f * s.y;
    // A normal component of at least 0.9 picks the touched face. The lifter is moved to that face
    // and turned about y, except on the -z face, where it keeps its rotation. A diagonal normal
    // such as (0.7, 0, 0.7) matches no branch, and the lifter stays where it was instantiated.
    if (n.x >= 0.9f)
    {
        position = glm::vec3(p.x + 0.5f * s.x, below, p.z);
        lifter->getTransform().Rotate(-90.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    else if (n.x <= -0.9f)
    {
        position = glm::vec3(p.x - 0.5f * s.x, below, p.z);
        lifter->getTransform().Rotate(90.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    else if (n.z >= 0.9f)
    {
        position = glm::vec3(p.x, below, p.z + 0.5f * s.z);
        lifter->getTransform().Rotate(180.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    else if (n.z <= -0.9f)
        position = glm::vec3(p.x, below, p.z - 0.5f * s.z);
    // The hands rise from their placed spot with the same lift_distance and time_block as the
    // block, so both arrive together.
    StartMotion(lifter_motion, mLifterPosition, position);
}

bool StrongPowerLogicCmp::LiftBlock(const std::shared_ptr<Entity>& block)
{
    std::shared_ptr<IPowerBlock> blockCmp = block ? FindPowerBlock(*block) : nullptr;
    if (!blockCmp)
    {
        detail::LogWarning("StrongPowerLogicCmp::LiftBlock", "\"", block ? block->getName().c_str() : "",
                           "\" is tagged \"Block\" but has no BlockCmp; it cannot be lifted.");
        return false;
    }
    // An already lifted block is refused, so a block held by one character cannot be taken by
    // another.
    if (blockCmp->isLifted() || blockCmp->isHeavy())
        return false;
    std::shared_ptr<Entity> owner = getOwner();
    // The motion works on the block's local translation, which Update overwrites from
    // mBlockPosition each frame until the motion finishes.
    StartMotion(block_motion, mBlockPosition, block->getTransform().getTranlation());
    // Records this entity as the lifter, so the block can reach this component later through
    // BlockDestroyed or ReleaseBlock. setLifted(true, ...) activates the body, so the deactivation
    // below must come after it.
    blockCmp->setLifted(true, owner);
    if (std::shared_ptr<RigidBodyCmp> body = block->getComponent<RigidBodyCmp>())
        body->setActive(false);
    // Unblocking lets the timer count toward an automatic release; ReleaseBlock and BlockDestroyed
    // block it again.
    lift_timer.blocked = false;
    held_block = block;

    // With no space there is no lifter, but the lift itself still proceeds.
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Entity> lifter =
        space ? space->InstantiateArchetype(LIFTER_ARCHETYPE, block->getTransform().getTranlation())
              : nullptr;
    block_lifter = lifter;
    if (lifter)
        for (const char* name : HAND_PARTS)
        {
            std::shared_ptr<Entity> hand = lifter->getChild(name);
            std::shared_ptr<RenderableCmp> renderable = hand ? hand->getComponent<RenderableCmp>() : nullptr;
            if (renderable)
                renderable->getEmissIntensity() = HANDS_GLOW;
            else
                detail::LogWarning("StrongPowerLogicCmp::LiftBlock", "the lifter \"", LIFTER_ARCHETYPE,
                                   "\" has no part \"", name, "\" with a RenderableCmp.");
        }
    PlaySound("lift_block");
    return true;
}

void StrongPowerLogicCmp::Update(float dt)
{
    // The flag lives only until this component's next update.
    mbReleasedThisFrame = false;
    lift_timer.Update(dt);
    std::shared_ptr<Entity> block = held_block.lock();
    // Release comes either from the timer ending or from LIFT while a block is held. It is applied
    // only once the rise has finished: with time_block 1, a LIFT at 0.5 s is ignored, and one at 1
    // s or later releases the block.
    bool release = !lift_timer.blocked && lift_timer.done;
    if (!release)
        release = block && Input::CheckAction("LIFT");
    if (release && block_motion.finished)
        ReleaseBlock();

    // The motion keeps running if the block is gone; it then moves nothing.
    if (!block_motion.finished)
    {
        block_motion.Update(dt);
        if (block)
            block->getTransform().getTranlation() = mBlockPosition;
    }
    if (!lifter_motion.finished)
    {
        lifter_motion.Update(dt);
        if (std::shared_ptr<Entity> lifter = block_lifter.lock())
            lifter->getTransform().getTranlation() = mLifterPosition;
    }
}

void StrongPowerLogicCmp::ReleaseBlock()
{
    // Without a held block nothing changes, the lifter included.
    std::shared_ptr<Entity> block = held_block.lock();
    if (!block)
        return;
    std::shared_ptr<IPowerBlock> blockCmp = FindPowerBlock(*block);
    // The inner steps need the block to still report itself lifted. This holds when
    // BlockCmp::setLifted(false, nullptr) calls in here, because that function sets its flag only
    // after this returns.
    if (blockCmp && blockCmp->isLifted())
    {
        // Reactivating the body and making the collider dynamic hands the block back to physics so
        // it can fall.
        if (std::shared_ptr<RigidBodyCmp> body = block->getComponent<RigidBodyCmp>())
            body->setActive(true);
        if (std::shared_ptr<BoxColliderCmp> box = block->getComponent<BoxColliderCmp>())
            box->setCollType(DYNAMIC);
        // Passing a non-null owner keeps BlockCmp::setLifted from calling ReleaseBlock again.
        blockCmp->setLifted(false, getOwner());
        lift_timer.Reset();
        // The timer is blocked so the next automatic release waits for the next LiftBlock to
        // unblock it.
        lift_timer.blocked = true;
        setStrongSlot(2);
        // The minion's hand names are tried first, then the player's.
        SpawnHandParticles("Minion_Strong_Right", "Strong_Right");
        SpawnHandParticles("Minion_Strong_Left_Main", "Strong_Left");
        std::shared_ptr<Entity> owner = getOwner();
        if (std::shared_ptr<Entity> root = owner ? owner->getParent() : nullptr)
        {
            // Sent straight to the character root, the owner's parent, through HandleEvent rather
            // than queued.
            HandsBackEvent hands;
            root->HandleEvent(hands);
        }
        PlaySound("release_block");
        held_block.reset();
        mbReleasedThisFrame = true;
    }
    // The lifter is destroyed whenever a block was held, even if it no longer reported itself
    // lifted.
    if (std::shared_ptr<Entity> lifter = block_lifter.lock())
        lifter->Destroy();
    block_lifter.reset();
}

void StrongPowerLogicCmp::BlockDestroyed(const std::shared_ptr<Entity>& block)
{
    // Only the block currently held is handled; any other block is ignored. Unlike ReleaseBlock,
    // there is no sound, particles or HandsBackEvent here.
    if (!block || held_block.lock() != block)
        return;
    held_block.reset();
    lift_timer.Reset();
    lift_timer.blocked = true;
    setStrongSlot(2);
    if (std::shared_ptr<Entity> lifter = block_lifter.lock())
        lifter->Destroy();
    block_lifter.reset();
    // Forcing both motions finished stops Update from driving entities that are going away.
    block_motion.finished = true;
    block_motion.active = false;
    lifter_motion.finished = true;
    lifter_motion.active = false;
}

void StrongPowerLogicCmp::SpawnHandParticles(const char* minionName, const char* playerName)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> root = owner ? owner->getParent() : nullptr;
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // Both the character root and the space are needed; without them nothing spawns.
    if (!root || !space)
        return;
    std::shared_ptr<Entity> hand = root->getChild(minionName);
    if (!hand)
        hand = root->getChild(playerName);
    if (!hand)
    {
        detail::LogWarning("StrongPowerLogicCmp::ReleaseBlock", "the character has neither \"", minionName,
                           "\" nor \"", playerName, "\"; no hand particles.");
        return;
    }
    // The particles spawn at the hand's world position but are not attached to it.
    space->InstantiateArchetype(HANDS_ARCHETYPE, hand->getWorldTransform().getTranlation());
}

// ------------------------------------------------------------------------------------------- checkpoints

void StrongPowerLogicCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    // A record is written only while a block is held, so otherwise this owner has no entry in the
    // category.
    if (!owner || !held_block.lock())
        return;
    Json::Value record(Json::objectValue);
    record["is_lifting"] = true;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void StrongPowerLogicCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // No record means no block was held at the checkpoint, so nothing changes.
    if (!record.isObject())
        return;
    bool lifting = false;
    JsonMembers::Read(record, "is_lifting", lifting, "StrongPowerLogicCmp::OnCheckpointLoad");
    // Only the slot is given back as available; the hold itself, the block and the lifter are not
    // restored.
    if (lifting)
        setStrongSlot(2);
}
