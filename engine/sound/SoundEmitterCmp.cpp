#include "sound/SoundEmitterCmp.h"

#include "core/Console.h"
#include "sound/Voice.h"

RTTI_DEFINE_TYPE(SoundEmitterCmp, "class SoundEmitterCmp", SoundCmp);
CREATOR_REGISTER(SoundEmitterCmp);

void SoundEmitterCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& sounds = value["sounds"];
    if (sounds.isObject())
    {
        for (const std::string& alias : sounds.getMemberNames())
        {
            if (mSounds.count(alias) != 0)
            {
                detail::LogWarning("SoundEmitterCmp::AddSound",
                                   "Duplicated sounds in the load info of the component.");
                continue;
            }
            mSounds[alias] = sounds[alias].asString();
        }
    }
    if (!value["group"].isNull())
        mGroup = value["group"].asString();
}

std::shared_ptr<Voice> SoundEmitterCmp::Play(const std::string& alias, bool)
{
    if (mSounds.count(alias) == 0)
    {
        detail::LogWarning("SoundEmitterCmp::Play", "Sound with name '", alias, "' was not loaded");
        return std::shared_ptr<Voice>();
    }
    return std::shared_ptr<Voice>();
}
