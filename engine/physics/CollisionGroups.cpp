/*
 * Maps collision group indices and behaviour enums to their names and back, using two fixed name
 * tables searched in order. Names compare exactly. A behaviour that cannot be resolved and a group
 * index out of range log a warning and return a sentinel, while an unknown group name only returns
 * -1.
 */
#include "physics/CollisionGroups.h"

#include "core/Console.h"

namespace Collisions
{
namespace
{
// The number of real groups; the name table holds one entry more, so index cGroupCount has a name
// but is not a valid group.
constexpr int cGroupCount = 23;

const char* const scGroupNames[cGroupCount + 1] = {"Default",
                                                   "Player",
                                                   "Enemies",
                                                   "Spear_Enemy",
                                                   "Hole",
                                                   "Minion",
                                                   "Block",
                                                   "Heavy_Block",
                                                   "Camera",
                                                   "Editor",
                                                   "Door",
                                                   "Rails",
                                                   "Moving_Platforms",
                                                   "Moving_Walls",
                                                   "Checkpoint",
                                                   "Water_Surface",
                                                   "Water_Inside",
                                                   "Moving_Wall_Killers",
                                                   "Block_Blocker",
                                                   "Block_GroundChecker",
                                                   "CameraSafe",
                                                   "MenuButton",
                                                   "Puzzle_Block",
                                                   "MAX_TYPES"};

// Ordered to match the enum values R, SR and SD, which index it directly.
const char* const scBehaviorNames[3] = {"R", "SR", "SD"};
} // namespace

const char* getCollGroupAsCStr(int const& index)
{
    // Index 23 passes this check and yields "MAX_TYPES"; 24 and negative indices are rejected.
    if (index < 0 || index > cGroupCount)
    {
        detail::LogWarning("Collisions::getCollGroupAsCStr",
                           "Trying to get a collision group name with an invalid index: #", index);
        return "INVALID_COLLISION_GROUP";
    }
    return scGroupNames[index];
}

int getCollGroupAsInt(std::string const& name)
{
    // The search includes "MAX_TYPES", so that name returns 23; callers filter it out with
    // isCollGroupValid.
    for (int i = 0; i <= cGroupCount; ++i)
        if (name == scGroupNames[i])
            return i;
    return -1;
}

int getCollGroupNum()
{
    return cGroupCount;
}

bool isCollGroupValid(int index)
{
    // The upper bound is exclusive, unlike getCollGroupAsCStr: 23 has a name but is not a group.
    return index >= 0 && index < cGroupCount;
}

const char* getCollBehaviorAsCStr(CollBehavior behavior)
{
    // INVALID_BEHAVIOR (3) lies outside R to SD, so it is logged here as well.
    if (behavior < R || behavior > SD)
    {
        detail::LogWarning("Collisions::getCollBehaviorAsCStr",
                           "Trying to get a CollBehavior name with an invalid enum: #",
                           static_cast<int>(behavior));
        return "INVALID_COLISION_BEHAVIOR";
    }
    return scBehaviorNames[behavior];
}

CollBehavior getCollBehavior(std::string const& name)
{
    // A search over the three names; for example "SR" matches at i = 1 and returns SR.
    for (int i = R; i <= SD; ++i)
        if (name == scBehaviorNames[i])
            return static_cast<CollBehavior>(i);
    detail::LogWarning("Collisions::getCollBehavior",
                       "Trying to get a CollBehavior enum with an invalid name: '", name, "'");
    return INVALID_BEHAVIOR;
}

} // namespace Collisions
