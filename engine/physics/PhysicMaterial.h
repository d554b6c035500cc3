#pragma once

#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// PhysicMaterial: the surface of a rigid body, a plain value held by RigidBodyCmp.
//
// Restitution scales the bounce along a contact normal, friction (0..1 when loaded from a document) eats
// the tangential part of the velocity. When two bodies meet, a material whose priority flag is set for a
// quantity wins over one without it; otherwise the larger value is used (see RigidBodyCmp).
// Document: {"priority_restitution": bool, "priority_friction": bool, "restitution": n, "friction": n};
// Load clamps the friction to [0, 1], a property override of "friction" is taken as it is. Main thread.
class PhysicMaterial : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    PhysicMaterial() = default;
    PhysicMaterial(const PhysicMaterial& other) = default;
    PhysicMaterial& operator=(const PhysicMaterial& other) = default;
    ~PhysicMaterial() override = default;

    // Keys that are missing or null keep their value; a value of the wrong kind is logged and skipped.
    void Load(const Json::Value& value) override;
    // Materials are never written back: null.
    Json::Value Save() override { return Json::Value(); }

    float getRestitution() const { return mRestitution; }
    void setRestitution(float restitution) { mRestitution = restitution; }
    float getFriction() const { return mFriction; }
    // Not clamped.
    void setFriction(float friction) { mFriction = friction; }
    bool hasRestitutionPriority() const { return mbPriorityRestitution; }
    bool hasFrictionPriority() const { return mbPriorityFriction; }
    void setRestitutionPriority(bool priority) { mbPriorityRestitution = priority; }
    void setFrictionPriority(bool priority) { mbPriorityFriction = priority; }

    // The value two touching materials use: the one with the priority flag when exactly one has it,
    // else the larger.
    static float ChooseRestitution(const PhysicMaterial& a, const PhysicMaterial& b);
    static float ChooseFriction(const PhysicMaterial& a, const PhysicMaterial& b);

private:
    float mRestitution = 0.5f;
    float mFriction = 0.5f;
    bool mbPriorityRestitution = false;
    bool mbPriorityFriction = false;
};
