/*
 * Keeps the registered reactive components and updates each active one once per frame.
 * Registrations and removals made while the walk runs wait in two pending lists. Those lists are
 * applied after the walk, additions before removals.
 */
#include "app/ReactiveSystem.h"

#include <algorithm>

#include "core/Console.h"
#include "app/ReactiveCmp.h"

RTTI_DEFINE_SINGLETON_TYPE(ReactiveSystem, "class ISingleton<class ReactiveSystem>");
RTTI_DEFINE_TYPE(ReactiveSystem, "class ReactiveSystem", ISingleton<ReactiveSystem>);

ReactiveSystem::ReactiveSystem() = default;

ReactiveSystem::~ReactiveSystem() = default;

void ReactiveSystem::Register(const std::shared_ptr<ReactiveCmp>& reactive)
{
    (mbUpdating ? mToAdd : mReactives).push_back(reactive);
}

void ReactiveSystem::Unregister(const std::shared_ptr<ReactiveCmp>& reactive)
{
    if (!mbUpdating)
    {
        RemoveFromReactives(reactive);
        return;
    }
    // A component added and removed within the same walk simply cancels out.
    auto pending = std::find(mToAdd.begin(), mToAdd.end(), reactive);
    if (pending != mToAdd.end())
        mToAdd.erase(pending);
    else
        mToRemove.push_back(reactive);
}

void ReactiveSystem::RemoveFromReactives(const std::shared_ptr<ReactiveCmp>& reactive)
{
    auto found = std::find(mReactives.begin(), mReactives.end(), reactive);
    if (found == mReactives.end())
    {
        // Removing an unknown component only logs a warning.
        detail::LogWarning("ReactiveSystem::RemoveFromReactives",
                           "Trying to unregister a component that was not registered.");
        return;
    }
    mReactives.erase(found);
}

void ReactiveSystem::Update()
{
    // While inactive, no component is updated and the pending lists are left untouched.
    if (!mbActive)
        return;
    {
        // Cleared however the walk ends: a handler that throws must not leave every later registration
        // waiting for an update that never finishes.
        struct UpdatingFlag
        {
            bool& flag;
            ~UpdatingFlag() { flag = false; }
        } updating{mbUpdating};
        mbUpdating = true;
        // The list does not change during the walk: registrations wait in the pending lists.
        for (const std::shared_ptr<ReactiveCmp>& reactive : mReactives)
            if (reactive->isActive())
                reactive->Update();
    }

    // Additions come first, so a removal queued for a component registered before this walk still
    // finds it in the list.
    for (const std::shared_ptr<ReactiveCmp>& reactive : mToAdd)
        mReactives.push_back(reactive);
    for (const std::shared_ptr<ReactiveCmp>& reactive : mToRemove)
        RemoveFromReactives(reactive);
    mToAdd.clear();
    mToRemove.clear();
}
