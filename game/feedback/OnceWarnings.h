#pragma once
// OnceWarnings: the warnings one component has given, so that a fault met every frame (a missing light,
// child or entity) is logged once per component instead of once a frame. A member of the component; a
// copy (an archetype instance) starts with what the original had given. Main thread only.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Console.h"

class OnceWarnings
{
public:
    // Logs "WARNING place: pieces..." the first time `key` is met; nothing afterwards.
    template <typename... Pieces>
    void Warn(const std::string& key, const char* place, const Pieces&... pieces)
    {
        if (std::find(mGiven.begin(), mGiven.end(), key) != mGiven.end())
            return;
        mGiven.push_back(key);
        detail::LogWarning(place, pieces...);
    }

private:
    std::vector<std::string> mGiven;
};
