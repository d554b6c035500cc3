#pragma once
// Shared set-up of the rigid body and physics system tests: the entity world of the entity tests, plus
// the property tables and creators of the physics components and a physics system. Bodies are built on
// entities carrying a box collider (added first, as in the data files, so the body sees it).

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/Memory.h"
#include "engine/world/EntityTestHarness.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/PhysicMaterial.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"
#include "app/LevelSettingCmp.h"

class PhysicsWorldTest : public EntityWorldTest
{
protected:
    void SetUp() override
    {
        EntityWorldTest::SetUp();
        PhysicMaterial::_Register_Properties_Checker();
        RigidBodyCmp::_Register_Properties_Checker();
        CollisionCmp::_Register_Properties_Checker();
        BoxColliderCmp::_Register_Properties_Checker();
        LevelSettingCmp::_Register_Properties_Checker();
        LevelSettingCmp::Physics::_Register_Properties_Checker();
        LevelSettingCmp::Graphics::_Register_Properties_Checker();
        Factory& factory = ISingleton<Factory>::getInstance();
        factory.AddCreator<RigidBodyCmp>("RigidBodyCmp");
        factory.AddCreator<BoxColliderCmp>("BoxColliderCmp");
        factory.AddCreator<LevelSettingCmp>("LevelSettingCmp");
        PhysicsSystem::InitializeInstance();
    }
    void TearDown() override
    {
        if (PhysicsSystem::hasInstance())
            PhysicsSystem::ShutdownInstance();
        EntityWorldTest::TearDown();
    }

    static PhysicsSystem& Physics() { return PhysicsSystem::getInstance(); }

    // Adds a unit box collider of the given type and then a rigid body of `mass` to the entity.
    static void AttachBody(const std::shared_ptr<Entity>& entity, CollType type, float mass = 1.0f)
    {
        std::shared_ptr<BoxColliderCmp> box = Memory::MakeShared<BoxColliderCmp>();
        box->setCollType(type);
        entity->AddComponent(box);
        std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
        body->setMass(mass);
        entity->AddComponent(body);
    }

    // An entity at `position` with a collider and a body as AttachBody makes them.
    static std::shared_ptr<Entity> MakeBody(CollType type, float mass = 1.0f,
                                            const glm::vec3& position = glm::vec3(0.0f),
                                            const char* name = "body")
    {
        std::shared_ptr<Entity> entity = Named(name);
        entity->getTransform().getTranlation() = position;
        AttachBody(entity, type, mass);
        return entity;
    }

    static std::shared_ptr<RigidBodyCmp> Body(const std::shared_ptr<Entity>& entity)
    {
        return entity->getComponent<RigidBodyCmp>();
    }

    static const glm::vec3& Position(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
    }

    // How often `text` occurs in `log`.
    static int Count(const std::string& log, const std::string& text)
    {
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};
