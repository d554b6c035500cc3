#pragma once

#include <memory>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

class ReactiveCmp;

// ReactiveSystem: updates every registered ReactiveCmp once a frame, after the testing hook and before
// the game-logic update. Components registered or unregistered while it updates (from event handlers)
// take effect at the end of that update. Created by the application after the collision system.
// Main thread only.
class ReactiveSystem : public ISingleton<ReactiveSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using ReactiveList =
        std::vector<std::shared_ptr<ReactiveCmp>, Memory::SizeAllocator<std::shared_ptr<ReactiveCmp>>>;

    ReactiveSystem();
    ~ReactiveSystem() override;

    void Register(const std::shared_ptr<ReactiveCmp>& reactive);
    void Unregister(const std::shared_ptr<ReactiveCmp>& reactive);
    // Updates the active components in list order, then applies the pending additions and removals.
    void Update();

    void setActive(bool active) { mbActive = active; }
    bool isActive() const { return mbActive; }
    const ReactiveList& getReactives() const { return mReactives; }

private:
    // Removes the first entry of the component; an absent one is logged.
    void RemoveFromReactives(const std::shared_ptr<ReactiveCmp>& reactive);

    bool mbActive = true;
    ReactiveList mReactives;
    bool mbUpdating = false;
    ReactiveList mToAdd;
    ReactiveList mToRemove;
};
