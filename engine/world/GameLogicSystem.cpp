/*
 * Keeps the registered game-logic components in nine ordered buckets, one per logic type, and runs
 * each frame in three steps. First the pending additions enter their buckets, then every
 * switched-on bucket is updated in ascending order, and finally the pending removals leave. While
 * mbUpdating is set, which UpdatingScope handles, Register and Unregister go to the pending lists,
 * so a bucket never changes while it is being looped over. Bucket 6 stays switched off and is
 * reached only through UpdateAllOf.
 */
#include "world/GameLogicSystem.h"

#include <algorithm>

#include "core/Console.h"

RTTI_DEFINE_SINGLETON_TYPE(GameLogicSystem, "class ISingleton<class GameLogicSystem>");
RTTI_DEFINE_TYPE(GameLogicSystem, "class GameLogicSystem", ISingleton<GameLogicSystem>);

namespace
{

// The switch functions skip this bucket, so setAllActive(true) leaves it off and setActive(true,
// ManualOnly) has no effect.
constexpr int MANUAL_BUCKET = GameLogicCmp::ManualOnly;

bool ValidType(int type)
{
    return type >= 0 && type < GameLogicCmp::LOGIC_TYPE_COUNT;
}

// Removes the first occurrence of cmp, keeping the order of the rest; false when it is not there.
bool EraseFirst(GameLogicSystem::CmpList& list, const GameLogicSystem::CmpPtr& cmp)
{
    auto it = std::find(list.begin(), list.end(), cmp);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Sets the flag for the lifetime of the object and puts the previous value back, so an UpdateAllOf
// called from inside an Update does not end the outer update's protection.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool& flag) : mFlag(flag), mPrevious(flag) { mFlag = true; }
    ~UpdatingScope() { mFlag = mPrevious; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& mFlag;
    bool mPrevious;
};

} // namespace

int GameLogicSystem::BucketOf(const GameLogicCmp& cmp, const char* place)
{
    const int type = static_cast<int>(cmp.getLogicType());
    if (ValidType(type))
        return type;
    // Returning -1 makes the caller drop the component; the warning names both the component and
    // the calling function.
    detail::LogWarning(place, "Component \"", cmp.getName(), "\" has the logic type ", type,
                       ", which is not 0 to 8; it is ignored.");
    return -1;
}

void GameLogicSystem::Initialize()
{
    setAllActive(true);
}

void GameLogicSystem::Shutdown() {}

void GameLogicSystem::Register(const CmpPtr& cmp)
{
    if (!cmp)
    {
        detail::LogWarning("GameLogicSystem::Register", "Trying to register a null component.");
        return;
    }
    const int type = BucketOf(*cmp, "GameLogicSystem::Register");
    if (type < 0)
        return;
    // This is checked after validation, so an invalid type never reaches the pending list, which
    // AddNecesaryCmps indexes without a range check.
    if (mbUpdating)
        mPendingAdditions.push_back(cmp);
    else
        mBuckets[type].push_back(cmp);
}

void GameLogicSystem::Unregister(const CmpPtr& cmp)
{
    if (!cmp)
        return;
    if (mbUpdating)
    {
        mPendingRemovals.push_back(cmp);
        return;
    }
    // A component registered and unregistered in the same update sits in both pending lists.
    // RemoveNecesaryCmps then finds it here, so it never enters a bucket.
    if (EraseFirst(mPendingAdditions, cmp))
        return;
    // The bucket comes from the component's own type; an invalid type searches nothing.
    const int type = static_cast<int>(cmp->getLogicType());
    if (ValidType(type))
        mBuckets[type].EraseFirst(cmp);
}

void GameLogicSystem::AddNecesaryCmps()
{
    // Taken out first: nothing registers during this loop, but the list must be empty afterwards anyway.
    CmpList pending;
    pending.swap(mPendingAdditions);
    for (const CmpPtr& cmp : pending)
        mBuckets[cmp->getLogicType()].push_back(cmp);
}

void GameLogicSystem::UpdateBucket(int type, float dt)
{
    const CmpList& bucket = mBuckets[type].items();
    // Nothing enters or leaves a bucket while updating is set, so indices stay valid.
    const std::size_t end = bucket.size();
    for (std::size_t i = 0; i < end; ++i)
    {
        GameLogicCmp& cmp = *bucket[i];
        // An inactive component keeps its place in the bucket and is only skipped this frame.
        if (cmp.isActive())
            cmp.Update(dt);
    }
}

void GameLogicSystem::UpdateAllCmps(float dt)
{
    // The scope restores the previous value on return. A nested UpdateAllOf therefore leaves the
    // flag true, and registrations made inside it still wait in the pending list.
    UpdatingScope scope(mbUpdating);
    for (int type = 0; type < GameLogicCmp::LOGIC_TYPE_COUNT; ++type)
        if (mbBucketActive[type])
            UpdateBucket(type, dt);
}

void GameLogicSystem::RemoveNecesaryCmps()
{
    CmpList pending;
    pending.swap(mPendingRemovals);
    // This runs after the update scope has closed, so each Unregister takes the direct path
    // instead of queueing again.
    for (const CmpPtr& cmp : pending)
        Unregister(cmp);
}

void GameLogicSystem::Update(float dt)
{
    // Additions come first so that last frame's registrations are updated now. Removals come last
    // so that a component unregistered mid-update finishes this frame.
    AddNecesaryCmps();
    UpdateAllCmps(dt);
    RemoveNecesaryCmps();
}

void GameLogicSystem::UpdateAllOf(GameLogicCmp::LogicType type, float dt)
{
    if (!ValidType(type))
    {
        detail::LogWarning("GameLogicSystem::UpdateAllOf", "No bucket for the logic type ",
                           static_cast<int>(type), ".");
        return;
    }
    // This sets the flag itself, so when it is called outside a frame, changes made by the updated
    // components wait for the next Update.
    UpdatingScope scope(mbUpdating);
    UpdateBucket(type, dt);
}

void GameLogicSystem::setActive(bool on, GameLogicCmp::LogicType type)
{
    // An invalid type is ignored silently here, whereas UpdateAllOf logs it.
    if (!ValidType(type) || type == MANUAL_BUCKET)
        return;
    mbBucketActive[type] = on;
}

void GameLogicSystem::setAllActive(bool on)
{
    mbBucketActive.fill(on);
    mbBucketActive[MANUAL_BUCKET] = false;
}

void GameLogicSystem::setActiveAllBut(bool value, GameLogicCmp::LogicType type)
{
    setAllActive(value);
    // Example: setActiveAllBut(false, PauseMenu) turns every bucket off and then bucket 0 on.
    setActive(!value, type);
}

bool GameLogicSystem::isActive(GameLogicCmp::LogicType type) const
{
    return ValidType(type) && mbBucketActive[type];
}

const GameLogicSystem::CmpList& GameLogicSystem::getComponents(GameLogicCmp::LogicType type) const
{
    static const CmpList sEmpty;
    // The static empty list lets an invalid type still get a reference back.
    return ValidType(type) ? mBuckets[type].items() : sEmpty;
}
