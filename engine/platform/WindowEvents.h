#pragma once
// Events of the platform window. The window queues them (Messaging::push_event) while it drains the
// platform's event queue, so they reach their global handlers in the first event flush of the frame.

#include <string>

#include "core/Event.h"

// The window's close button or the system's close shortcut; the application quits on it.
class WindowCloseEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// The window gained (true) or lost (false) the input focus.
class WindowFocusEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit WindowFocusEvent(bool focused) : mbFocused(focused) {}
    bool isFocused() const { return mbFocused; }

private:
    bool mbFocused;
};

// The platform reported a resize. The window sends its stored size as both the size and the previous
// size: its stored size changes only through its own operations.
class WindowResizedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    WindowResizedEvent(unsigned width, unsigned height, unsigned prevWidth, unsigned prevHeight)
        : mWidth(width), mHeight(height), mPrevWidth(prevWidth), mPrevHeight(prevHeight)
    {
    }
    unsigned getWidth() const { return mWidth; }
    unsigned getHeight() const { return mHeight; }
    unsigned getPrevWidth() const { return mPrevWidth; }
    unsigned getPrevHeight() const { return mPrevHeight; }

private:
    unsigned mWidth;
    unsigned mHeight;
    unsigned mPrevWidth;
    unsigned mPrevHeight;
};

// A file dropped on the window. File drops are switched off, so the window never sends it; kept for
// code that handles it.
class WindowDropFileEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit WindowDropFileEvent(const char* filename) : mFilename(filename ? filename : "") {}
    const std::string& getFilename() const { return mFilename; }

private:
    std::string mFilename;
};
