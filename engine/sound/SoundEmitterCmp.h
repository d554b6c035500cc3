#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "sound/SoundCmp.h"

class Voice;

// SoundEmitterCmp: gives its entity a table of named sounds and plays them by alias. Game code finds it
// by type and calls Play with an alias of its "sounds" table; the returned voice (possibly empty) can be
// kept to pause, stop or fade it. For now the table keeps the sound resource names and plays nothing:
// Play checks the alias and returns an empty voice. Main thread only.
class SoundEmitterCmp : public SoundCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    SoundEmitterCmp() = default;
    SoundEmitterCmp(const SoundEmitterCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SoundEmitterCmp"; }

    // "sounds": {alias: sound resource name}, "group": voice group name.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }
    void Update() override {}

    // An alias not in the table logs "Sound with name '<alias>' was not loaded" and gives an empty voice.
    std::shared_ptr<Voice> Play(const std::string& alias, bool paused);

    bool hasSound(const std::string& alias) const { return mSounds.count(alias) != 0; }

private:
    std::unordered_map<std::string, std::string> mSounds;
    std::string mGroup = "Master";
};
