#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/OrderedList.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// GameLogicSystem: holds every registered game-logic component in the bucket of its logic type and updates
// the buckets in ascending order once a frame.
//
// Created by the application after the reactive system and before the physics system; the scene's frame
// runs AddNecesaryCmps, UpdateAllCmps and RemoveNecesaryCmps in that order (Update does the three).
// Components registered while an update runs wait in the pending additions and get their first Update in
// the next frame; components unregistered while an update runs are still updated for the rest of that
// frame and leave right after it. Buckets switch on and off as a whole (how the game pauses); bucket 6
// never switches on. Holds the components strongly until they unregister or the system is destroyed.
// Main thread only: the pending lists, not locks, make registration during the update safe.
class GameLogicSystem : public ISingleton<GameLogicSystem>
{
public:
    RTTI_DECLARE_TYPE;

    using CmpPtr = std::shared_ptr<GameLogicCmp>;
    using CmpList = std::vector<CmpPtr, Memory::SizeAllocator<CmpPtr>>;

    // Appended to the bucket of its logic type, or to the pending additions while updating.
    void Register(const CmpPtr& cmp);
    // While updating: appended to the pending removals. Otherwise taken out of the pending additions, or
    // else out of its bucket (order of the rest kept); a component found in neither is ignored.
    void Unregister(const CmpPtr& cmp);

    // AddNecesaryCmps, UpdateAllCmps, RemoveNecesaryCmps.
    void Update(float dt);
    // Updates the active components of one bucket whether or not the bucket is on.
    void UpdateAllOf(GameLogicCmp::LogicType type, float dt);

    // One bucket's switch; a request for bucket 6 is ignored.
    void setActive(bool on, GameLogicCmp::LogicType type);
    // Every switch to `on`, then bucket 6 off.
    void setAllActive(bool on);
    // Every switch to `value`, bucket 6 off, then `type` (unless 6) to the opposite of `value`.
    void setActiveAllBut(bool value, GameLogicCmp::LogicType type);

    bool isActive(GameLogicCmp::LogicType type) const;
    bool isUpdating() const { return mbUpdating; }
    // The registered components of a bucket in registration order (empty for a type outside 0 to 8).
    const CmpList& getComponents(GameLogicCmp::LogicType type) const;
    const CmpList& getPendingAdditions() const { return mPendingAdditions; }
    const CmpList& getPendingRemovals() const { return mPendingRemovals; }

private:
    friend class Scene;

    void Initialize() override;
    void Shutdown() override;

    void AddNecesaryCmps();
    void UpdateAllCmps(float dt);
    void RemoveNecesaryCmps();

    // Calls Update on each active component of one bucket; the bucket's end is taken when the loop starts.
    void UpdateBucket(int type, float dt);
    // The bucket index of a component, or -1 (logged) when its logic type is not 0 to 8.
    static int BucketOf(const GameLogicCmp& cmp, const char* place);

    bool mbUpdating = false;
    // Unregistering a whole space runs front to back: removals leave holes that the next read squeezes out.
    std::array<OrderedList<CmpList>, GameLogicCmp::LOGIC_TYPE_COUNT> mBuckets;
    std::array<bool, GameLogicCmp::LOGIC_TYPE_COUNT> mbBucketActive{};
    CmpList mPendingAdditions;
    CmpList mPendingRemovals;
};
