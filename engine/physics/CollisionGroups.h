#pragma once

#include <cstdint>
#include <string>

namespace Collisions
{

// The collision groups and their behaviours.
//
// Every collider belongs to one of 23 groups, numbered 0 ("Default") to 22 ("Puzzle_Block"); the name
// table has a 24th entry, "MAX_TYPES" (23), which is the count and not a group. Names are data keys of
// colliders and collision-table documents and compare exactly, case included.
//
// A behaviour says what happens to a touching pair of colliders of two groups: "R" tested, reported and
// resolved; "SR" tested and reported only; "SD" never tested. INVALID_BEHAVIOR (3) stands for a name that
// could not be read; the contact code treats it like "R".

enum CollBehavior : std::int32_t
{
    R = 0,
    SR = 1,
    SD = 2,
    INVALID_BEHAVIOR = 3
};

// The name at index 0 to 23. Any other index logs a warning and gives "INVALID_COLLISION_GROUP".
const char* getCollGroupAsCStr(int const& index);
// The index of the name among the 24 names ("MAX_TYPES" gives 23), or -1.
int getCollGroupAsInt(std::string const& name);
// 23, the number of groups.
int getCollGroupNum();
// True for the indices of real groups, 0 to 22: the only ones that may index a collision table.
bool isCollGroupValid(int index);

// "R", "SR" or "SD"; any other value logs a warning and gives "INVALID_COLISION_BEHAVIOR".
const char* getCollBehaviorAsCStr(CollBehavior behavior);
// The behaviour of "R", "SR" or "SD"; any other name logs a warning and gives INVALID_BEHAVIOR.
CollBehavior getCollBehavior(std::string const& name);

} // namespace Collisions
