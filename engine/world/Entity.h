#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "core/Event.h"
#include "core/EventHandler.h"
#include "core/IBase.h"
#include "core/Listener.h"
#include "core/Memory.h"
#include "core/OrderedList.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"
#include "world/EntityTag.h"
#include "world/Transform3D.h"

class ComponentType;
class JsonMemberIndex;
class Space;

// Entity: the node of the scene graph and the only kind of game object.
//
// A named object with a run-time id (handed out by the EntitySystem) and a previous id (the one it had
// in the space file it came from), tags, a local transform with a cached world transform, an ordered
// list of components, an ordered list of children, weak links to its parent and its space, and an event
// handler through which its components receive events addressed to this one entity.
//
// Always a shared object from the engine allocator. It owns its components and children; they point
// back weakly. A space owns its root and, through it, its top-level objects; the entity system holds
// every registered entity until the space's destruction pass unregisters it. Entities are built from
// the entity document (Load), by cloning archetypes (Clone) or by code; the space and the scene drive
// the life cycle (InternalInit, LogicInit, InternalDestroy, UnregisterAll). Game code removes an entity
// with Destroy, which only queues it in its space until the end of the frame. No per-frame work of its
// own. Main thread only.
class Entity : public IClonable,
               public IPersistable,
               public Messaging::Listener,
               public std::enable_shared_from_this<Entity>
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    using ComponentList =
        std::vector<std::shared_ptr<Component>, Memory::SizeAllocator<std::shared_ptr<Component>>>;
    using EntityList = std::vector<std::shared_ptr<Entity>, Memory::SizeAllocator<std::shared_ptr<Entity>>>;
    using EntityFunction = std::function<void(const std::shared_ptr<Entity>&)>;

    // The id of an entity that has none (the -1 of the data files).
    static constexpr std::uint32_t INVALID_ID = 0xFFFFFFFFu;
    // Search depth without limit: 0 searches the direct children only, each level further costs one.
    static constexpr unsigned ALL_LEVELS = std::numeric_limits<unsigned>::max();

    Entity() = default;
    // Deep copy: name, local transform and tags copied; every component cloned and every child cloned
    // recursively, in order; ids invalid, world transform identity, dirty and alive, no space or parent.
    Entity(const Entity& other);
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    std::shared_ptr<IClonable> Clone() override;

    // The entity document: "name", "transform", "tags", "cmps" (components created by class name in the
    // byte order of the names), "my_children" (child entries, each an archetype instance with overrides or
    // a nested entity document). Missing members leave fields as they are.
    void Load(const Json::Value& value) override;
    // Entities are never written back: null.
    Json::Value Save() override { return Json::Value(); }

    // Property overrides: the innermost nested "properties" object is applied to this entity and each
    // component (members named by their exact type names), then "class Entity" / "my_children" to the
    // children by index (or, for a childless entity, children are created from the archetypes named).
    void LoadProperties(const Json::Value& value, bool flag);

    // --- identity and state ---
    const Memory::String& getName() const { return mName; }
    void setName(std::string_view name) { mName.assign(name.data(), name.size()); }
    std::uint32_t getID() const { return mID; }
    std::uint32_t getPrevID() const { return mPrevID; }
    EntityTag& getTags() { return mTags; }
    const EntityTag& getTags() const { return mTags; }
    bool isAlive() const { return mbAlive; }
    std::shared_ptr<Space> getSpace() const { return mSpace.lock(); }
    std::shared_ptr<Entity> SharedFromThis() { return shared_from_this(); }
    std::shared_ptr<const Entity> SharedFromThis() const { return shared_from_this(); }
    // This entity's handler in the event system, created on first use.
    Messaging::EventHandler& getEventHandler() const { return get_event_handler(); }
    // setActive on every component of this entity, in order; children are not touched.
    void setActive(bool active);
    // Ask the processor for this entity's memory, and for its components' (walks over many entities:
    // the entity a few steps ahead, its components once it has arrived).
    void Prefetch() const;
    void PrefetchComponents() const;

    // --- hierarchy (searches run in pre-order; the first match wins) ---
    std::shared_ptr<Entity> getChild(std::string_view name, unsigned depth = ALL_LEVELS) const;
    EntityList getAllChilds(std::string_view name, unsigned depth = ALL_LEVELS) const;
    void getAllChilds(std::string_view name, unsigned depth, EntityList& out) const;
    std::shared_ptr<Entity> getChildByTag(const char* tagName, unsigned depth = ALL_LEVELS) const;
    EntityList getAllChildsByTag(const char* tagName, unsigned depth = ALL_LEVELS) const;
    void getAllChildsByTag(const char* tagName, unsigned depth, EntityList& out) const;
    // Descendants holding every tag of `tags`; a set without storage matches nothing.
    std::shared_ptr<Entity> getChild(const EntityTag& tags, unsigned depth = ALL_LEVELS) const;
    EntityList getAllChilds(const EntityTag& tags, unsigned depth = ALL_LEVELS) const;
    void getAllChilds(const EntityTag& tags, unsigned depth, EntityList& out) const;
    const EntityList& getAllChilds() const { return mChildren.items(); }
    std::size_t getChildNum() const { return mChildren.size(); }
    std::size_t getAllChildNum() const;

    std::shared_ptr<Entity> getParent() const { return mParent.lock(); }
    // The topmost ancestor; this entity when it has no parent.
    std::shared_ptr<Entity> getRootParent() const;
    std::shared_ptr<Entity> getParent(std::string_view name) const;
    std::shared_ptr<Entity> getParentByTag(const char* tagName) const;
    std::shared_ptr<Entity> getParent(const EntityTag& tags) const;
    EntityList getAllParents(std::string_view name) const;
    void getAllParents(std::string_view name, EntityList& out) const;
    EntityList getAllParents(const EntityTag& tags) const;
    void getAllParents(const EntityTag& tags, EntityList& out) const;

    // Calls fn for each child in order and, depth permitting, right after each child for its subtree.
    // The walk covers the subtree as it was when the call started, so fn may add or remove children.
    void ApplyToChilds(const EntityFunction& fn, unsigned depth) const;
    void ApplyToAllChilds(const EntityFunction& fn) const { ApplyToChilds(fn, ALL_LEVELS); }
    // Calls fn for the parent, then (depth permitting) the parent's parent, and so on.
    void ApplyToParents(const EntityFunction& fn, unsigned depth) const;
    void ApplyToAllParents(const EntityFunction& fn) const { ApplyToParents(fn, ALL_LEVELS); }

    // Appends a child; its parent link is set by InternalInit.
    void AddChild(const std::shared_ptr<Entity>& child);

    // --- components (order: byte order of the class names in "cmps", then added ones) ---
    // Appends, sets the owner, then Register, InternalInit and LogicInit at once.
    void AddComponent(const std::shared_ptr<Component>& component);
    // The first component whose exact class is T, else the first whose type chain contains T.
    template <typename T> std::shared_ptr<T> getComponent() const
    {
        return std::static_pointer_cast<T>(getComponentInternal(T::scType));
    }
    // The component of the type a ComponentType names; empty when it names none.
    std::shared_ptr<Component> getCmp(const ComponentType& type) const;
    const ComponentList& getComponents() const { return mComponents; }

    // --- transforms ---
    // Marks this entity and every descendant dirty and returns the local transform for change.
    Transform3D& getTransform();
    const Transform3D& getTransform() const { return mTransform; }
    void setTransform(const Transform3D& transform);
    // Parent world composed with local, recomputed when dirty.
    const Transform3D& getWorldTransform() const;
    // Asks the memory system for what getWorldTransform reads, ahead of a loop's visit.
    void PrefetchTransforms() const
    {
        __builtin_prefetch(&mTransform);
        __builtin_prefetch(&mWorldTransform);
        __builtin_prefetch(&mParent);
    }
    // The world point p in this entity's model space.
    glm::vec3 getWorldPosInLocal(const glm::vec3& p) const;
    // Moves the entity so that its world position is p.
    void setWorldPosInLocal(const glm::vec3& p);
    // Scales the entity so that its world scale is s.
    void setWorldScaleInLocal(const glm::vec3& s);

    // --- events ---
    // Delivery to this entity only; dropped when it has no handler or its handler is not listening.
    // Handlers may write into a mutable event (a temporary included), not into a constant one.
    void HandleEvent(Messaging::Event& event) const { handle_event(event); }
    void HandleEvent(Messaging::Event&& event) const { handle_event(event); }
    void HandleEvent(const Messaging::Event& event) const { handle_event(event); }
    // To this entity (when includeSelf), then up to `levels` ancestors.
    void DispatchUp(const Messaging::Event& event, unsigned levels, bool includeSelf) const;
    // To this entity (when includeSelf), then down `levels` levels of children, in order.
    void DispatchDown(const Messaging::Event& event, unsigned levels, bool includeSelf) const;

    // Queues this entity (children first) in its space's destroy queue; a second call does nothing. An
    // entity of no space is left alone with a warning.
    void Destroy();

