#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/MovementPatternCmp.h"

class OutOfPathEvent;

// AreaPatrolingPatternCmp: makes the enemy wander round its home (its world position at LogicInit). After
// each idle time it draws points of the ring `min_rad`..`max_rad` round home, at least `min_move_distance`
// from where it stands, until three parallel rays as wide as the enemy find the way to one free (31 tries);
// it turns toward that point and glides there. When none is free it steers round obstacles back home.
// A ring of radius 0 keeps the enemy at home until OutOfPathEvent sends it back there. Points come from
// rand(). JSON: "idle_cooldown", "move_vel", "min_rad", "max_rad", "cuadratic_factor"; properties
// "move_vel", "min_rad", "max_rad", "idle_cooldown", "maximun_distance", "min_move_distance". No
// checkpoint state. Main thread only.
class AreaPatrolingPatternCmp : public MovementPatternCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    AreaPatrolingPatternCmp() = default;
    AreaPatrolingPatternCmp(const AreaPatrolingPatternCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AreaPatrolingPatternCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Load(const Json::Value& value) override;

    void UpdatePattern(float dt) override;
    void ResetPattern() override;
    bool isBeyondMaximumDistance() override;

    void OnOutOfPath(const OutOfPathEvent& event);

    // A point of the ring, preferably far enough from the owner (20 draws).
    glm::vec3 PickRingPoint() const;
    // A ring point the owner can glide to in a straight line (31 tries); home and false when none.
    bool FindReachablePoint(glm::vec3& out) const;

    float min_rad = 0.0f;
    float max_rad = 5.0f;
    float min_move_distance = 0.5f;
    float maximun_distance = 20.0f;
    glm::vec3 home{0.0f};

private:
    bool isZeroRing() const;

    void IdleEnter() { idle_cooldown.Reset(); }
    void IdleUpdate(float dt);
    void MoveEnter();
    void OrientEnter() { StartOrient(goal_point); }
    void OrientStep(float dt) { OrientUpdate(dt); }
    void DirectMoveUpdate(float dt);
    void DirectMoveExit() { SendBackToNormal(); }
    void IndirectMoveEnter();
    void IndirectMoveUpdate(float dt);
    void IndirectMoveExit() { EndIndirectMove(); }
};
