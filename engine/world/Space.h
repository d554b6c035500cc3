#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Event.h"
#include "core/IBase.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/EntityTag.h"
#include "world/ResourceWrapper.h"

class JsonMemberIndex;
class Scene;

// Space: a named collection of entities inside a scene (the world, a menu, the persistent managers).
//
// Owns a root entity whose children are the space's top-level objects; the space's name is the root's
// name. The root is never registered, initialised or started: it only holds the objects. Top-level objects
// carry the space link but no parent link.
//
// The scene drives it: Load (one entry of a ".spaces" document), InternalInit then LogicInit once every
// space of the scene is loaded and the entity references are linked, and ClearDestroyedEntities as the
// last step of every frame. Game code creates entities with InstantiateArchetype / InstantiateClone
// (registered and started at once) and removes them with Entity::Destroy, which only queues them here;
// the destruction pass frees them at the end of the frame, leaves first. Always a shared object owned by
// its scene. Main thread only.
class Space : public IBase, public std::enable_shared_from_this<Space>
{
public:
    RTTI_DECLARE_TYPE;

    using EntityPtr = std::shared_ptr<Entity>;
    using EntityList = Entity::EntityList;
    using IdentifierMap = detail::EntityReferenceSystem::IdentifierMap;

    Space();
    ~Space() override;
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    // The root entity's name.
    const Memory::String& getName() const { return mRoot->getName(); }
    std::shared_ptr<Scene> getScene() const { return mScene.lock(); }
    void setPersistent(bool persistent) { mbPersistent = persistent; }
    bool isPersistent() const { return mbPersistent; }
    // LogicInit has run since the last load or DestroyAllObjects.
    bool isInitialized() const { return mbInitialized; }
    // The container of the top-level objects (never empty).
    const EntityPtr& getRoot() const { return mRoot; }

    // --- searches: by name or tag name among the top-level objects only ---
    EntityPtr getObject(std::string_view name) const;
    EntityList getAllObjects(std::string_view name) const;
    void getAllObjects(std::string_view name, EntityList& out) const;
    EntityPtr getObjectByTag(const char* tagName) const;
    EntityList getAllObjectsByTag(const char* tagName) const;
    void getAllObjectsByTag(const char* tagName, EntityList& out) const;
    // The first entity of the whole space, in pre-order, holding every tag of `tags`.
    EntityPtr getObject(const EntityTag& tags) const;
    // Top-level objects holding every tag of `tags`.
    EntityList getAllObjects(const EntityTag& tags) const;
    void getAllObjects(const EntityTag& tags, EntityList& out) const;

    // --- run-time creation: registered, added as a top-level object, InternalInit and LogicInit done ---
    // Empty (with a warning) when the archetype does not exist.
    EntityPtr InstantiateArchetype(const std::string& name);
    // The same, at a position; orientation and scale stay the archetype's.
    EntityPtr InstantiateArchetype(const std::string& name, const glm::vec3& position);
    EntityPtr InstantiateArchetype(const ResourceWrapper<Archetype>& archetype);
    EntityPtr InstantiateArchetype(const ResourceWrapper<Archetype>& archetype, const glm::vec3& position);
    // The same steps on a deep copy of `entity`; empty for an empty argument.
    EntityPtr InstantiateClone(const EntityPtr& entity);
    EntityPtr InstantiateClone(const EntityPtr& entity, const glm::vec3& position);

    // Delivers the event to the root entity only.
    void DispatchEvent(const Messaging::Event& event) const;
    // Queues every top-level object for destruction and marks the space not initialised.
    void DestroyAllObjects();

    void ShowDebugGUI() {}

    std::shared_ptr<Space> SharedFromThis() { return shared_from_this(); }
    std::shared_ptr<const Space> SharedFromThis() const { return shared_from_this(); }

    // Entities waiting for this frame's destruction pass, in the order they were queued.
    const EntityList& getDestroyQueue() const { return mDestroyQueue; }

private:
    friend class Entity;
    friend class Scene;
    // Tests and benchmarks drive a space without a scene.
    friend class SpaceTestAccess;

    // Sets the space link; an entity without parent becomes a top-level object.
    void AddEntity(const EntityPtr& entity);
    // Registers the entity and each descendant (pre-order) with the entity system, then AddEntity.
    void RegisterEntity(const EntityPtr& entity);
    // Takes a top-level entity out of the root and clears its space link.
    void RemoveEntity(const EntityPtr& entity);
    // Queues the entity for this frame's destruction pass (its alive flag is the caller's business).
    void DestroyEntity(const EntityPtr& entity);

    // The destruction pass, run by the scene at the end of every frame.
    void ClearDestroyedEntities();
    // Start-up of the loaded objects: InternalInit, then LogicInit (when logicInit), then every component
    // deactivated unless active. Each runs once per load.
    void InternalInit();
    void LogicInit(bool logicInit, bool active);

    // Loads one space entry; `identifiers` collects file identifier -> entity for every space of the
    // scene. A non-string "archetype" throws the JSON library's error out of the load.
    void Load(const Json::Value& entry, IdentifierMap& identifiers);
    // Spaces are not written back.
    Json::Value Save() { return Json::Value(); }

    void setScene(const std::shared_ptr<Scene>& scene) { mScene = scene; }

    // A fresh instance of the named archetype, or empty with a warning.
    EntityPtr InternalInstantiateArchetype(const std::string& name);
    // Registers, adds, places and starts a freshly made entity (empty stays empty).
    EntityPtr StartInstance(const EntityPtr& entity, const glm::vec3* position);
    // The instance of an object or child entry's "archetype" (a non-string throws the JSON library's
    // error), or empty with InternalInstantiateArchetype's warning.
    EntityPtr InstantiateEntry(const JsonMemberIndex& entry, Archetype::NameCache& archetypes);
    // The child entries of a space entry object, recursively.
    void CreateEntityChildren(const EntityPtr& parent, const Json::Value& entries,
                              Archetype::NameCache& archetypes);
    // File identifier -> prevID and map entry, then a fresh run-time id, for the entity and its subtree.
    void AssignIdentifiers(const EntityPtr& entity, IdentifierMap& identifiers);
    // Takes one queued entity apart: see ClearDestroyedEntities.
    void DestroyQueued(const EntityPtr& entity);

    EntityList mDestroyQueue;
    EntityPtr mRoot;
    std::weak_ptr<Scene> mScene;
    bool mbPersistent = false;
    bool mbInitialized = false;
};
