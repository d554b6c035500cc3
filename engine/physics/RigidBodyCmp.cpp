#include "physics/RigidBodyCmp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(RigidBodyCmp, "class RigidBodyCmp", Component);

const char* const RigidBodyCmp::scComponentTypeName = "RigidBodyCmp";

CREATOR_REGISTER(RigidBodyCmp);

PROPERTIES_BEGIN(RigidBodyCmp)
PROPERTY("gravity_affected", mbGravityAffected);
PROPERTY_CHECKED("mass", mMass, &RigidBodyCmp::CheckMass);
PROPERTY("material", mMaterial);
PROPERTY("jumper", mbJumper);
PROPERTY("drag_affected", mbDragAffected);
PROPERTY("x", mbLockX);
PROPERTY("y", mbLockY);
PROPERTY("z", mbLockZ);
PROPERTIES_END

namespace
{

constexpr float EPSILON = 0.0001f;
// An angle below this (radians) means the body already moves away from the contact.
constexpr float HALF_PI = 1.5707964f;
// Contacts approached slower than this many steps of gravity are resting contacts.
constexpr float cRestingSpeedFactor = 1.5f;

// Strictly between -0.0001 and 0.0001.
bool NearZero(float value)
{
    return value > -EPSILON && value < EPSILON;
}

bool NearZero(const glm::vec3& v)
{
    return NearZero(v.x) && NearZero(v.y) && NearZero(v.z);
}

// The angle between v (not zero) and the unit vector n. The cosine is clamped: rounding can push it just
// past 1 for parallel vectors, and acos of that would be NaN, which no comparison catches.
float AngleTo(const glm::vec3& v, const glm::vec3& n)
{
    const float cosine = glm::dot(v / glm::length(v), n);
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

// The velocity response of a body against a surface: the tangential part kept by (1 - f), the normal
// part reversed and scaled by e.
glm::vec3 Respond(const glm::vec3& v, const glm::vec3& n, float e, float f)
{
    const float vn = glm::dot(v, n);
    return (v - n * vn) * (1.0f - f) - n * vn * e;
}

// (0, -1, 0) projected on the contact plane of n: the cross product of (n x (0, -1, 0)) and n.
glm::vec3 DownSlope(const glm::vec3& n)
{
    return glm::vec3(n.x * n.y, -(n.x * n.x + n.z * n.z), n.y * n.z);
}

// Restitution e for a contact approached at approachSpeed (v . n, negative when approaching): a resting
// contact, approached slower than gravity adds in one step, does not bounce, or a body standing on
// something would hop a little at every frame.
float Bounce(float e, float approachSpeed)
{
    const float resting =
        PhysicsSystem::hasInstance() ? PhysicsSystem::getInstance().getRestingSpeed() : 0.0f;
    return std::fabs(approachSpeed) < cRestingSpeedFactor * resting ? 0.0f : e;
}

void ReadBool(const Json::Value& value, const char* key, bool& target)
{
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    if (!member.isBool() && !member.isNumeric())
    {
        detail::LogWarning("RigidBodyCmp::Load", "\"", key, "\" is not a bool; kept ", target, ".");
        return;
    }
    target = member.asBool();
}

// Whether the contact between the two entities is one the collision update resolves: neither collider is a
// ghost and the collision table gives their groups the behaviour "R". A "SR" pair only reports contacts,
// so a body must not stop or feel friction in it. An entity without a collider is judged by the other's
// ghost flag alone.
bool IsResolvingContact(const std::shared_ptr<Entity>& self, const std::shared_ptr<Entity>& other)
{
    const std::shared_ptr<CollisionCmp> otherCollider = other ? other->getComponent<CollisionCmp>() : nullptr;
    const std::shared_ptr<CollisionCmp> ownCollider = self ? self->getComponent<CollisionCmp>() : nullptr;
    if ((otherCollider && otherCollider->isGhost()) || (ownCollider && ownCollider->isGhost()))
        return false;
    if (!otherCollider || !ownCollider || !CollisionSystem::hasInstance())
        return true;
    const Collisions::CollisionTable& table =
        CollisionSystem::getInstance().getAlgorithm().getCollisionTable();
    return table.getBehavior(otherCollider->getCollGroupIndex(), ownCollider->getCollGroupIndex()) ==
           Collisions::R;
}

} // namespace

// --- life cycle ---

void RigidBodyCmp::Register()
{
    if (!PhysicsSystem::hasInstance())
    {
        detail::LogWarning("RigidBodyCmp::Register", "No physics system: the body will not move.");
        return;
    }
    PhysicsSystem::getInstance().Register(std::static_pointer_cast<RigidBodyCmp>(SharedFromThis()));
}

void RigidBodyCmp::Unregister()
{
    if (!PhysicsSystem::hasInstance())
        return;
    PhysicsSystem::getInstance().Unregister(std::static_pointer_cast<RigidBodyCmp>(SharedFromThis()));
}

void RigidBodyCmp::LogicInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &RigidBodyCmp::OnCollisionStarted);
        handler.register_handler(this, &RigidBodyCmp::OnCollisionPersisted);
        handler.register_handler(this, &RigidBodyCmp::OnCollisionEnded);
        if (!owner->getComponent<CollisionCmp>())
            detail::LogWarning("RigidBodyCmp::LogicInit", "Entity \"", owner->getName(),
                               "\" has a rigid body but no collider; the body is treated as not static.");
    }
    RecomputeInvMass();
}

void RigidBodyCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& mass = value["mass"];
    if (!mass.isNull())
    {
        if (!mass.isNumeric())
            detail::LogWarning("RigidBodyCmp::Load", "\"mass\" is not a number; kept ", mMass, ".");
        else if (const char* why = CheckMass(mass.asFloat()))
            detail::LogRefusedValue("RigidBodyCmp::Load", "mass", why);
        else
            mMass = mass.asFloat();
    }
    mMaterial.Load(value["material"]);
    ReadBool(value, "gravity_affected", mbGravityAffected);
    ReadBool(value, "jumper", mbJumper);
    ReadBool(value, "drag_affected", mbDragAffected);
}

const char* RigidBodyCmp::CheckMass(const float& mass)
{
    if (!std::isfinite(mass))
        return "is not a finite number";
    if (mass < 0.0f)
        return "is below 0";
    if (mass > MAX_MASS)
        return "is above 1e9";
    return nullptr;
}

// --- collider ---

std::shared_ptr<CollisionCmp> RigidBodyCmp::getCollider() const
{
    return getComponent<CollisionCmp>();
}

bool RigidBodyCmp::isStatic() const
{
    std::shared_ptr<CollisionCmp> collider = getCollider();
    return collider && collider->isStatic();
}

// --- integration ---

void RigidBodyCmp::Update(float gravity, float dt, float drag)
{
    const bool resting = mbSupported && mVelocity.y <= 0.0f;
    const bool leftFlatSupport = !mbSupported && mbFlatSupportBefore;
    mbFlatSupportBefore = mbFlatSupport;
    mbSupported = false;
    mbFlatSupport = false;
    if (isStatic())
        return;
    ComputeAcceleration(ComputeNetForce());
    if (leftFlatSupport && mAcceleration.y < 0.0f)
        mAcceleration.y = 0.0f;
    ComputeVelocity(resting ? 0.0f : gravity, dt, drag);
    // What it rests on holds it: a downward push (a character's snap to the ground) does not move it.
    if (resting && mVelocity.y < 0.0f)
        mVelocity.y = 0.0f;
    UpdatePosition(dt);
}

glm::vec3 RigidBodyCmp::ComputeNetForce()
{
    glm::vec3 sum(0.0f);
    for (const glm::vec3& force : mForces)
        sum += force;
    mForces.clear();
    return sum;
}

void RigidBodyCmp::ComputeAcceleration(const glm::vec3& netForce)
{
    mAcceleration = mInvMass * netForce;
}

void RigidBodyCmp::ComputeVelocity(float gravity, float dt, float drag)
{
    if (mbDragAffected)
        mVelocity *= std::pow(drag, dt);
    mPrevVelocity = mVelocity;
    mVelocity += mAcceleration * acceleration_time_const;
    if (mbGravityAffected)
        mVelocity.y -= gravity * dt;
    LockVelocity();
}

void RigidBodyCmp::UpdatePosition(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // getTransform marks the owner and its descendants for a new world transform.
    owner->getTransform().getTranlation() += mVelocity * dt;
}

void RigidBodyCmp::LockVelocity()
{
    if (mbLockX)
        mVelocity.x = 0.0f;
    if (mbLockY)
        mVelocity.y = 0.0f;
    if (mbLockZ)
        mVelocity.z = 0.0f;
}

// --- forces, velocity, mass ---

void RigidBodyCmp::ApplyForce(const glm::vec3& force)
{
    if (isActive())
        mForces.push_back(force);
}