private:
    friend class Space;
    friend class Scene;
    friend class EntitySystem;
    friend class Archetype;
    friend class EntityTestAccess;

    // --- life cycle, driven by the space and the scene ---
    // InternalInit; LogicInit when logicInit; every component of the subtree inactive unless active.
    void Initialize(bool logicInit, bool active);
    // Owner links, Register and InternalInit per component; then parent/space links and InternalInit of
    // each child.
    void InternalInit();
    // World transform, then LogicInit of the components and of the children (over copies).
    void LogicInit();
    // Children first, then EntityDestructionEvent to this entity, then LogicDestroy of the components.
    void InternalDestroy();
    // Children first, then Unregister of the components.
    void UnregisterAll();
    void ComputeWorldTransform() const;
    // One element of "my_children".
    void LoadEntityData(const Json::Value& entry);
    // The innermost override object of LoadProperties, its members gathered.
    void LoadOverrides(const JsonMemberIndex& overrides, bool flag);
    void LoadOwnProperties(const Json::Value& value, bool flag);
    void LoadOwnProperties(const JsonMemberIndex& value, bool flag);
    // The same, with the entity's own level of `value` (its "class Entity" object) already gathered.
    void LoadOwnProperties(const JsonMemberIndex& value, const JsonMemberIndex& own, bool flag);
    // `own`: the "class Entity" override, whose "my_children" overrides or creates the children.
    void LoadChildProperties(const JsonMemberIndex& own, bool flag);
    // Removes the first child that is the same object; the others keep their order.
    void RemoveChild(const std::shared_ptr<Entity>& child);

    void setID(std::uint32_t id) { mID = id; }
    void setPrevID(std::uint32_t id) { mPrevID = id; }
    void setSpace(const std::shared_ptr<Space>& space) { mSpace = space; }
    void setParent(const std::shared_ptr<Entity>& parent) { mParent = parent; }
    void setAlive(bool alive) { mbAlive = alive; }

    std::shared_ptr<Component> getComponentInternal(const RTTI& type) const;
    std::shared_ptr<Component> getExactComponentInternal(const RTTI& type) const;

    using Predicate = std::function<bool(const Entity&)>;
    std::shared_ptr<Entity> FindChild(const Predicate& match, unsigned depth) const;
    void FindAllChilds(const Predicate& match, unsigned depth, EntityList& out) const;
    std::shared_ptr<Entity> FindParent(const Predicate& match) const;
    void FindAllParents(const Predicate& match, EntityList& out) const;

    void MarkDirty() const;
    void RefreshWorldTransform() const;
    // Queues this subtree; `fallback` is the space of the entity Destroy was called on.
    void DestroyInto(const std::shared_ptr<Space>& fallback);

    Memory::String mName;
    std::uint32_t mID = INVALID_ID;
    std::uint32_t mPrevID = INVALID_ID;
    Transform3D mTransform;
    mutable Transform3D mWorldTransform;
    mutable bool mbDirty = true;
    bool mbAlive = true;
    ComponentList mComponents;
    std::weak_ptr<Space> mSpace;
    std::weak_ptr<Entity> mParent;
    OrderedList<EntityList> mChildren;
    EntityTag mTags;
};

// Delivered to an entity (only to it) in the destruction pass, before its components' LogicDestroy.
struct EntityDestructionEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    EntityDestructionEvent() = default;
    explicit EntityDestructionEvent(std::weak_ptr<Entity> entity) : mEntity(std::move(entity)) {}

    std::weak_ptr<Entity> mEntity;
};
