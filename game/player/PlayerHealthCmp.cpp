/*
 * Keeps the character's health, colours its life indicator by how much is left, and runs the
 * sequence from death to level restart. Collisions on its own entity refill health at checkpoints
 * and crush the character under a resting block, while global explosion and checkpoint events
 * damage it or set it to the checkpoint value. Damage that reaches zero sends
 * PlayerAboutToDieEvent, asks the root's PlayerControlCmp to die and unblocks restart_timer,
 * either at once or when the root reports that the "Die" clip has ended. Update then counts the
 * timer down and sends PlayerDieEvent a single time.
 */
#include "player/PlayerHealthCmp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/HazardEvents.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "player/IPowerBlock.h"
#include "player/PlayerControlCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlayerHealthCmp, GameLogicCmp);
GAME_CREATOR(PlayerHealthCmp);

PROPERTIES_BEGIN(PlayerHealthCmp)
GUARDED_PROPERTY("first_damage_rgb", first_damage_rgb);
GUARDED_PROPERTY("second_damage_rgb", second_damage_rgb);
PROPERTIES_END

namespace
{
// Place name passed to every JsonMembers call so that load messages point here.
constexpr const char* LOAD_PLACE = "PlayerHealthCmp::Load";
}

void PlayerHealthCmp::Load(const Json::Value& value)
{
    // Nothing is read unless IsDocument accepts the value; after that, each member is read on its
    // own.
    if (!JsonMembers::IsDocument(value, LOAD_PLACE))
        return;
    // The base component's data sits under its own "Component" key.
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "max_health", max_health, LOAD_PLACE);
    JsonMembers::ReadObject(value, "restart_timer", restart_timer, LOAD_PLACE);
    JsonMembers::Read(value, "first_damage_rgb", first_damage_rgb, LOAD_PLACE);
    JsonMembers::Read(value, "second_damage_rgb", second_damage_rgb, LOAD_PLACE);
}

// The health component lives on a child of the character's root, which carries the animation and
// the PlayerControlCmp.
std::shared_ptr<Entity> PlayerHealthCmp::Root() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getParent() : nullptr;
}

void PlayerHealthCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    // Contacts are taken from the owner's own handler, while explosions and checkpoints arrive as
    // global events.
    handler.register_handler(this, &PlayerHealthCmp::OnCollisionStarted);
    handler.register_handler(this, &PlayerHealthCmp::OnCollisionPersisted);
    handler.register_global_handler(this, &PlayerHealthCmp::OnExplosion);
    handler.register_global_handler(this, &PlayerHealthCmp::OnCheckpointTaken);
}

void PlayerHealthCmp::LogicInit()
{
    // Animation ends are raised on the root, where the AnimationCmp is, so this handler goes on
    // the root's handler and not on the owner's.
    if (std::shared_ptr<Entity> root = Root())
        root->getEventHandler().register_handler(this, &PlayerHealthCmp::OnAnimationEnded);
    else
        detail::LogWarning("PlayerHealthCmp::LogicInit", "the health component's entity has no parent; the "
                                                         "death animation's end will not be noticed.");
    // Starts at full health with the restart count held back until a death unblocks it.
    health = max_health;
    restart_timer.blocked = true;
}

void PlayerHealthCmp::PlayBodySound(const char* alias)
{
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play(alias, false);
}

