/*
 * Defines the handler-function base's out-of-line destructor and the warning logged when a
 * function taking a mutable event receives a constant one.
 */
#include "core/EventHandlerFunction.h"

#include "core/Console.h"

namespace Messaging
{

HandlerFunction::~HandlerFunction() = default;

namespace detail
{

void WarnConstantEvent(const char* boundType, const char* eventType)
{
    ::detail::LogWarning(
        "Messaging::HandlerFunction::call", "a handler of ", boundType, " takes ", eventType,
        " events to write into them, but the event sent is constant; the handler is not called.");
}

} // namespace detail

} // namespace Messaging
