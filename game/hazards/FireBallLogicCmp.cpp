/*
 * Resolves a fireball's contacts. A "Player"-tagged body is hurt and knocked back, while any other
 * non-ghost body just ends the ball. OnCollisionStarted, registered on the owner in InternalInit,
 * routes to HurtAndKnockBack or straight to DestroyWithEffects. Both paths end in
 * DestroyWithEffects, whose mSpent flag makes the ball act only once. Particles and sound depend
 * on needToCreateDestroyEffects, and the sound also depends on the active player's distance.
 */
#include "hazards/FireBallLogicCmp.h"

#include <glm/geometric.hpp>

#include "app/SimulationRegionOptimizerCmp.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "framework/WailerCmp.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(FireBallLogicCmp, GameLogicCmp);
GAME_CREATOR(FireBallLogicCmp);

namespace
{
// The impact sound plays only for an active player closer than 35 units (squared).
constexpr float SOUND_REACH_SQUARED = 1225.0f;
// Whether the "Die" clip plays at its natural length.
constexpr float NATURAL_DEATH = -1.0f;
} // namespace

// A value that is not a document stops the load before any key is read.
void FireBallLogicCmp::Load(const Json::Value& value)
{
    const char* place = "FireBallLogicCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "damage", damage, place);
    JsonMembers::Read(value, "deadly", deadly, place);
    JsonMembers::ReadName(value, "particles_on_destruction", particles_on_destruction, place);
}

void FireBallLogicCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &FireBallLogicCmp::OnCollisionStarted);
}

void FireBallLogicCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Checked before the tag test, so a spent ball ignores player contacts too.
    if (mSpent || !other)
        return;
    if (other->getTags().hasTag("Player"))
    {
        HurtAndKnockBack(other, event);
        return;
    }
    // Ghost colliders that are not players let the ball fly through untouched.
    if (!event.isOtherGhost())
        DestroyWithEffects();
}

void FireBallLogicCmp::HurtAndKnockBack(const std::shared_ptr<Entity>& body,
                                        const CollisionStartedEvent& event)
{
    const char* place = "FireBallLogicCmp::OnCollisionStarted";
    if (std::shared_ptr<PlayerHealthCmp> health = body->getComponent<PlayerHealthCmp>())
        health->Damage(NATURAL_DEATH, deadly ? health->getHealth() : damage);
    else
        detail::LogWarning(place, "the touched \"Player\" \"", body->getName().c_str(),
                           "\" has no PlayerHealthCmp; it takes no damage.");
    // Runs even when the health component is missing, so every player contact ends the ball.
    DestroyWithEffects();
    if (std::shared_ptr<Entity> root = body->getParent())
        root->HandleEvent(KnockBackPlayerEvent(event.getNormal()));
    else
        detail::LogWarning(place, "the touched \"Player\" \"", body->getName().c_str(),
                           "\" has no parent; nothing is knocked back.");
}

void FireBallLogicCmp::DestroyWithEffects()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (mSpent || !owner)
        return;
    // Set before Destroy, so any later call for this ball returns at once.
    mSpent = true;
    owner->Destroy();
    // The ball is destroyed either way. Only the particles and sound depend on the region test.
    if (!needToCreateDestroyEffects())
        return;
    std::shared_ptr<Space> space = owner->getSpace();
    const glm::vec3 at = owner->getWorldTransform().getTranlation();
    if (!space)
        return;
    if (particles_on_destruction.isValid())
        space->InstantiateArchetype(particles_on_destruction, at);
    else
        detail::LogWarning("FireBallLogicCmp::DestroyWithEffects", "the fireball \"",
                           owner->getName().c_str(),
                           "\" has no \"particles_on_destruction\" archetype; it bursts without particles.");
    PlayImpactSound(*space, at);
}

void FireBallLogicCmp::PlayImpactSound(Space& space, const glm::vec3& at) const
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> player = GetActivePlayer();
    if (!player)
    {
        detail::LogWarning("FireBallLogicCmp::DestroyWithEffects",
                           "no active player answered for the fireball \"", owner->getName().c_str(),
                           "\"; its impact makes no sound.");
        return;
    }
    // Both positions as their own transforms hold them, as the level places them.
    const glm::vec3 offset = owner->getTransform().getTranlation() - player->getTransform().getTranlation();
    // An offset of (30, 20, 0) gives 1300, which is silent. An offset of (30, 10, 0) gives 1000,
    // which plays.
    if (glm::dot(offset, offset) >= SOUND_REACH_SQUARED)
        return;
    std::shared_ptr<Entity> wailer = space.InstantiateArchetype("wailer.arche", at);
    if (std::shared_ptr<WailerCmp> cry = wailer ? wailer->getComponent<WailerCmp>() : nullptr)
        cry->Cry(deadly ? "fireball_impact_deadly" : "fireball_impact_damager");
}

bool FireBallLogicCmp::needToCreateDestroyEffects() const
{
    std::shared_ptr<Entity> owner = getOwner();
    // A missing owner also lands in the warning branch and yields true.
    std::shared_ptr<Entity> particles = owner ? owner->getChild("FireballParticles") : nullptr;
    if (!particles)
    {
        detail::LogWarning("FireBallLogicCmp::needToCreateDestroyEffects", "Could not find the particles.");
        return true;
    }
    // A child outside every region's care counts as always seen.
    std::shared_ptr<SimulationRegionOptimizerCmp> region =
        particles->getComponent<SimulationRegionOptimizerCmp>();
    return !region || region->isRegionActive();
}
