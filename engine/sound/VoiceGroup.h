#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"

class Voice;

// VoiceGroup: a named set of voices sharing one volume; the user's volume settings reach the sound
// through groups ("level" follows the music setting, every other group the effects setting). Owned by
// the sound system. Main thread only.
class VoiceGroup : public IBase, public std::enable_shared_from_this<VoiceGroup>
{
public:
    RTTI_DECLARE_TYPE;

    explicit VoiceGroup(const std::string& name) : mName(name) {}

    // The back end holds the group.
    virtual bool isValid() const = 0;
    virtual void applyVolume(float volume) = 0;

    // Clamps to [0, 1], stores, then applyVolume.
    void setVolume(float volume);
    float getVolume() const { return mVolume; }
    const std::string& getName() const { return mName; }
    unsigned getVoiceNum() const { return static_cast<unsigned>(mVoices.size()); }

protected:
    std::vector<std::shared_ptr<Voice>> mVoices;
    std::string mName;
    float mVolume = 1.0f;
};
