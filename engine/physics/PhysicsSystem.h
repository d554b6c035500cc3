#pragma once

#include <memory>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

class RigidBodyCmp;

// PhysicsSystem: integrates every registered rigid body once a frame.
//
// Created by the application after the game-logic system; the scene's frame calls Update with the
// frame's time step after the game-logic update and before the collision update, which then resolves
// the contacts through the bodies (RigidBodyCmp::ResolvePhysics). Holds the bodies strongly, in
// registration order, from their Register to their Unregister. Gravity and drag are the scene's
// constants: a level's LevelSettingCmp replaces them when its entity initialises, and nothing puts them
// back afterwards. The game's pause menu switches the whole step off with setActive. Main thread only.
class PhysicsSystem : public ISingleton<PhysicsSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using BodyPtr = std::shared_ptr<RigidBodyCmp>;
    using BodyList = std::vector<BodyPtr, Memory::SizeAllocator<BodyPtr>>;

    // 0.98 raised to the 60th power: the velocity kept after one second.
    static constexpr float DEFAULT_DRAG = 0.2975532f;
    static constexpr float DEFAULT_GRAVITY = 20.8f;

    // Appends the body; duplicates are not checked.
    void Register(const BodyPtr& body);
    // Removes the first entry holding the body, keeping the order of the rest; a body that is not there
    // is logged and nothing changes.
    void Unregister(const BodyPtr& body);

    // When active: one integration step (RigidBodyCmp::Update) of every active body, in order.
    void Update(float dt);

    void setGravityForce(float gravity) { mGravityForce = gravity; }
    float getGravityForce() const { return mGravityForce; }
    void setDrag(float drag) { mDrag = drag; }
    float getDrag() const { return mDrag; }
    void setActive(bool active) { mbActive = active; }
    bool isActive() const { return mbActive; }
    const BodyList& getBodies() const { return mBodies; }

    // The speed gravity adds in one step (gravity x the last step's dt; 0 before the first step). A
    // contact approached slower than this is a resting contact: it does not bounce.
    float getRestingSpeed() const { return mRestingSpeed; }

private:
    void Initialize() override {}
    void Shutdown() override {}

    float mGravityForce = DEFAULT_GRAVITY;
    float mDrag = DEFAULT_DRAG;
    float mRestingSpeed = 0.0f;
    bool mbActive = true;
    BodyList mBodies;
};
