#pragma once
// The game's level-flow events: scene changes, level completion, checkpoint restarts and reverts, and the
// request to fade a sound out.
//
// All but FadeOutEvent are sent at once with Messaging::trigger_event and delivered by exact class: a
// handler of ChangeLevelEvent does not receive LevelCompletedEvent. The front end's scene transition and
// data manager act on them.

#include <string>

#include "core/Event.h"

// Asks for a change to another scene. The name is the scene's resource name; ".scene" is appended when
// the given name does not contain ".scene" anywhere (case-sensitive).
class ChangeLevelEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit ChangeLevelEvent(const std::string& sceneName);

    const std::string& getSceneName() const { return mSceneName; }

private:
    std::string mSceneName;
};

// The current level is finished; the game goes on with the named scene (same naming rule) and the
// checkpoint stack is emptied.
class LevelCompletedEvent : public ChangeLevelEvent
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit LevelCompletedEvent(const std::string& sceneName) : ChangeLevelEvent(sceneName) {}
};

// Restart the current scene from the newest checkpoint (the checkpoint stack is left as it is).
class RestartLastCheckpointEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// Drop the newest checkpoint and restart the current scene from the one before it.
class RevertLastCheckpointEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;
};

// Asks the one entity it is delivered to (Entity::HandleEvent) to fade its sound out to silence over
// `duration` seconds; a negative duration keeps the receiver's previous fade time. The level music and
// the water's sea sound answer it.
class FadeOutEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit FadeOutEvent(float duration_) : duration(duration_) {}
    float duration;
};
