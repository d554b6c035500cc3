#pragma once
// OnceWarnings: the missing parts of a feedback component's data (a light, a particle system, a child, a
// sound alias) that it has already reported, so that a part missing every frame is warned about once per
// component and not once a frame. Each part is named by a key of the caller's choosing (the alias, the
// child's name...). Copies carry the reported keys along. Main thread only.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Console.h"

class SoundEmitterCmp;

class OnceWarnings
{
public:
    // Logs "WARNING <place>: <pieces>" the first time `key` is reported; later reports do nothing.
    template <typename... Pieces>
    void Warn(const std::string& key, const char* place, const Pieces&... pieces)
    {
        if (std::find(mReported.begin(), mReported.end(), key) != mReported.end())
            return;
        mReported.push_back(key);
        detail::LogWarning(place, pieces...);
    }

    bool Reported(const std::string& key) const
    {
        return std::find(mReported.begin(), mReported.end(), key) != mReported.end();
    }

private:
    std::vector<std::string> mReported;
};

namespace FeedbackSounds
{
// Whether the emitter holds the alias; without it, one warning (through `warnings`) naming the alias and
// the owner, so that a caller that would play it every frame does not make the emitter warn every frame.
bool HasAlias(const SoundEmitterCmp& emitter, const std::string& alias, OnceWarnings& warnings,
              const char* place, const std::string& owner);
} // namespace FeedbackSounds
