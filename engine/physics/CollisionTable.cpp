/*
 * Stores and loads the symmetric per-pair behaviour table of the collision groups. Load walks a
 * two-level JSON object. It resolves each member name to a group and each string value to a
 * behaviour, then writes every accepted entry through setBehavior. Save writes the upper triangle
 * back in the same shape.
 */
#include "physics/CollisionTable.h"

#include "core/Console.h"

namespace Collisions
{
namespace
{
constexpr const char* cLoadPlace = "CollisionTable::Load";

// The group index of a member name of a table document; logs and gives -1 for a name that is not
// one of the 23 groups.
int DocumentGroup(const char* name)
{
    // "MAX_TYPES" resolves to 23 here and is reported as unknown, like any name missing from the
    // group table.
    const int group = getCollGroupAsInt(name);
    if (!isCollGroupValid(group))
        detail::LogWarning(cLoadPlace, "Unknown collision group '", name, "', skipped.");
    return group;
}

// True when value can hold table entries: an object. Null contributes nothing silently; anything else
// is logged.
bool HoldsEntries(const Json::Value& value, const char* what)
{
    if (value.isObject())
        return true;
    if (!value.isNull())
        detail::LogWarning(cLoadPlace, what, " is not an object, skipped.");
    return false;
}
} // namespace

CollisionTable::CollisionTable()
{
    // Every pair starts as "R", so groups that no document mentions are fully resolved against
    // each other.
    mCells.fill(R);
}

void CollisionTable::Load(const Json::Value& document)
{
    if (!HoldsEntries(document, "The collision table document"))
        return;
    for (auto outer = document.begin(); outer != document.end(); ++outer)
    {
        const std::string outerName = outer.name();
        const int i = DocumentGroup(outerName.c_str());
        // A bad inner value skips only that group's row; the other rows still load.
        if (!isCollGroupValid(i) || !HoldsEntries(*outer, ("The entry of '" + outerName + "'").c_str()))
            continue;
        for (auto inner = outer->begin(); inner != outer->end(); ++inner)
        {
            const std::string innerName = inner.name();
            const int j = DocumentGroup(innerName.c_str());
            if (!isCollGroupValid(j))
                continue;
            if (!inner->isString())
            {
                detail::LogWarning(cLoadPlace, "The behavior of '", outerName, "' with '", innerName,
                                   "' is not a string, skipped.");
                continue;
            }
            // An unrecognised string still writes INVALID_BEHAVIOR, replacing any earlier value of
            // the pair.
            setBehavior(i, j, getCollBehavior(inner->asString()));
        }
    }
}

Json::Value CollisionTable::Save()
{
    Json::Value result(Json::objectValue);
    for (int i = 0; i < GROUP_COUNT; ++i)
    {
        Json::Value& row = result[getCollGroupAsCStr(i)];
        // Starting j at i stores each unordered pair once: 23 rows shrinking from 23 entries to 1,
        // 276 entries in all.
        for (int j = i; j < GROUP_COUNT; ++j)
            row[getCollGroupAsCStr(j)] = getCollBehaviorAsCStr(mCells[j * GROUP_COUNT + i]);
    }
    return result;
}

bool CollisionTable::setBehavior(int groupA, int groupB, CollBehavior behavior)
{
    if (!isCollGroupValid(groupA) || !isCollGroupValid(groupB))
    {
        detail::LogWarning("CollisionTable::setBehavior", "Invalid collision group pair (", groupA, ", ",
                           groupB, "), nothing changed.");
        return false;
    }
    // Both cells are written so reads need no ordering of the pair; for groups 1 and 4 these are
    // cells 27 and 93.
    mCells[groupA * GROUP_COUNT + groupB] = behavior;
    mCells[groupB * GROUP_COUNT + groupA] = behavior;
    return true;
}

} // namespace Collisions
