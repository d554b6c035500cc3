#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "enemies/EnemyCmp.h"

struct CollisionStartedEvent;

// PushingEnemyCmp: an enemy that shoves a character whose "Feet" touch it and recoils itself. The
// character (the touching entity; its descendant "body" must hold a PowerContainerCmp) is pushed away
// from the enemy with `player_no_heavy_push` at 45 degrees upward ("enemy_push_player" on the body's
// emitter); the enemy recoils the other way with `player_strong_push` and "player_push_enemy" when the
// character's strong power is available (state 2), else with `player_no_strong_push`, silently.
// `player_heavy_push` is kept for the data and read by no rule. JSON keys and float properties under the
// members' names. No checkpoint calls. Main thread only.
class PushingEnemyCmp : public EnemyCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PushingEnemyCmp() = default;
    PushingEnemyCmp(const PushingEnemyCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PushingEnemyCmp"; }

    void InternalInit() override;
    void Load(const Json::Value& value) override;

    void OnCollisionStarted(const CollisionStartedEvent& event);

    float player_no_heavy_push = 4000.0f;
    float player_heavy_push = 2000.0f;
    float player_no_strong_push = 2000.0f;
    float player_strong_push = 4000.0f;
};
