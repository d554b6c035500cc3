#include "core/EventHandlerFunction.h"

namespace Messaging
{

HandlerFunction::~HandlerFunction() = default;

} // namespace Messaging
