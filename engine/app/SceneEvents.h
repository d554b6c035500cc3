#pragma once
// Events that report a scene run. The application dispatches each of them at once (no queue) at the
// start of a scene run, when a restart is requested, and when the scene changes or the game quits.

#include <string>

#include "core/Event.h"
#include "world/ResourceWrapper.h"

class Scene;

// The current scene has been loaded (if needed) and initialised; its first frame follows.
class SceneInitializedEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    SceneInitializedEvent() = default;
    explicit SceneInitializedEvent(const ResourceWrapper<Scene>& scene) : mScene(scene) {}
    SceneInitializedEvent(const SceneInitializedEvent&) = default;

    // True when the handle's scene exists and its name is exactly `name`.
    bool isScene(const std::string& name) const;
    const ResourceWrapper<Scene>& getScene() const { return mScene; }

private:
    ResourceWrapper<Scene> mScene;
};

// The frame that just ended asked for a restart of the current scene.
class SceneRestartEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    SceneRestartEvent() = default;
    explicit SceneRestartEvent(const ResourceWrapper<Scene>& scene) : mScene(scene) {}
    SceneRestartEvent(const SceneRestartEvent&) = default;

    bool isScene(const std::string& name) const;
    const ResourceWrapper<Scene>& getScene() const { return mScene; }

private:
    ResourceWrapper<Scene> mScene;
};

// The current scene ends and the next one (empty when the game quits) takes over.
class SceneChangeEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    SceneChangeEvent() = default;
    SceneChangeEvent(const ResourceWrapper<Scene>& current, const ResourceWrapper<Scene>& next)
        : mCurrScene(current), mNextScene(next)
    {
    }
    SceneChangeEvent(const SceneChangeEvent&) = default;

    // False when the handle is empty.
    bool isCurrScene(const std::string& name) const;
    bool isNextScene(const std::string& name) const;
    // The current scene's name, or "NULL_SCENE" when the handle is empty.
    std::string getCurrSceneName() const;

    const ResourceWrapper<Scene>& getCurrScene() const { return mCurrScene; }
    const ResourceWrapper<Scene>& getNextScene() const { return mNextScene; }

private:
    ResourceWrapper<Scene> mCurrScene;
    ResourceWrapper<Scene> mNextScene;
};
