/*
 * Checks that a sound emitter carries an alias, warning through the caller's OnceWarnings when it
 * does not.
 */
#include "feedback/OnceWarnings.h"

#include "sound/SoundEmitterCmp.h"

namespace FeedbackSounds
{
bool HasAlias(const SoundEmitterCmp& emitter, const std::string& alias, OnceWarnings& warnings,
              const char* place, const std::string& owner)
{
    if (emitter.getSounds().count(alias) != 0)
        return true;
    // The alias is part of the key, so each missing alias warns once on its own.
    warnings.Warn("alias " + alias, place, "the SoundEmitterCmp of \"", owner, "\" has no sound \"", alias,
                  "\"; it stays silent.");
    return false;
}
} // namespace FeedbackSounds
