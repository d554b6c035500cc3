#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "physics/PhysicMaterial.h"
#include "world/Component.h"

class CollisionCmp;
class Entity;
struct CollisionStartedEvent;
struct CollisionPersistedEvent;
struct CollisionEndedEvent;

// RigidBodyCmp: velocity, mass, surface material and movement flags of an entity that physics moves.
//
// Registered with the PhysicsSystem while its entity is registered; the system calls Update once a
// frame (forces, drag, gravity, then the owner's local translation). The collision algorithm pushes
// overlapping colliders apart and then asks the body for a velocity response with ResolvePhysics; the
// contact events, handled from LogicInit on, record the slope the body meets, feed it friction on a
// persisting contact and remember the body resting on top of it.
//
// The entity is expected to carry a collider: its type is read on every step, and a STATIC collider
// makes the body immovable (Update, setVelocity and the contact responses leave it alone). An entity
// without a collider is treated as not static, and LogicInit logs one warning about it.
//
// Document (each key read only when present and not null): {"Component": {"active": bool},
// "mass": n, "material": {PhysicMaterial}, "gravity_affected": bool, "jumper": bool,
// "drag_affected": bool}. The axis locks are set only through properties ("x", "y", "z") or setLock*.
// Main thread only.
class RigidBodyCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    using ForceList = std::vector<glm::vec3, Memory::SizeAllocator<glm::vec3>>;

    // The time by which the acceleration of the summed forces is applied at every step, whatever the
    // frame's time step (1/60 as a float).
    static constexpr float acceleration_time_const = 0.016666668f;

    RigidBodyCmp() = default;
    // Copies everything: forces, velocities, masses, flags, material, locks and the body on top.
    RigidBodyCmp(const RigidBodyCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    // Hands the body to the physics system and takes it back.
    void Register() override;
    void Unregister() override;
    // Registers the three contact handlers on the owner and derives the inverse mass from the mass.
    void LogicInit() override;

    // "mass" is refused (logged, kept) unless it is finite, not below 0 and at most MAX_MASS.
    void Load(const Json::Value& value) override;

    static constexpr float MAX_MASS = 1e9f;
    // Null for a usable mass, else why it is not.
    static const char* CheckMass(const float& mass);
    // Rigid bodies are never written back: null.
    Json::Value Save() override { return Json::Value(); }

    // One integration step with the scene's gravity g, the time step dt and the drag d (the velocity
    // kept after one second). A body that rested on something in the last collision update and does not
    // move up is not pulled down by gravity in this step, and no force moves it down into its support
    // either: it would only sink and be pushed back (a stack would never come to rest, and a push of a few
    // hundred units would sink it through a thin box). A body whose flat support ended in the last
    // update falls by gravity, but no force pushes it down in that first step: a sphere walking over the
    // joint of two boxes or a thin gap between them loses its contacts for one update, and a push then (a
    // character's snap to the ground, one for each contact that ended) would drive it into the next box
    // or through it. A body that touched a slope keeps its push.
    void Update(float gravity, float dt, float drag);

    // Set by the collision update when the body rests on a resolving contact (its normal, towards this
    // body, points up) held by something fixed or resting itself; the next step consumes it. `flat`: it
    // rests on level ground (normal y above FLAT_SUPPORT_NORMAL_Y) and touches no slope.
    void setSupported(bool supported, bool flat = false)
    {
        mbSupported = supported;
        mbFlatSupport = supported && flat;
    }
    bool isSupported() const { return mbSupported; }
    bool isFlatSupported() const { return mbFlatSupport; }
    static constexpr float FLAT_SUPPORT_NORMAL_Y = 0.99f;

    // Velocity response to one contact; `normal` points from the other object towards this body, `other`
    // is empty when the other entity has no active rigid body. Decides from the masses which body reacts.
    void ResolvePhysics(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal);

    // --- forces and velocity ---
    // Only while the component is active.
    void ApplyForce(const glm::vec3& force);
    void ClearForces() { mForces.clear(); }
    const ForceList& getForces() const { return mForces; }
    // Only while the component is active.
    void AddVelocity(const glm::vec3& velocity);
    // Replaced unless the owner's collider is STATIC; the locks are not applied here.
    void setVelocity(const glm::vec3& velocity);
    const glm::vec3& getVelocity() const { return mVelocity; }
    // The velocity after drag and before acceleration and gravity of the last step.
    const glm::vec3& getPrevVelocity() const { return mPrevVelocity; }
    const glm::vec3& getAcceleration() const { return mAcceleration; }
    const glm::vec3& getSurfaceDir() const { return mSurfaceDir; }
    // The velocity's direction; (0, 0, 0) for a body at rest.
    glm::vec3 getMovementDir() const;

    // --- mass and material ---
    // Also recomputes the inverse mass (0 for a mass within 0.0001 of zero).
    void setMass(float mass);
    float getMass() const { return mMass; }
    float getInvMass() const { return mInvMass; }
    // This body's mass plus that of the stack resting on it (each body counted once).
    float getTotalMass() const;
    PhysicMaterial& getMaterial() { return mMaterial; }
    const PhysicMaterial& getMaterial() const { return mMaterial; }

    // --- flags ---
    void setAffectedByGravity(bool affected) { mbGravityAffected = affected; }
    bool isAffectbyGravity() const { return mbGravityAffected; }
    void setAffectedByDrag(bool affected) { mbDragAffected = affected; }
    bool isAffectedByDrag() const { return mbDragAffected; }
    void setJumper(bool jumper) { mbJumper = jumper; }
    bool isJumper() const { return mbJumper; }
    void setLockX(bool lock) { mbLockX = lock; }
    void setLockY(bool lock) { mbLockY = lock; }
    void setLockZ(bool lock) { mbLockZ = lock; }
    bool isLockedX() const { return mbLockX; }
    bool isLockedY() const { return mbLockY; }
    bool isLockedZ() const { return mbLockZ; }
    // The owner's collider is STATIC (false when the owner has none).
    bool isStatic() const;
    // The entity with a rigid body that last rested on this one, or empty.
    std::shared_ptr<Entity> getBodyOnTop() const { return mBodyOnTop.lock(); }

    // --- contact handlers (registered on the owner by LogicInit) ---
    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

    // --- steps of the response ---
    // Against something that does not move.
    void ResolveRig_vs_NoRig(const glm::vec3& normal);
    void ResolveRig_vs_Rig(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal);
    void Resolve_Velocity_One_Static(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal);
    void Resolve_Velocity_No_Static(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal);
    // v reflected about n and normalised; (0, 0, 0) when the reflection is zero.
    static glm::vec3 ComputeBouncingVector(const glm::vec3& v, const glm::vec3& n);
    float GetCorrectRestitution(const std::shared_ptr<RigidBodyCmp>& other) const;
    float GetCorrectFriction(const std::shared_ptr<RigidBodyCmp>& other) const;
    // n . (v - velocity)
    float ComputeSepVel(const glm::vec3& v, const glm::vec3& n) const;
    // (n . (acceleration - a)) * t
    float ComputeSepVelByAcc(const glm::vec3& a, const glm::vec3& n, float t) const;

    // --- steps of the integration ---
    glm::vec3 ComputeNetForce();
    void ComputeAcceleration(const glm::vec3& netForce);
    void ComputeVelocity(float gravity, float dt, float drag);
    void UpdatePosition(float dt);
    void LockVelocity();

private:
    // The collider of the owner, or empty.
    std::shared_ptr<CollisionCmp> getCollider() const;
    void RecomputeInvMass();

    ForceList mForces;
    glm::vec3 mAcceleration{0.0f};
    glm::vec3 mVelocity{0.0f};
    glm::vec3 mPrevVelocity{0.0f};
    glm::vec3 mSurfaceDir{0.0f};
    float mMass = 1.0f;
    float mInvMass = 1.0f;
    bool mbGravityAffected = false;
    PhysicMaterial mMaterial;
    bool mbLockX = false;
    bool mbLockY = false;
    bool mbLockZ = false;
    bool mbJumper = false;
    bool mbDragAffected = true;
    bool mbSupported = false;
    bool mbFlatSupport = false;
    bool mbFlatSupportBefore = false; // rested on level ground in the update before the last one
    std::weak_ptr<Entity> mBodyOnTop;
};