void RigidBodyCmp::AddVelocity(const glm::vec3& velocity)
{
    if (isActive())
        mVelocity += velocity;
}

void RigidBodyCmp::setVelocity(const glm::vec3& velocity)
{
    if (isStatic())
        return;
    mVelocity = velocity;
}

glm::vec3 RigidBodyCmp::getMovementDir() const
{
    const glm::vec3 dir = mVelocity / glm::length(mVelocity);
    if (std::isnan(dir.x) || std::isnan(dir.y) || std::isnan(dir.z))
        return glm::vec3(0.0f);
    return dir;
}

void RigidBodyCmp::RecomputeInvMass()
{
    mInvMass = NearZero(mMass) ? 0.0f : 1.0f / mMass;
}

void RigidBodyCmp::setMass(float mass)
{
    mMass = mass;
    RecomputeInvMass();
}

float RigidBodyCmp::getTotalMass() const
{
    // Walks the stack upwards; a stale body-on-top link can close a loop, so each body counts once.
    std::vector<const RigidBodyCmp*> counted{this};
    float total = mMass;
    std::shared_ptr<Entity> next = mBodyOnTop.lock();
    while (next)
    {
        std::shared_ptr<RigidBodyCmp> body = next->getComponent<RigidBodyCmp>();
        if (!body || std::find(counted.begin(), counted.end(), body.get()) != counted.end())
            break;
        counted.push_back(body.get());
        total += body->mMass;
        next = body->mBodyOnTop.lock();
    }
    return total;
}

// --- contact response ---

float RigidBodyCmp::GetCorrectRestitution(const std::shared_ptr<RigidBodyCmp>& other) const
{
    return other ? PhysicMaterial::ChooseRestitution(mMaterial, other->mMaterial)
                 : mMaterial.getRestitution();
}

float RigidBodyCmp::GetCorrectFriction(const std::shared_ptr<RigidBodyCmp>& other) const
{
    return other ? PhysicMaterial::ChooseFriction(mMaterial, other->mMaterial) : mMaterial.getFriction();
}

float RigidBodyCmp::ComputeSepVel(const glm::vec3& v, const glm::vec3& n) const
{
    return glm::dot(n, v - mVelocity);
}

float RigidBodyCmp::ComputeSepVelByAcc(const glm::vec3& a, const glm::vec3& n, float t) const
{
    return glm::dot(n, mAcceleration - a) * t;
}

glm::vec3 RigidBodyCmp::ComputeBouncingVector(const glm::vec3& v, const glm::vec3& n)
{
    const glm::vec3 r = v - 2.0f * n * glm::dot(v, n);
    if (NearZero(r))
        return glm::vec3(0.0f);
    return r / glm::length(r);
}

void RigidBodyCmp::ResolvePhysics(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal)
{
    if (!other)
        ResolveRig_vs_NoRig(normal);
    else if (NearZero(mMass))
        other->ResolveRig_vs_NoRig(-normal);
    else if (NearZero(other->mMass))
        ResolveRig_vs_NoRig(normal);
    else
        ResolveRig_vs_Rig(other, normal);
}

void RigidBodyCmp::ResolveRig_vs_NoRig(const glm::vec3& n)
{
    // Contacts with a horizontal normal (walls) get no velocity response.
    if (NearZero(n.y))
        return;
    const glm::vec3 v = mVelocity;
    if (!NearZero(v) && AngleTo(v, n) < HALF_PI)
        return;
    const float vn = glm::dot(v, n);
    const float e = Bounce(mMaterial.getRestitution(), vn);
    glm::vec3 response = Respond(v, n, e, mMaterial.getFriction());
    // A jumper bounces back fully while it moves vertically against the contact.
    const float against = -(n.y * vn);
    if (mbJumper && Bounce(1.0f, vn) > 0.0f &&
        ((against > 0.0f && v.y > 0.0f) || (against < 0.0f && v.y < 0.0f)))
        response = v - 2.0f * n * vn;
    setVelocity(response);
}

void RigidBodyCmp::ResolveRig_vs_Rig(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& normal)
{
    const bool thisStatic = isStatic();
    const bool otherStatic = other->isStatic();
    if (!thisStatic && !otherStatic)
        Resolve_Velocity_No_Static(other, normal);
    else if (!thisStatic)
        Resolve_Velocity_One_Static(other, normal);
    else if (!otherStatic)
    {
        std::shared_ptr<RigidBodyCmp> self = std::static_pointer_cast<RigidBodyCmp>(SharedFromThis());
        other->Resolve_Velocity_One_Static(self, -normal);
    }
}

