/*
 * Registers the run-time type names of the three frame events under Messaging::Event and gives
 * each its out-of-line destructor.
 */
#include "gfx/GraphicsEvents.h"

RTTI_DEFINE_TYPE(PreRenderEvent, "class PreRenderEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PreSwapBuffersEvent, "class PreSwapBuffersEvent", Messaging::Event);
RTTI_DEFINE_TYPE(PostRenderEvent, "class PostRenderEvent", Messaging::Event);

PreRenderEvent::~PreRenderEvent() = default;
PreSwapBuffersEvent::~PreSwapBuffersEvent() = default;
PostRenderEvent::~PostRenderEvent() = default;
