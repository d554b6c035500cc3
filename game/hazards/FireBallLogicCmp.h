#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class Space;
struct CollisionStartedEvent;

// FireBallLogicCmp: the impact of a fireball shot by a FireBallSpawnerCmp. When its collider starts
// touching an entity tagged "Player" (a character's body), that entity's PlayerHealthCmp loses `damage`
// (a deadly ball takes the whole current health), the ball is destroyed with its effects and the touched
// body's parent (the character's root) receives a KnockBackPlayerEvent along the contact normal. Any other
// solid contact destroys the ball; ghosts that are not "Player" are flown through. A ball is spent by its
// first qualifying contact: later contacts of the same frame change nothing, so one impact hurts once and
// leaves one burst and one sound.
//
// The effects come only when the ball's "FireballParticles" child lies in an active simulation region (a
// ball without that child warns and always shows them): `particles_on_destruction` at the impact, and,
// when the active player stands within 35 units, "fireball_impact_deadly" or "fireball_impact_damager"
// from a "wailer.arche". A missing part (the touched body's health or parent, an active player, the
// particle archetype) is warned once, naming it, and only that step is skipped.
//
// JSON: "damage" (integer), "deadly" (bool), "particles_on_destruction" (archetype name). No checkpoint
// state. Gameplay bucket; main thread only.
class FireBallLogicCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    FireBallLogicCmp() : GameLogicCmp(Gameplay) {}
    FireBallLogicCmp(const FireBallLogicCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "FireBallLogicCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;

    void OnCollisionStarted(const CollisionStartedEvent& event);

    // Destroys the ball (at the end of the frame) and, when needToCreateDestroyEffects agrees, leaves its
    // particles and impact sound.
    void DestroyWithEffects();
    // Whether the ball's "FireballParticles" child lies in an active region (true without that child).
    bool needToCreateDestroyEffects() const;

    // Whether the ball has had its impact.
    bool isSpent() const { return mSpent; }

    bool deadly = false;
    int damage = 1;
    ResourceWrapper<Archetype> particles_on_destruction;

private:
    void HurtAndKnockBack(const std::shared_ptr<Entity>& body, const CollisionStartedEvent& event);
    void PlayImpactSound(Space& space, const glm::vec3& at) const;

    bool mSpent = false;
};
