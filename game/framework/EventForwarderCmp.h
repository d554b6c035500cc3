#pragma once
// EventForwarderCmp: passes the contact events of its entity on to listener entities.
//
// Contact events reach only the two entities whose colliders touch. A component that needs the contacts
// of a child (the player's "body", a wall's renderable part) finds the child's forwarder in its LogicInit
// and adds its own entity as a listener for the event types it wants. Each forwarded event is the very
// object the child received (its own side is the child, its other side what the child touched) and is
// delivered with Entity::HandleEvent to every listener still alive, in the order they were added.
//
// Listeners are held weakly and never removed; one that is destroyed is skipped. Adding the same entity
// twice for one type leaves one entry. The forwarder's own entity is refused as a listener (with a
// warning), and an event that comes back while it is being forwarded (a loop of forwarders, such as a
// parent whose own forwarder lists the child) is dropped with one warning, instead of recursing without end.
// The forwarder keeps at most one handler per event type on its entity, registered only for types that have
// listeners. Available for CollisionStartedEvent, CollisionPersistedEvent and CollisionEndedEvent. No
// configuration, no per-frame work. Main thread only.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

class Entity;

class EventForwarderCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    using ListenerList = std::vector<std::weak_ptr<Entity>>;
    using ListenerTable = std::unordered_map<std::type_index, ListenerList>;

    EventForwarderCmp() = default;
    EventForwarderCmp(const EventForwarderCmp& other) : Component(other), mListeners(other.mListeners) {}

    // Copies the listener table too.
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "EventForwarderCmp"; }

    // Forwards events of type E to `listener` from now on. An empty listener, or one already listed for
    // E, changes nothing.
    template <typename E> void AddListener(std::shared_ptr<Entity> listener);

    // The listeners of E, in the order they were added (expired ones included); null when E has none.
    template <typename E> const ListenerList* getListeners() const { return Find(typeid(E)); }

private:
    // The handler registered for E on the owner: hands the event to every living listener of E.
    template <typename E> void Forward(const E& event);

    const ListenerList* Find(std::type_index type) const;

    ListenerTable mListeners;
    // The event types being forwarded right now, and whether a loop was reported.
    std::vector<std::type_index> mForwarding;
    bool mbLoopReported = false;
};
