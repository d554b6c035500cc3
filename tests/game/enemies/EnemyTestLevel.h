#pragma once
// The enemies' tests run on the camera test level (a 60 x 60 floor inside four walls, the protagonist at
// the origin, an inactive minion; game/cameras/CameraTestLevel.h) and add their own entities while the
// level runs: Spawn builds an entity from an entity document and starts it in the level's space, where it
// is registered and initialised like a loaded one. PatternDriverCmp stands in for an enemy behaviour: in
// the enemies' bucket it calls UpdatePattern of the movement pattern on its entity every frame.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "core/Memory.h"
#include "enemies/EnemyEvents.h"
#include "enemies/MovementPatternCmp.h"
#include "game/cameras/CameraTestLevel.h"
#include "support/JsonText.h"
#include "world/Entity.h"
#include "world/GameLogicCmp.h"
#include "world/Space.h"

class PatternDriverCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    PatternDriverCmp() : GameLogicCmp(Enemies) {}
    PatternDriverCmp(const PatternDriverCmp&) = default;
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PatternDriverCmp"; }
    void Update(float dt) override
    {
        if (std::shared_ptr<MovementPatternCmp> pattern = getComponent<MovementPatternCmp>())
            pattern->UpdatePattern(dt);
    }
};

// Counts the events of one class delivered to one entity while it lives.
template <typename E> class Received
{
public:
    explicit Received(const std::shared_ptr<Entity>& entity) : mEntity(entity)
    {
        entity->getEventHandler().register_handler(this, &Received::On);
    }
    ~Received()
    {
        if (std::shared_ptr<Entity> entity = mEntity.lock())
            entity->getEventHandler().unregister_handler(this, &Received::On);
    }
    Received(const Received&) = delete;
    Received& operator=(const Received&) = delete;
    int count = 0;

private:
    void On(const E&) { ++count; }
    std::weak_ptr<Entity> mEntity;
};
using BackToNormalCounter = Received<BackToNormalBehaviorEvent>;

class EnemyTestLevel : public CameraTestLevel
{
protected:
    // Builds the entity document and starts a copy in the level at `position`. `prepare` may change the
    // prototype's components first (references, test components).
    template <typename Prepare>
    std::shared_ptr<Entity> Spawn(const std::string& document, const glm::vec3& position, Prepare prepare)
    {
        std::shared_ptr<Entity> prototype = Memory::MakeShared<Entity>();
        prototype->Load(ParseJson(document));
        prepare(*prototype);
        std::shared_ptr<Space> space = protagonist->getSpace();
        EXPECT_TRUE(space);
        return space ? space->InstantiateClone(prototype, position) : nullptr;
    }
    std::shared_ptr<Entity> Spawn(const std::string& document, const glm::vec3& position)
    {
        return Spawn(document, position, [](Entity&) {});
    }
    // A static box (a wall) of the "Default" group, scaled; `collider` adds members to its collider's
    // document (another group, a ghost) and `tags` gives its tags (a JSON array).
    std::shared_ptr<Entity> Wall(const glm::vec3& position, const glm::vec3& scale,
                                 const std::string& collider = "", const std::string& tags = "[]")
    {
        std::shared_ptr<Entity> wall =
            Spawn(R"({"name": "test_wall", "tags": )" + tags +
                      R"(, "cmps": {"BoxColliderCmp": {"coll_type": "STATIC", "coll_group": "Default")" +
                      collider + "}}}",
                  position, [&](Entity& prototype) { prototype.getTransform().getScale() = scale; });
        if (std::shared_ptr<CollisionCmp> box = wall ? wall->getComponent<CollisionCmp>() : nullptr)
            box->UpdateBoundingVolume();
        return wall;
    }
    // An enemy body at `position` facing +Z: a rigid body without gravity, a unit sphere collider of the
    // "Enemies" group and the components of `cmps` (members of a "cmps" object).
    std::shared_ptr<Entity> Enemy(const glm::vec3& position, const std::string& cmps)
    {
        return Enemy(position, cmps, [](Entity&) {});
    }
    template <typename Prepare>
    std::shared_ptr<Entity> Enemy(const glm::vec3& position, const std::string& cmps, Prepare prepare)
    {
        return Spawn(R"({"name": "enemy", "tags": ["Enemy"], "cmps": {
            "RigidBodyCmp": {"mass": 1.0, "gravity_affected": false},
            "SphereColliderCmp": {"coll_type": "DYNAMIC", "coll_group": "Enemies"}, )" +
                         cmps + "}}",
                     position, prepare);
    }
    static glm::vec3 Horizontal3(const glm::vec3& v) { return glm::vec3(v.x, 0.0f, v.z); }
};
