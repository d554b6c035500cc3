#include "physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Console.h"
#include "physics/RigidBodyCmp.h"

RTTI_DEFINE_SINGLETON_TYPE(PhysicsSystem, "class ISingleton<class PhysicsSystem>");
RTTI_DEFINE_TYPE(PhysicsSystem, "class PhysicsSystem", ISingleton<PhysicsSystem>);

void PhysicsSystem::Register(const BodyPtr& body)
{
    if (!body)
    {
        detail::LogWarning("PhysicsSystem::Register", "Trying to register a null cmp.");
        return;
    }
    mBodies.push_back(body);
}

void PhysicsSystem::Unregister(const BodyPtr& body)
{
    auto it = std::find(mBodies.begin(), mBodies.end(), body);
    if (it == mBodies.end())
    {
        detail::LogWarning("PhysicsSystem::Unregister",
                           "Trying to unregister a cmp that is not in the list.");
        return;
    }
    mBodies.erase(it);
}

void PhysicsSystem::Update(float dt)
{
    if (!mbActive)
        return;
    mRestingSpeed = std::fabs(mGravityForce * dt);
    // By index over the list as it is now, each body held while it steps: a step does not register or
    // unregister bodies, but nothing here relies on that.
    const std::size_t count = mBodies.size();
    for (std::size_t i = 0; i < count && i < mBodies.size(); ++i)
    {
        BodyPtr body = mBodies[i];
        if (body->isActive())
            body->Update(mGravityForce, dt, mDrag);
    }
}
