#pragma once
// Test helpers: the live voice an entity's sound emitter last started under an alias (empty when the
// entity, its emitter, the alias or a live voice is missing), and whether that voice still plays.

#include <memory>
#include <string>

#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

inline std::shared_ptr<Voice> LastVoice(const std::shared_ptr<Entity>& entity, const std::string& alias)
{
    std::shared_ptr<SoundEmitterCmp> emitter = entity ? entity->getComponent<SoundEmitterCmp>() : nullptr;
    if (!emitter)
        return nullptr;
    auto found = emitter->getSounds().find(alias);
    return found != emitter->getSounds().end() ? found->second.lastVoice.lock() : nullptr;
}

inline bool IsVoicePlaying(const std::shared_ptr<Entity>& entity, const std::string& alias)
{
    std::shared_ptr<Voice> voice = LastVoice(entity, alias);
    return voice && voice->isPlaying();
}
