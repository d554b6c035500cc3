/*
 * Fills the emitter's alias table from its document and plays an alias's sound through the sound
 * system into the named voice group. Each alias's most recent voice is kept only as a weak
 * reference. Play hands that previous voice to the sound system and stores what comes back, so
 * later pause, loop and volume calls and the per-frame position update reach the newest voice.
 * Expired voices are skipped throughout, so a finished sound needs no cleanup.
 */
#include "sound/SoundEmitterCmp.h"

#include "core/Console.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(SoundEmitterCmp, "class SoundEmitterCmp", SoundCmp);
CREATOR_REGISTER(SoundEmitterCmp);

const char* const SoundEmitterCmp::scComponentTypeName = "SoundEmitterCmp";

void SoundEmitterCmp::Load(const Json::Value& value)
{
    // The base fields load even when the value is not an object.
    Component::Load(value);
    if (!value.isObject())
        return;
    const Json::Value& sounds = value["sounds"];
    if (sounds.isObject())
    {
        for (const std::string& alias : sounds.getMemberNames())
        {
            const Json::Value& name = sounds[alias];
            if (!name.isString())
            {
                detail::LogWarning("SoundEmitterCmp::Load", "\"sounds\" member \"", alias,
                                   "\" is not a sound name (string); skipped");
                continue;
            }
            AddSound(alias, name.asString());
        }
    }
    else if (sounds.isArray())
    {
        // An array names its aliases by index; e.g. ["a", 5, "b"] gives "0" and "2", because a
        // skipped element still uses up its index.
        for (Json::ArrayIndex i = 0; i < sounds.size(); ++i)
        {
            if (!sounds[i].isString())
            {
                detail::LogWarning("SoundEmitterCmp::Load", "\"sounds\" element ", i,
                                   " is not a sound name (string); skipped");
                continue;
            }
            AddSound(std::to_string(i), sounds[i].asString());
        }
    }
    else if (!sounds.isNull())
        detail::LogWarning("SoundEmitterCmp::Load", "\"sounds\" is not an object; skipped");

    const Json::Value& group = value["group"];
    if (group.isString())
        mGroupName = group.asString();
    else if (!group.isNull())
        detail::LogWarning("SoundEmitterCmp::Load", "\"group\" is not a string; skipped");
}

void SoundEmitterCmp::AddSound(const std::string& alias, const std::string& name)
{
    // The first entry for an alias wins; later ones only log a warning.
    if (mSounds.count(alias) != 0)
    {
        detail::LogWarning("SoundEmitterCmp::AddSound",
                           "Duplicated sounds in the load info of the component.");
        return;
    }
    SoundEntry entry;
    // Without a resource manager the entry has no sound, and Play on that alias returns empty
    // without a warning.
    if (ISingleton<ResourceManager>::hasInstance())
        entry.sound = ISingleton<ResourceManager>::getInstance().get<SoundAPIs::Audio::AudioSound>(name);
    mSounds.emplace(alias, entry);
}

void SoundEmitterCmp::LogicInit()
{
    // The named group is created at logic start, before any play of this component.
    if (ISingleton<SoundSystem>::hasInstance())
        ISingleton<SoundSystem>::getInstance().CreateVoiceGroup(mGroupName);
}

void SoundEmitterCmp::LogicDestroy()
{
    // lock skips voices that have already ended, so only live voices are stopped.
    for (auto& entry : mSounds)
        if (std::shared_ptr<Voice> voice = entry.second.lastVoice.lock())
            voice->Stop();
}

void SoundEmitterCmp::Update()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Only the translation is used; the entity's orientation does not affect its voices.
    const glm::vec3 position = owner->getWorldTransform().getTranlation();
    for (auto& entry : mSounds)
        if (std::shared_ptr<Voice> voice = entry.second.lastVoice.lock())
            voice->set3DPosition(position.x, position.y, position.z);
}

std::shared_ptr<Voice> SoundEmitterCmp::Play(const std::string& alias, bool paused)
{
    auto found = mSounds.find(alias);
    if (found == mSounds.end())
    {
        detail::LogWarning("SoundEmitterCmp::Play", "Sound with name '", alias, "' was not loaded");
        return nullptr;
    }
    const std::shared_ptr<TResource<SoundAPIs::Audio::AudioSound>> resource =
        found->second.sound.getUnderlyingResource();
    if (!resource || !ISingleton<SoundSystem>::hasInstance())
        return nullptr;
    const std::shared_ptr<Sound> sound = resource->get();
    // The previous voice goes in, empty if it has ended; whatever Play leaves in `voice` is stored
    // and returned.
    std::shared_ptr<Voice> voice = found->second.lastVoice.lock();
    ISingleton<SoundSystem>::getInstance().Play(sound, voice, mGroupName, paused);
    // The play may have run callbacks that changed the table; look the alias up again.
    found = mSounds.find(alias);
    if (found != mSounds.end())
        found->second.lastVoice = voice;
    return voice;
}

std::shared_ptr<Voice> SoundEmitterCmp::getVoiceWithName(const std::string& alias)
{
    auto found = mSounds.find(alias);
    if (found == mSounds.end())
    {
        detail::LogWarning("SoundEmitterCmp::getVoiceWithName", "Sound with name '", alias,
                           "' was not loaded");
        return nullptr;
    }
    // Returns empty without a warning when the alias is known but its last voice has ended.
    return found->second.lastVoice.lock();
}

void SoundEmitterCmp::setPause(const std::string& alias, bool paused)
{
    // The per-alias setters act only on the latest live voice, and do nothing when the alias is
    // unknown or that voice has ended.
    if (std::shared_ptr<Voice> voice = getVoiceWithName(alias))
        voice->setPause(paused);
}

void SoundEmitterCmp::setLoop(const std::string& alias, bool loop)
{
    if (std::shared_ptr<Voice> voice = getVoiceWithName(alias))
        voice->setLoopCount(loop ? -1 : -2);
}

void SoundEmitterCmp::setVolume(const std::string& alias, float volume)
{
    if (std::shared_ptr<Voice> voice = getVoiceWithName(alias))
        voice->setVolume(volume);
}

std::shared_ptr<VoiceGroup> SoundEmitterCmp::getVoiceGroup()
{
    // Empty when there is no sound system, so setVoiceGroupVolume then does nothing.
    if (!ISingleton<SoundSystem>::hasInstance())
        return nullptr;
    return ISingleton<SoundSystem>::getInstance().getVoiceGroup(mGroupName);
}

void SoundEmitterCmp::setVoiceGroupVolume(float volume)
{
    if (std::shared_ptr<VoiceGroup> group = getVoiceGroup())
        group->setVolume(volume);
}
