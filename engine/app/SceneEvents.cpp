/*
 * Answers name queries on the scene handles carried by the three scene events, by reading the
 * Scene behind each handle. An empty handle counts as no scene: the name tests return false, and
 * getCurrSceneName returns "NULL_SCENE".
 */
#include "app/SceneEvents.h"

#include "app/Scene.h"

RTTI_DEFINE_TYPE(SceneInitializedEvent, "class SceneInitializedEvent", Messaging::Event);
RTTI_DEFINE_TYPE(SceneRestartEvent, "class SceneRestartEvent", Messaging::Event);
RTTI_DEFINE_TYPE(SceneChangeEvent, "class SceneChangeEvent", Messaging::Event);

namespace
{
// The scene a handle refers to (making a scene resource's content only creates its empty Scene).
const Scene* PeekScene(const ResourceWrapper<Scene>& handle)
{
    return handle.get();
}

bool IsNamed(const ResourceWrapper<Scene>& handle, const std::string& name)
{
    const Scene* scene = PeekScene(handle);
    // An exact, case-sensitive comparison against the name that SceneImporter gave the scene.
    return scene != nullptr && scene->getName() == name;
}
} // namespace

bool SceneInitializedEvent::isScene(const std::string& name) const
{
    return IsNamed(mScene, name);
}

bool SceneRestartEvent::isScene(const std::string& name) const
{
    return IsNamed(mScene, name);
}

bool SceneChangeEvent::isCurrScene(const std::string& name) const
{
    return IsNamed(mCurrScene, name);
}

bool SceneChangeEvent::isNextScene(const std::string& name) const
{
    return IsNamed(mNextScene, name);
}

std::string SceneChangeEvent::getCurrSceneName() const
{
    const Scene* scene = PeekScene(mCurrScene);
    return scene ? scene->getName() : std::string("NULL_SCENE");
}
