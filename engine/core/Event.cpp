/*
 * Defines the root event's type record and out-of-line virtual destructor.
 */
#include "core/Event.h"

RTTI_DEFINE_ROOT_TYPE(Messaging::Event, "struct Messaging::Event");

namespace Messaging
{

Event::~Event() = default;

} // namespace Messaging
