#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Archetype.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Entity;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
class ReactiveButtonStateChangeEvent;
struct CollisionStartedEvent;

// CinematicPlayerSeedCmp: the protagonist's birth from a seed (its owner, a rigid body). The first
// activation signal hides the protagonist ("Dirozurad_feet": every renderable below it and its child
// "Potato_Light") and the seed; every later one shows the seed again and launches it with
// "initial_propulsion_force" along "initial_propulsion_dir", with "player_spawn". A constant upward force
// ("antigravity_force" per second) slows its fall. Its first upward contact (normal y within 0.0001 of 1,
// not a ghost) places "explosion_particles" at height "explosion_height", hides the seed and its
// "LivingPotatoParticles", shows the protagonist, resets its RUN, MIGHT and STRONG slots and records a
// checkpoint that starts from an empty document (only the seed counts as a taken checkpoint). A zero
// direction is logged once and gives no push; a missing child or component is logged once by name and its
// step skipped. The seed lands once: later signals and contacts are ignored. A level checkpoint taken later
// replaces the seed's "taken_checkpoint" entry, so the landed seed also writes "seed_landed" into every
// checkpoint; a restored checkpoint that holds either entry leaves it inactive, and the birth button's
// restored press then hides nothing. Gameplay bucket (2). Main thread only.
class CinematicPlayerSeedCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr float LANDING_TOLERANCE = 0.0001f;

    CinematicPlayerSeedCmp() : GameLogicCmp(Gameplay) {}
    CinematicPlayerSeedCmp(const CinematicPlayerSeedCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CinematicPlayerSeedCmp"; }

    void InternalInit() override;
    void Update(float dt) override;
    // "explosion_particles": an archetype name (null: none).
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    void OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent& event);
    void OnCollisionStarted(const CollisionStartedEvent& event);
    // Once landed, every checkpoint taken keeps the birth under "seed_landed" (true).
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    // A checkpoint recorded after the landing (the seed's "taken_checkpoint" entry or its "seed_landed"
    // one) leaves the seed gone. A "seed_landed" entry that is not a boolean is logged and ignored.
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    // A contact normal that counts as landing on an upward-facing surface.
    static bool IsLandingNormal(const glm::vec3& normal);

    bool isAwaitingFirstSignal() const { return mAwaitingFirstSignal; }
    bool hasLanded() const { return mLanded; }
    std::shared_ptr<Entity> getPlayerFeet() const { return mPlayerFeet.lock(); }

    float initial_propulsion_force = 1.0f;
    glm::vec3 initial_propulsion_dir{0.0f};
    float antigravity_force = 0.0f;
    ResourceWrapper<Archetype> explosion_particles;
    float explosion_height = 0.0f;

private:
    void Hide();
    void Launch();
    void Land();
    void RecordCheckpoint(const std::shared_ptr<Entity>& feet);
    // The document was recorded after the birth.
    bool isBornIn(const Json::Value& document) const;

    std::weak_ptr<Entity> mPlayerFeet;
    bool mAwaitingFirstSignal = true;
    // The seed has landed (or a checkpoint says so): later signals and contacts are ignored.
    bool mLanded = false;
};
