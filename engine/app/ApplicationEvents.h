#pragma once
// Events of the application's life: both are dispatched at once, once per application.

#include "core/Event.h"

// Every engine system exists, the data folder is scanned and the first scene is chosen.
class ApplicationInitializedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ApplicationInitializedEvent() = default;
    ApplicationInitializedEvent(const ApplicationInitializedEvent&) = default;
};

// The application is being destroyed; no engine system has been shut down yet.
class ApplicationShutdownEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    ApplicationShutdownEvent() = default;
    ApplicationShutdownEvent(const ApplicationShutdownEvent&) = default;
};
