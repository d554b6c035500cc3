/*
 * Keeps the list of registered animation components and drives them. Initialize adds the .anim
 * importer to the ResourceManager, components add and remove themselves, and Update ticks the
 * active ones.
 */
#include "anim/AnimationSystem.h"

#include "anim/AnimationCmp.h"
#include "anim/AnimationImporter.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_SINGLETON_TYPE(AnimationSystem, "class ISingleton<class AnimationSystem>");
RTTI_DEFINE_TYPE(AnimationSystem, "class AnimationSystem", ISingleton<AnimationSystem>);

AnimationSystem::AnimationSystem() = default;

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Initialize()
{
    // Without a ResourceManager instance, no importer is added.
    if (ISingleton<ResourceManager>::hasInstance())
        ISingleton<ResourceManager>::getInstance().AddImporter(".anim",
                                                               Memory::MakeShared<Anim::AnimationImporter>());
}

void AnimationSystem::Register(const std::shared_ptr<AnimationCmp>& component)
{
    mComponents.push_back(component);
}

void AnimationSystem::Unregister(const std::shared_ptr<AnimationCmp>& component)
{
    for (std::size_t i = mComponents.size(); i-- > 0;)
        if (mComponents[i] == component)
        {
            // Swapping with the last entry makes removal constant-time but changes the order of
            // the remaining components.
            std::swap(mComponents[i], mComponents.back());
            mComponents.pop_back();
            return;
        }
}

void AnimationSystem::Update(float dt)
{
    if (!mbActive)
        return;
    // Index walk: an update's handlers may register components (appended) while it runs.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
    {
        // A copy, not a reference: a registration during the update may reallocate the vector, and
        // the copy keeps the component alive through its call.
        const std::shared_ptr<AnimationCmp> component = mComponents[i];
        if (component->isActive())
            component->Update(dt);
    }
}
