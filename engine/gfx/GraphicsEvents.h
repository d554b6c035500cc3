#pragma once
// Events of the graphics system's frame, sent at once (not queued) by Graphics::RenderScene: before the
// layers are drawn, after the last layer and before the window's buffers are swapped (the finished frame
// is still in the back buffer: tests read pixels there), and after the swap. They carry no data.

#include "core/Event.h"

class PreRenderEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    ~PreRenderEvent() override;
};

class PreSwapBuffersEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    ~PreSwapBuffersEvent() override;
};

class PostRenderEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
    ~PostRenderEvent() override;
};
