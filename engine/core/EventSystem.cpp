#include "core/EventSystem.h"

#include "core/Setup.h"

#include <algorithm>

RTTI_DEFINE_SINGLETON_TYPE(Messaging::detail::EventSystem,
                           "class ISingleton<class Messaging::detail::EventSystem>");
RTTI_DEFINE_TYPE(Messaging::detail::EventSystem, "class Messaging::detail::EventSystem",
                 ISingleton<Messaging::detail::EventSystem>);

namespace Messaging
{
namespace detail
{

namespace
{

const bool sbEventSystemSetupRegistered = ::detail::Setup::AddModuleFunctions(
    [] { EventSystem::InitializeInstance(); }, [] { EventSystem::ShutdownInstance(); },
    ::detail::Setup::EventSystemModule);

} // namespace

EventSystem::~EventSystem()
{
    // Handlers of listeners still alive leave the dispatcher here (it shuts down after this system).
    mOrphans.clear();
    mHandlers.clear();
}

EventHandler& EventSystem::get_event_handler(const Listener* listener)
{
    return mHandlers.try_emplace(listener).first->second;
}

EventHandler* EventSystem::find_event_handler(const Listener* listener) const
{
    auto found = mHandlers.find(listener);
    return found == mHandlers.end() ? nullptr : const_cast<EventHandler*>(&found->second);
}

void EventSystem::remove_event_handler(const Listener* listener)
{
    auto found = mHandlers.find(listener);
    if (found == mHandlers.end())
    {
        return;
    }
    EventHandler& handler = found->second;
    if (handler.mDelivering == 0)
    {
        mHandlers.erase(found);
        return;
    }
    // An event is being delivered to this handler: it leaves the dispatcher now, stops calling its
    // functions, and is freed by the delivery when it unwinds. Extracting keeps it at its address.
    handler.unregister_all_global_events();
    handler.mbOrphaned = true;
    mOrphans.push_back(mHandlers.extract(found));
}

void EventSystem::release_orphan(const EventHandler* handler)
{
    auto found =
        std::find_if(mOrphans.begin(), mOrphans.end(),
                     [handler](const HandlerMap::node_type& node) { return &node.mapped() == handler; });
    if (found != mOrphans.end())
    {
        mOrphans.erase(found);
    }
}

} // namespace detail
} // namespace Messaging
