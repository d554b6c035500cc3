#include "framework/EventForwarderCmp.h"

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
    for (const std::weak_ptr<Entity>& entry : list)
    {
        if (entry.lock() == listener)
            return;
    }

    // One handler per type: take it out and append it again, after the entity's other handlers of E.
    if (std::shared_ptr<Entity> owner = getOwner())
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
