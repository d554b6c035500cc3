#include "framework/EventForwarderCmp.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameRegistration.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(EventForwarderCmp, Component);
GAME_CREATOR(EventForwarderCmp);

template <typename E> void EventForwarderCmp::AddListener(std::shared_ptr<Entity> listener)
{
    ListenerList& list = mListeners[typeid(E)];
    if (!listener)
        return;
    const std::shared_ptr<Entity> owner = getOwner();
    if (listener == owner)
    {
        // Its own events handed back to itself would be forwarded again without end.
        detail::LogWarning("EventForwarderCmp::AddListener", "Entity \"", owner->getName(),
                           "\" cannot listen to its own event forwarder; the listener is not added.");
        return;
    }
    for (const std::weak_ptr<Entity>& entry : list)
    {
        if (entry.lock() == listener)
            return;
    }

    // One handler per type: take it out and append it again, after the entity's other handlers of E.
    if (owner)
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.unregister_handler(this, &EventForwarderCmp::Forward<E>);
        handler.register_handler(this, &EventForwarderCmp::Forward<E>);
    }
    list.push_back(listener);
}

template <typename E> void EventForwarderCmp::Forward(const E& event)
{
    auto found = mListeners.find(typeid(E));
    if (found == mListeners.end())
        return;
    // An event that comes back here while it is being forwarded went round a loop of forwarders (a
    // listener whose own forwarder lists this entity): forwarding it again would never end.
    const std::type_index type = typeid(E);
    if (std::find(mForwarding.begin(), mForwarding.end(), type) != mForwarding.end())
    {
        if (!mbLoopReported)
        {
            const std::shared_ptr<Entity> owner = getOwner();
            detail::LogWarning("EventForwarderCmp::Forward", "An event came back to the forwarder of \"",
                               owner ? owner->getName().c_str() : "", "\" through its listeners (a loop of ",
                               "forwarders); it is not forwarded again.");
            mbLoopReported = true;
        }
        return;
    }
    mForwarding.push_back(type);
    struct Done
    {
        std::vector<std::type_index>& forwarding;
        ~Done() { forwarding.pop_back(); }
    } done{mForwarding};
    // A listener's handler may add listeners meanwhile: walk a copy.
    const ListenerList listeners = found->second;
    for (const std::weak_ptr<Entity>& entry : listeners)
    {
        if (std::shared_ptr<Entity> listener = entry.lock())
            listener->HandleEvent(event);
    }
}

const EventForwarderCmp::ListenerList* EventForwarderCmp::Find(std::type_index type) const
{
    auto found = mListeners.find(type);
    return found != mListeners.end() ? &found->second : nullptr;
}

template void EventForwarderCmp::AddListener<CollisionStartedEvent>(std::shared_ptr<Entity>);
template void EventForwarderCmp::AddListener<CollisionPersistedEvent>(std::shared_ptr<Entity>);
template void EventForwarderCmp::AddListener<CollisionEndedEvent>(std::shared_ptr<Entity>);
