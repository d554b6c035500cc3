#pragma once

#include <array>

#include <json/value.h>

#include "core/IBase.h"
#include "physics/CollisionGroups.h"

namespace Collisions
{

// CollisionTable: the behaviour of every pair of the 23 collision groups, kept symmetric (every write
// sets (a, b) and (b, a)). Held by the collision-checking algorithm, which reads it for every candidate
// pair; the collision system fills it from each scene's table document and may change single pairs.
// Created all "R" and never reset: a document overwrites only the pairs it names, so pairs a later scene
// leaves out keep what an earlier scene set. Main thread.
//
// Document form: {"Player": {"Hole": "SR", "Camera": "SD"}, "Block": {"Block": "R"}}, group names as
// member names on both levels, behaviour names as values; a pair may stand under either group. Entries
// are applied in the JSON object's member order, outer members first, so a pair named twice takes the
// value applied last. Bad entries (a name that is not one of the 23 groups, "MAX_TYPES" included, a value
// that is not an object or a behaviour that is not a string) are logged and skipped; an unknown
// behaviour name is stored as INVALID_BEHAVIOR.
class CollisionTable : public IPersistable
{
public:
    static constexpr int GROUP_COUNT = 23;

    CollisionTable();

    void Load(const Json::Value& document) override;
    // Every pair once, under the group with the smaller index (the diagonal included).
    Json::Value Save() override;

    // The behaviour of a pair; "R" for indices outside 0 to 22.
    CollBehavior getBehavior(int groupA, int groupB) const
    {
        if (!isCollGroupValid(groupA) || !isCollGroupValid(groupB))
            return R;
        return mCells[groupA * GROUP_COUNT + groupB];
    }
    // Sets (a, b) and (b, a); false (and a warning) for indices outside 0 to 22, which change nothing.
    bool setBehavior(int groupA, int groupB, CollBehavior behavior);

private:
    std::array<CollBehavior, GROUP_COUNT * GROUP_COUNT> mCells;
};

} // namespace Collisions
