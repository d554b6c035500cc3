#pragma once

#include <memory>

#include <json/value.h>

#include "core/IBase.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"

class Entity;

// Component: the abstract base of every piece of behaviour or data attached to an entity.
//
// Created by class name through the factory (or by Clone when an archetype is instantiated), always as
// a shared object from the engine allocator so SharedFromThis works. Owned by its entity; it points back
// to the owner weakly. The entity drives the hooks in a fixed order that every component may rely on:
//   1. Register then InternalInit, component by component in the entity's order, parents before
//      children (the owner link is valid from here on, so handlers can be registered on the owner);
//   2. LogicInit, once every entity of the loaded scene has passed step 1 and the entity references are
//      linked (at once for an entity created at run time);
//   3. work, while registered;
//   4. LogicDestroy, then Unregister, in the destruction pass of the frame in which the entity was
//      destroyed, children's components first.
// AddComponent on a living entity runs Register, InternalInit and LogicInit at once.
//
// Concrete classes answer getName with their factory name, implement Clone as a copy from their own
// pool (CloneAs below), and load their own document, passing its member "Component" to Component::Load.
// Main thread only.
class Component : public IClonable, public IPersistable, public std::enable_shared_from_this<Component>
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    Component() = default;
    // Copies the owner link and the active flag; the shared-from-this part starts empty.
    Component(const Component& other);
    Component& operator=(const Component& other);
    ~Component() override;

    std::shared_ptr<IClonable> Clone() override = 0;

    virtual void InternalInit() {}
    // Not called by the entity life cycle.
    virtual void InternalDestroy() {}
    virtual void LogicInit() {}
    virtual void LogicDestroy() {}
    virtual void Register() {}
    virtual void Unregister() {}
    // The class name exactly as the factory registers it ("RigidBodyCmp").
    virtual const char* getName() const = 0;
    virtual void setActive(bool active) { mbActive = active; }

    // {"active": bool}: a non-null "active" sets the flag; nothing else is read.
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // The owner, or empty when there is none or it is gone.
    std::shared_ptr<Entity> getOwner() const { return mOwner.lock(); }
    // The owner without taking a share of it, for per-frame paths that do not keep it: null when there
    // is none or it is gone. Valid until the owner is destroyed.
    Entity* getOwnerPtr() const { return mOwner.expired() ? nullptr : mpOwner; }
    // The owner's address as last set, alive or not: only for asking the memory system ahead of a read.
    const Entity* getOwnerAddress() const { return mpOwner; }
    bool isActive() const { return mbActive; }
    // getName equals the text byte for byte (a prefix or a longer text does not match).
    bool hasName(const char* name) const;
    bool hasName(const Memory::String& name) const;

    std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }
    std::shared_ptr<const Component> SharedFromThis() const { return shared_from_this(); }

    // A sibling of class T on the owner entity (see Entity::getComponent), or empty.
    template <typename T, typename E = Entity> std::shared_ptr<T> getComponent() const
    {
        std::shared_ptr<E> owner = mOwner.lock();
        return owner ? owner->template getComponent<T>() : std::shared_ptr<T>();
    }

protected:
    // The usual Clone of a concrete class: a copy of `self` from T's own pool.
    template <typename T> static std::shared_ptr<IClonable> CloneAs(const T& self)
    {
        return Memory::MakeShared<T>(self);
    }

private:
    friend class Entity;

    std::weak_ptr<Entity> mOwner;
    Entity* mpOwner = nullptr; // the object mOwner points to
    bool mbActive = true;
};
