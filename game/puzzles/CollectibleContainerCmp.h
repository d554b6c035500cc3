#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class Entity;
class CheckpointLoadEvent;
class CheckpointTakenEvent;

// CollectibleContainerCmp: the collectibles a character holds, on its entity tagged "Player" (the
// protagonist's "body"). CollectibleCmp adds to `count`; the moon floodgate and the final door spend with
// TakeCollectibles. LogicInit makes the fireflies ("Velumar_Fireflyes.arche") that follow the entity each
// frame. Every checkpoint records {"coll_num": count} under "collectibles_taken"; a load sets the count back.
// Main thread only.
class CollectibleContainerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CollectibleContainerCmp() : GameLogicCmp(Gameplay) {}
    CollectibleContainerCmp(const CollectibleContainerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CollectibleContainerCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    // Adds one and announces the new count (a pick-up).
    void AddCollectible();
    // Spends n when the count allows it (announcing the count before); otherwise nothing.
    void TakeCollectibles(int n);

    std::shared_ptr<Entity> getFireflies() const { return mFireflies.lock(); }

    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    int count = 0;

private:
    std::weak_ptr<Entity> mFireflies;
};
