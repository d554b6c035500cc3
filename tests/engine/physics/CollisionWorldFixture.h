#pragma once
// Shared set-up of the collision tests: the entity world of the entity tests plus the collider and rigid
// body tables and creators, a physics system and a collision system. Builders make entities with box or
// sphere colliders; ContactJournal records the contact and ray events entities receive, in order;
// WalkerWorldTest adds a walker built like the game's protagonist.

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "engine/physics/PhysicsTestHelpers.h"
#include "engine/world/EntityTestHarness.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/CollisionEvents.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicMaterial.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "physics/SphereColliderCmp.h"
#include "world/Entity.h"

// One received event: "<receiver> <Kind> <other>" with the normal and penetration (ray events: the
// caster or hit entity as other, the distance as penetration).
struct ContactRecord
{
    std::string receiver;
    std::string kind;
    std::string other;
    glm::vec3 normal{0.0f};
    float penetration = 0.0f;
    std::vector<std::string> hitNames; // RayIntersected: the entities, nearest first
    std::vector<float> hitDistances;

    std::string Line() const { return receiver + " " + kind + " " + other; }
};

class ContactJournal
{
public:
    // Records every contact and ray event the entity receives from now on.
    void Listen(const std::shared_ptr<Entity>& entity)
    {
        mListeners.emplace_back(this, std::string(entity->getName().c_str()));
        Listener& listener = mListeners.back();
        Messaging::EventHandler& handler = entity->getEventHandler();
        handler.register_handler(&listener, &Listener::OnStarted);
        handler.register_handler(&listener, &Listener::OnPersisted);
        handler.register_handler(&listener, &Listener::OnEnded);
        handler.register_handler(&listener, &Listener::OnRayIntersected);
        handler.register_handler(&listener, &Listener::OnRayHit);
    }

    std::vector<ContactRecord> records;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const ContactRecord& record : records)
            lines.push_back(record.Line());
        return lines;
    }
    void Clear() { records.clear(); }

private:
    static std::string NameOf(const std::shared_ptr<Entity>& entity)
    {
        return entity ? std::string(entity->getName().c_str()) : std::string("<gone>");
    }

    struct Listener
    {
        Listener(ContactJournal* journal, std::string name) : journal(journal), name(std::move(name)) {}

        void Contact(const char* kind, const CollisionEvent& event)
        {
            ContactRecord record;
            record.receiver = name;
            record.kind = kind;
            record.other = NameOf(event.getOtherEntity());
            record.normal = event.getNormal();
            record.penetration = event.getPenetration();
            journal->records.push_back(record);
        }
        void OnStarted(const CollisionStartedEvent& event) { Contact("Started", event); }
        void OnPersisted(const CollisionPersistedEvent& event) { Contact("Persisted", event); }
        void OnEnded(const CollisionEndedEvent& event) { Contact("Ended", event); }
        void OnRayIntersected(const RayIntersectedEvent& event)
        {
            ContactRecord record;
            record.receiver = name;
            record.kind = "RayIntersected";
            record.other = NameOf(event.getNearestEnt());
            for (std::size_t i = 0; i < event.getHittedEnts().size(); ++i)
            {
                record.hitNames.push_back(NameOf(event.getHittedEnts()[i]));
                record.hitDistances.push_back(event.getHitData()[i].distance);
            }
            journal->records.push_back(record);
        }
        void OnRayHit(const RayHitEvent& event)
        {
            ContactRecord record;
            record.receiver = name;
            record.kind = "RayHit";
            record.other = NameOf(event.getCasterEnt());
            record.penetration = event.getHitData().distance;
            journal->records.push_back(record);
        }

        ContactJournal* journal;
        std::string name;
    };

    std::deque<Listener> mListeners;
};

// How a builder sets up a collider.
struct ColliderSetup
{
    CollType type = DYNAMIC;
    const char* group = "Default";
    bool ghost = false;
};

class CollisionWorldTest : public EntityWorldTest
{
protected:
    void SetUp() override
    {
        EntityWorldTest::SetUp();
        PhysicMaterial::_Register_Properties_Checker();
        RigidBodyCmp::_Register_Properties_Checker();
        CollisionCmp::_Register_Properties_Checker();
        BoxColliderCmp::_Register_Properties_Checker();
        SphereColliderCmp::_Register_Properties_Checker();
        Factory& factory = ISingleton<Factory>::getInstance();
        factory.AddCreator<RigidBodyCmp>("RigidBodyCmp");
        factory.AddCreator<BoxColliderCmp>("BoxColliderCmp");
        factory.AddCreator<SphereColliderCmp>("SphereColliderCmp");
        PhysicsSystem::InitializeInstance();
        CollisionSystem::InitializeInstance();
    }
    void TearDown() override
    {
        // The algorithm holds the colliders: free them while the memory manager still runs.
        if (CollisionSystem::hasInstance())
            CollisionSystem::ShutdownInstance();
        if (PhysicsSystem::hasInstance())
            PhysicsSystem::ShutdownInstance();
        EntityWorldTest::TearDown();
    }

