/*
 * Registers the runtime type of the four window events, each derived directly from
 * Messaging::Event.
 */
#include "platform/WindowEvents.h"

RTTI_DEFINE_TYPE(WindowCloseEvent, "class WindowCloseEvent", Messaging::Event);
RTTI_DEFINE_TYPE(WindowFocusEvent, "class WindowFocusEvent", Messaging::Event);
RTTI_DEFINE_TYPE(WindowResizedEvent, "class WindowResizedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(WindowDropFileEvent, "class WindowDropFileEvent", Messaging::Event);