void PlayerHealthCmp::Damage(float deathAnimTime, int amount)
{
    // Once dead, further damage is ignored, so the death steps below run a single time.
    if (health <= 0)
        return;
    // Clamped at zero: for example, health 3 hit for 5 becomes 0 and takes the death path.
    health = std::max(0, health - amount);
    std::shared_ptr<Entity> root = Root();
    std::shared_ptr<AnimationCmp> anim = root ? root->getComponent<AnimationCmp>() : nullptr;
    // A surviving hit only plays the hurt sound, recolours the life indicator and starts the
    // "Damage" clip, which PlayerControlCmp's MoveUpdate lets finish.
    if (health > 0)
    {
        PlayBodySound("player_hurt");
        UpdateLifeColor(health);
        if (anim)
            anim->Play("Damage", false, -1.0f);
        return;
    }

    // Sent even when the root is missing; the event holds only a weak reference, so receivers get
    // null in that case.
    Messaging::trigger_event(PlayerAboutToDieEvent(root));
    std::shared_ptr<PlayerControlCmp> controller = root ? root->getComponent<PlayerControlCmp>() : nullptr;
    if (controller)
        controller->Die(deathAnimTime);
    else
        detail::LogWarning("PlayerHealthCmp::Damage", "the character has no PlayerControlCmp on its root; it "
                                                      "cannot play its death.");
    PlayBodySound("player_death");
    // Without a "Die" clip no end of it will ever come: start the restart count now.
    if (!anim || !anim->isCurrentAnimName("Die"))
        restart_timer.blocked = false;
}

void PlayerHealthCmp::Update(float dt)
{
    restart_timer.Update(dt);

    std::shared_ptr<Entity> root = Root();
    std::shared_ptr<PlayerControlCmp> controller = root ? root->getComponent<PlayerControlCmp>() : nullptr;
    // The life fade advances only after the controller has seen the "Die" clip end, and it stops
    // once the interpolator reports that it is finished.
    if (controller && controller->hasDieAnimationEnded())
    {
        Interpolator<float>& fade = controller->BindLifeFade();
        if (!fade.finished)
            fade.Update(dt);
    }

    if (!restart_timer.blocked && restart_timer.done)
    {
        // The timer is blocked again before the event is sent, so the restart request goes out
        // once for each death.
        restart_timer.blocked = true;
        Messaging::trigger_event(PlayerDieEvent());
    }
}

void PlayerHealthCmp::UpdateLifeColor(int value)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> parent = owner ? owner->getParent() : nullptr;
    std::shared_ptr<Entity> life = parent ? parent->getChild("Life") : nullptr;
    std::shared_ptr<RenderableCmp> renderable = life ? life->getComponent<RenderableCmp>() : nullptr;
    if (!renderable)
        return;
    // For example, 3 or more shows white, 2 shows first_damage_rgb, and 1 or 0 shows
    // second_damage_rgb.
    if (value >= 3)
        renderable->getColor() = glm::vec3(1.0f);
    else if (value == 2)
        renderable->getColor() = first_damage_rgb;
    else
        renderable->getColor() = second_damage_rgb;
}

void PlayerHealthCmp::Refill()
{
    // A dead character stays dead: its death has run and the level restart is on its way.
    if (health <= 0)
        return;
    health = max_health;
}

void PlayerHealthCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Touching a checkpoint restores full health through Refill, which leaves a dead character
    // alone.
    if (other && other->getTags().hasTag("Checkpoint"))
        Refill();
}

void PlayerHealthCmp::OnExplosion(const ExplosionEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // -1 is passed on as the death clip's time for explosion deaths.
    if (event.Reaches(owner->getWorldTransform().getTranlation(), event.deadly_range))
        Damage(-1.0f, event.SignedDamage());
}

void PlayerHealthCmp::OnCheckpointTaken(CheckpointTakenEvent&)
{
    if (health <= 0)
        return;
    // A checkpoint sets health to scCheckpointHealth, not to max_health, and recolours the
    // indicator to match.
    health = scCheckpointHealth;
    UpdateLifeColor(health);
}

void PlayerHealthCmp::OnAnimationEnded(const AnimationEndedEvent& event)
{
    if (event.isAnim("Die"))
        restart_timer.blocked = false;
}

void PlayerHealthCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    // A block resting on the body crushes it, unless it is being carried.
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Only a contact whose normal's y is within 1e-4 of -1 counts.
    if (!other || !other->getTags().hasTag("Block") || std::fabs(event.getNormal().y + 1.0f) >= 1e-4f)
        return;
    std::shared_ptr<IPowerBlock> block = FindPowerBlock(*other);
    if (block && !block->isLifted())
        Damage(0.5f, health);
}
