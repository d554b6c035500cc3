/*
 * Logs a missing-part warning only the first time each part name is reported, remembering the
 * names in mWarned.
 */
#include "hazards/MissingParts.h"

#include <algorithm>

#include "core/Console.h"
#include "world/Entity.h"

void MissingParts::Warn(const char* place, const Entity* owner, const char* part, const char* consequence)
{
    if (FirstTime(part))
        detail::LogWarning(place, "\"", owner ? owner->getName().c_str() : "", "\" has no ", part, "; ",
                           consequence);
}

bool MissingParts::FirstTime(const char* part)
{
    // Names are compared by content, so equal texts behind different pointers count as one part.
    if (std::find(mWarned.begin(), mWarned.end(), part) != mWarned.end())
        return false;
    mWarned.emplace_back(part);
    return true;
}
