#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "world/GameLogicCmp.h"

class Entity;
class ExplosionEvent;
class CheckpointTakenEvent;
struct AnimationEndedEvent;
struct CollisionPersistedEvent;
struct CollisionStartedEvent;

// PlayerHealthCmp: the hit points of a character, on its "body" entity (a direct child of the root that
// carries the PlayerControlCmp, the AnimationCmp and, somewhere below, the "Life" part).
//
// Damage is the one way to hurt: while alive it plays "player_hurt", colours the "Life" part by the
// remaining health and plays the root's "Damage" clip; the hit that brings health to 0 sends
// PlayerAboutToDieEvent, makes the controller Die and plays "player_death", once. Explosions in reach hurt
// by themselves. After death Update fades the life light once the "Die" clip has ended and, restart_timer
// seconds later, sends PlayerDieEvent once (the level restarts); when "Die" cannot play the timer starts
// at once. Touching a "Checkpoint" refills health to max_health; any checkpoint being taken sets it to
// scCheckpointHealth (3, whatever max_health says) and whitens the life; a dead character stays dead.
// Document: "max_health", "restart_timer", "first_damage_rgb", "second_damage_rgb"; the two colours are also
// registered properties. Main thread only.
class PlayerHealthCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // The health a taken checkpoint gives.
    static constexpr int scCheckpointHealth = 3;

    PlayerHealthCmp() : GameLogicCmp(Gameplay) {}
    PlayerHealthCmp(const PlayerHealthCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlayerHealthCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    // Hurts by amount (health never below 0); deathAnimTime is the "Die" clip's duration when the hit
    // kills (0 or below: natural speed). Nothing while dead.
    void Damage(float deathAnimTime, int amount);
    // Colours the "Life" part: white for 3 or more, the first damage colour for 2, else the second.
    void UpdateLifeColor(int health);

    int getHealth() const { return health; }
    int getMaxHealth() const { return max_health; }
    const CoolDown& getRestartTimer() const { return restart_timer; }

    void OnCollisionStarted(const CollisionStartedEvent& event);
    // A block (not lifted) resting on the body kills with a 0.5 s death.
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnExplosion(const ExplosionEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnAnimationEnded(const AnimationEndedEvent& event);

    // Public: the strong power reads it to see whether the character lives.
    int health = 3;

private:
    std::shared_ptr<Entity> Root() const;
    void Refill();
    void PlayBodySound(const char* alias);

    glm::vec3 first_damage_rgb{1.0f, 0.7f, 0.4f};
    glm::vec3 second_damage_rgb{1.0f, 0.4f, 0.6f};
    int max_health = 3;
    CoolDown restart_timer;
};