    static CollisionSystem& Collision() { return CollisionSystem::getInstance(); }
    static Collisions::OctreeCollCheckingAlg& Algorithm() { return Collision().getAlgorithm(); }

    // An entity `name` at `position` with world scale `size` and a box collider (force AABB) of that size.
    static std::shared_ptr<Entity> MakeBox(const char* name, const glm::vec3& position, const glm::vec3& size,
                                           const ColliderSetup& setup = ColliderSetup())
    {
        std::shared_ptr<Entity> entity = Named(name);
        entity->getTransform().getTranlation() = position;
        entity->getTransform().getScale() = size;
        AttachCollider(entity, Memory::MakeShared<BoxColliderCmp>(), setup);
        return entity;
    }

    // An entity with a sphere collider of the given radius.
    static std::shared_ptr<Entity> MakeSphere(const char* name, const glm::vec3& position, float radius,
                                              const ColliderSetup& setup = ColliderSetup())
    {
        std::shared_ptr<Entity> entity = Named(name);
        entity->getTransform().getTranlation() = position;
        entity->getTransform().getScale() = glm::vec3(2.0f * radius);
        AttachCollider(entity, Memory::MakeShared<SphereColliderCmp>(), setup);
        return entity;
    }

    static void AttachCollider(const std::shared_ptr<Entity>& entity,
                               const std::shared_ptr<CollisionCmp>& collider, const ColliderSetup& setup)
    {
        collider->setCollType(setup.type);
        collider->setCollGroup(setup.group);
        collider->setGhost(setup.ghost);
        entity->AddComponent(collider);
    }

    static std::shared_ptr<RigidBodyCmp> AddBody(const std::shared_ptr<Entity>& entity, float mass)
    {
        std::shared_ptr<RigidBodyCmp> body = Memory::MakeShared<RigidBodyCmp>();
        body->setMass(mass);
        entity->AddComponent(body);
        return body;
    }

    static std::shared_ptr<CollisionCmp> Collider(const std::shared_ptr<Entity>& entity)
    {
        return entity->getComponent<CollisionCmp>();
    }
    static glm::vec3& Position(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
    }
    static void Step(int updates = 1)
    {
        for (int i = 0; i < updates; ++i)
            Collision().Update(1.0f / 60.0f);
    }
    // One frame as the scene runs it: physics, then collision.
    static void Frame(float dt)
    {
        PhysicsSystem::getInstance().Update(dt);
        Collision().Update(dt);
    }

    ContactJournal journal;
};

// A walker built like the game's protagonist: a sphere of radius 0.5 with a rigid body (gravity, no
// bounce, friction 0.5), a ghost box around its torso, and the character's snap to the ground: whenever a
// contact under the sphere or the box ends (normal y above 0.9), a downward force of 1200 pulls it down.
class WalkerWorldTest : public CollisionWorldTest
{
protected:
    void MakeWalker(const glm::vec3& at)
    {
        walker = Named("walker");
        Position(walker) = at;
        std::shared_ptr<Entity> torso = Named("torso");
        torso->getTransform().getTranlation() = glm::vec3(0.0f, 0.2f, 0.0f);
        torso->getTransform().getScale() = glm::vec3(1.3f);
        walker->AddChild(torso);
        EntityTestAccess::InternalInit(*walker);
        AttachCollider(walker, Memory::MakeShared<SphereColliderCmp>(), {DYNAMIC});
        AttachCollider(torso, Memory::MakeShared<BoxColliderCmp>(), {DYNAMIC, "Default", true});
        body = AddBody(walker, 1.0f);
        body->setAffectedByGravity(true);
        body->getMaterial().setRestitution(0.0f);
        for (const std::shared_ptr<Entity>& part : {walker, torso})
            part->getEventHandler().register_handler(this, &WalkerWorldTest::OnEnded);
    }
    void OnEnded(const CollisionEndedEvent& event)
    {
        if (event.getNormal().y > 0.9f)
            body->ApplyForce(glm::vec3(0.0f, -1200.0f, 0.0f));
    }

    std::shared_ptr<Entity> walker;
    std::shared_ptr<RigidBodyCmp> body;
};
