#pragma once
// The handlers one listener holds, per event type.

#include "core/Event.h"
#include "core/EventHandlerFunction.h"
#include "core/Memory.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Messaging
{

class EventDispatcher;

namespace detail
{

class EventSystem;

// The handler functions of one event type on one EventHandler, with the bookkeeping that keeps a
// delivery valid while its functions are added or removed. Functions removed during a delivery leave a
// null hole that the outermost delivery closes when it ends, so the walk never skips or repeats one.
struct HandlerSlot
{
    std::vector<HandlerFunctionPtr, Memory::SizeAllocator<HandlerFunctionPtr>> functions;
    unsigned delivering = 0; // deliveries over `functions` in progress (nested ones included)
    bool hasHoles = false;
};

} // namespace detail

// The event handler of one listener: its handler functions per event type (each type's functions in
// registration order), the event types it registered with the global dispatcher (with a count that never
// goes down), and the listening flag that silences both ways of delivery.
//
// Owned by the event system (one per Messaging::Listener, made on the listener's first
// get_event_handler and destroyed with the listener); components register their member functions on
// their owner entity's handler, usually in InternalInit:
//
//     auto& handler = getOwner()->getEventHandler();
//     handler.register_handler(this, &DoorCmp::OnButton);                // delivery to this entity only
//     handler.register_global_handler(this, &DoorCmp::OnCheckpointLoad); // also global delivery
//
// Registration, removal and delivery are safe from inside a handler function of the same handler:
// functions added during a delivery are not called by it, removed ones are never called again, and a
// listener destroyed during a delivery to it gets no further calls. Main thread only.
class EventHandler
{
public:
    EventHandler() = default;
    // Unregisters from the dispatcher and destroys the handler functions.
    ~EventHandler();

    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Binds a member function of T (taking a constant or mutable E reference) on `object` to events of
    // exactly type E. `object` may be of a class derived from T (a handler bound to a base's virtual).
    template <typename T, typename E, typename R, typename U>
    void register_handler(U* object, R (T::*function)(const E&))
    {
        register_member<T, E, R>(static_cast<T*>(object), function);
    }
    template <typename T, typename E, typename R, typename U>
    void register_handler(U* object, R (T::*function)(E&))
    {
        register_member<T, E, R>(static_cast<T*>(object), function);
    }

    // register_handler, then the registration of E with the global dispatcher.
    template <typename T, typename E, typename R, typename U>
    void register_global_handler(U* object, R (T::*function)(const E&))
    {
        register_handler(object, function);
        register_global_event_to_event_dispatcher(typeid(E));
    }
    template <typename T, typename E, typename R, typename U>
    void register_global_handler(U* object, R (T::*function)(E&))
    {
        register_handler(object, function);
        register_global_event_to_event_dispatcher(typeid(E));
    }

    // Removes the first function bound to the same member function and object; nothing when none is.
    template <typename T, typename E, typename R, typename U>
    void unregister_handler(U* object, R (T::*function)(const E&))
    {
        unregister_event(typeid(E), MemberFunctionHandler<T, E, R>(static_cast<T*>(object), function));
    }
    template <typename T, typename E, typename R, typename U>
    void unregister_handler(U* object, R (T::*function)(E&))
    {
        unregister_event(typeid(E), MemberFunctionHandler<T, E, R>(static_cast<T*>(object), function));
    }

    template <typename E> void register_global_event_to_event_dispatcher()
    {
        register_global_event_to_event_dispatcher(typeid(E));
    }

    // Appends a function to the type's functions; duplicates are not checked.
    void register_event(std::type_index type, HandlerFunctionPtr function);
    // Removes the first function of the type that `function` equals; nothing when there is none. The
    // global registration of the type stays.
    void unregister_event(std::type_index type, const HandlerFunction& function);
    // The global registration of the type, then register_event.
    void register_global_event(std::type_index type, HandlerFunctionPtr function);
    // Enters this handler once in the dispatcher's list of the type; later calls only count. While the
    // type is being delivered the handler joins from the type's next delivery.
    void register_global_event_to_event_dispatcher(std::type_index type);
    // Does nothing: a handler leaves the dispatcher only when it is destroyed.
    void unregister_global_event_from_event_dispatcher(std::type_index type);

    // When listening: calls every function of the event's exact type in registration order. Functions
    // may write into a mutable event (reply events); a constant event reaches only the functions that
    // take a constant one (see HandlerFunction::call).
    void handle_event(Event& event);
    void handle_event(Event&& event) { handle_event(static_cast<Event&>(event)); }
    void handle_event(const Event& event);
    // The same without the listening test.
    void handle_event(std::type_index type, Event& event);
    void handle_event(std::type_index type, const Event& event);

    // A change counts as a change of the global lists (EventDispatcher::touch): their flat calls carry
    // each handler's flag.
    void set_listening(bool listening);
    bool is_listening() const { return mbListening; }

    // Per type: four blanks, the type's name, ": " and a new line; per function eight
    // blanks, its describe and a new line; one more new line after each type.
    void dump_handlers(std::ostream& os) const;

    // Functions filed under the type (diagnostics and tests).
    std::size_t get_handler_count(std::type_index type) const;
    // How often the type was registered with the dispatcher (0 when never).
    unsigned get_global_registration_count(std::type_index type) const;

private:
    friend class EventDispatcher;
    friend class detail::EventSystem;

    struct GlobalRegistration
    {
        std::type_index type;
        unsigned count;
    };

    using HandlerMap =
        std::unordered_map<std::type_index, detail::HandlerSlot, std::hash<std::type_index>,
                           std::equal_to<std::type_index>,
                           Memory::SizeAllocator<std::pair<const std::type_index, detail::HandlerSlot>>>;

    template <typename T, typename E, typename R, typename F> void register_member(T* object, F function)
    {
        name_event_type(E::scType, typeid(E));
        register_event(typeid(E), wkz::MakeUnique<MemberFunctionHandler<T, E, R>>(object, function));
    }

    // Files the event's record for diagnostics when it is E's own (not inherited from a base event).
    static void name_event_type(const RTTI& record, const std::type_info& type);

    // Removes this handler from the dispatcher's list of every type it registered.
    void unregister_all_global_events();

    // Calls the slot's functions present when the delivery starts, in order, skipping removed ones and
    // stopping when the listener dies meanwhile. `writable` is the event itself when it may be written
    // into, null when it is constant.
    void deliver(detail::HandlerSlot& slot, const Event& event, Event* writable);

    HandlerMap mHandlers;
    std::vector<GlobalRegistration, Memory::SizeAllocator<GlobalRegistration>> mGlobalRegistrations;
    bool mbListening = true;
    unsigned mDelivering = 0; // deliveries into this handler in progress
    bool mbOrphaned = false;  // its listener died during a delivery; freed when the delivery unwinds
};

} // namespace Messaging
