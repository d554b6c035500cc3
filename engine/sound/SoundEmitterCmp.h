#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "sound/AudioSound.h"
#include "sound/SoundCmp.h"
#include "world/ResourceWrapper.h"

class Voice;
class VoiceGroup;

// SoundEmitterCmp: gives its entity a table of sounds by alias and plays them in its voice group ("Master"
// unless the document names another). A second play of an alias first stops the alias's previous voice
// (its end callback runs). Every frame, from SoundSystem::Update, the live voices of the table move to
// the entity's world position. LogicInit creates the group; LogicDestroy stops the live voices. The table
// keeps only weak references to voices.
//
// Document: "sounds" {alias: sound resource name} and "group" (string). A member of the wrong JSON type
// is skipped with a warning naming the key. Saves nothing. Main thread only.
class SoundEmitterCmp : public SoundCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    struct SoundEntry
    {
        ResourceWrapper<SoundAPIs::Audio::AudioSound> sound;
        std::weak_ptr<Voice> lastVoice;
    };
    using SoundTable = std::unordered_map<std::string, SoundEntry>;

    SoundEmitterCmp() = default;
    SoundEmitterCmp(const SoundEmitterCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }
    void LogicInit() override;
    void LogicDestroy() override;
    void Update() override;

    // Plays the alias's sound (see the class comment); empty when the alias is unknown (warned), its
    // resource does not exist (silent) or the sound system started nothing.
    std::shared_ptr<Voice> Play(const std::string& alias, bool paused = false);
    void setPause(const std::string& alias, bool paused);
    // true: loops without end (-1); false: no loop (-2).
    void setLoop(const std::string& alias, bool loop);
    void setVolume(const std::string& alias, float volume);
    // The group (created with the configured volume when it does not exist yet).
    std::shared_ptr<VoiceGroup> getVoiceGroup();
    void setVoiceGroupVolume(float volume);

    const std::string& getGroupName() const { return mGroupName; }
    const SoundTable& getSounds() const { return mSounds; }

private:
    std::shared_ptr<Voice> getVoiceWithName(const std::string& alias);
    void AddSound(const std::string& alias, const std::string& name);

    SoundTable mSounds;
    std::string mGroupName = "Master";
};