void RigidBodyCmp::Resolve_Velocity_One_Static(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& n)
{
    const glm::vec3 v = mVelocity;
    if (!NearZero(v) && AngleTo(v, n) < HALF_PI)
        return;
    setVelocity(
        Respond(v, n, Bounce(GetCorrectRestitution(other), glm::dot(v, n)), GetCorrectFriction(other)));
}

void RigidBodyCmp::Resolve_Velocity_No_Static(std::shared_ptr<RigidBodyCmp>& other, const glm::vec3& n)
{
    const glm::vec3 vA = mVelocity;
    const glm::vec3 vB = other->mVelocity;
    const float mA = mMass;
    const float mB = other->mMass;
    const float f = GetCorrectFriction(other);
    const bool movingA = !NearZero(vA);
    const bool movingB = !NearZero(vB);

    const float uA = glm::dot(vA, n);
    const float uB = glm::dot(vB, -n);
    if ((NearZero(uA) && movingA) || (NearZero(uB) && movingB))
        return;
    if (movingA && AngleTo(vA, n) < HALF_PI)
        return;
    if (movingB && AngleTo(vB, -n) < HALF_PI)
        return;

    // A resting contact (approached slower than gravity adds in a step): both bodies take their common
    // speed along the normal, so neither is thrown off the other.
    if (Bounce(1.0f, uA + uB) == 0.0f && !NearZero(mA + mB))
    {
        const float common = (mA * uA - mB * uB) / (mA + mB);
        setVelocity((vA - n * uA) * (1.0f - f) + n * common);
        other->setVelocity((vB + n * uB) * (1.0f - f) + n * common);
        return;
    }
    const float e = GetCorrectRestitution(other);
    const float sA = (mA * uA + mB * uB + e * mB * (uB - uA)) / (mA + mB);
    const float sB = sA - (uB - uA) * e;
    const glm::vec3 dA = movingA ? ComputeBouncingVector(vA, n) : n;
    const glm::vec3 dB = movingB ? ComputeBouncingVector(vB, -n) : -n;
    const float tA = glm::length(vA - n * uA) * (1.0f - f);
    const float tB = glm::length(vB + n * uB) * (1.0f - f);

    setVelocity(dA * std::sqrt(sB * sB + tA * tA));
    other->setVelocity(dB * std::sqrt(sA * sA + tB * tB));
}

// --- contact handlers ---

void RigidBodyCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    const glm::vec3 n = event.getNormal();
    if (!IsResolvingContact(getOwner(), event.getOtherEntity()) || isStatic() || NearZero(n.y))
        return;
    glm::vec3 s = DownSlope(n);
    if (NearZero(s) && !NearZero(mVelocity))
        s = -mVelocity;
    else if (mVelocity.y < 0.0f)
        s = -s;
    if (!NearZero(s))
        s = glm::normalize(s);
    mSurfaceDir = -s;
}

void RigidBodyCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!IsResolvingContact(getOwner(), other))
        return;
    const glm::vec3 n = event.getNormal();
    std::shared_ptr<RigidBodyCmp> otherBody = other ? other->getComponent<RigidBodyCmp>() : nullptr;
    // A normal pointing straight down: the other body rests on this one.
    if (otherBody && NearZero(n.y + 1.0f))
        mBodyOnTop = other;

    if (isStatic() || NearZero(n.y))
        return;
    const float friction = GetCorrectFriction(otherBody);
    glm::vec3 s = DownSlope(n);
    if (mVelocity.y < 0.0f)
        s = -s;

    std::shared_ptr<Entity> owner = getOwner();
    if (owner)
    {
        const glm::vec3 z = owner->getWorldTransform().getZAxis();
        mSurfaceDir = z - n * glm::dot(z, n);
    }

    if (mbGravityAffected)
    {
        const float gravity =
            PhysicsSystem::hasInstance() ? PhysicsSystem::getInstance().getGravityForce() : 0.0f;
        ApplyForce(mMass * friction * gravity * s);
        if (n.y > 0.9f && mVelocity.y < 0.0f)
            mVelocity.y = 0.0f;
    }
}

void RigidBodyCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> onTop = mBodyOnTop.lock();
    if (onTop && onTop == event.getOtherEntity())
        mBodyOnTop.reset();
}
