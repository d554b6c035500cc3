#pragma once

#include <memory>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"

class AnimationCmp;

// AnimationSystem: registers the ".anim" importer and updates the registered animation components.
// Created by the application after the entity system and before the simulation regions, shut down
// right after them. The frame updates the active components while the system is active (the pause
// menu switches it off). Main thread only.
class AnimationSystem : public ISingleton<AnimationSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using ComponentList =
        std::vector<std::shared_ptr<AnimationCmp>, Memory::SizeAllocator<std::shared_ptr<AnimationCmp>>>;

    AnimationSystem();
    ~AnimationSystem() override;

    // Appends (no duplicate check).
    void Register(const std::shared_ptr<AnimationCmp>& component);
    // Searches from the end for the component, moves the last entry into its place and drops the last;
    // an absent component changes nothing.
    void Unregister(const std::shared_ptr<AnimationCmp>& component);
    // While active: Update(dt) on every registered component whose active flag is set, in list order.
    void Update(float dt);

    bool isActive() const { return mbActive; }
    void setActive(bool active) { mbActive = active; }
    const ComponentList& getComponents() const { return mComponents; }

private:
    void Initialize() override;

    bool mbActive = true;
    ComponentList mComponents;
};
