#pragma once
// The owner of every listener's event handler.

#include "core/EventHandler.h"
#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Messaging
{

class Listener;

namespace detail
{

// Keeps one EventHandler per Messaging::Listener, keyed by the listener's address: made on the
// listener's first get_event_handler, destroyed by the listener's destructor. A handler whose listener
// dies while an event is being delivered to it is kept aside until that delivery unwinds, so the
// delivery never touches freed memory. Created at module priority 2, shut down before the dispatcher;
// every listener must be destroyed before it shuts down. Main thread only.
class EventSystem : public ISingleton<EventSystem>
{
public:
    RTTI_DECLARE_TYPE;

    ~EventSystem() override;

    // The listener's handler, created (empty, listening) on first use.
    EventHandler& get_event_handler(const Listener* listener);
    // The listener's handler, or null when it never asked for one.
    EventHandler* find_event_handler(const Listener* listener) const;
    // Destroys the listener's handler (its global registrations end, its functions are destroyed).
    void remove_event_handler(const Listener* listener);

    std::size_t get_handler_count() const { return mHandlers.size(); }

private:
    friend class Messaging::EventHandler;

    using HandlerMap =
        std::unordered_map<const Listener*, EventHandler, std::hash<const Listener*>,
                           std::equal_to<const Listener*>,
                           Memory::SizeAllocator<std::pair<const Listener* const, EventHandler>>>;

    // Frees a handler kept aside, once the delivery into it has ended.
    void release_orphan(const EventHandler* handler);

    HandlerMap mHandlers;
    std::vector<HandlerMap::node_type, Memory::SizeAllocator<HandlerMap::node_type>> mOrphans;
};

} // namespace detail
} // namespace Messaging
