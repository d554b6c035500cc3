#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"

class Voice;

// VoiceGroup: a named set of voices sharing one volume; the user's volume settings reach the sound
// through groups ("level" follows master x music, every other group master x effects). Holds its voices
// strongly, each voice refers to it weakly. Owned by the sound system. Main thread only.
class VoiceGroup : public IBase, public std::enable_shared_from_this<VoiceGroup>
{
public:
    RTTI_DECLARE_TYPE;

    explicit VoiceGroup(const std::string& name) : mName(name) {}
    VoiceGroup(const VoiceGroup& other)
        : IBase(other), std::enable_shared_from_this<VoiceGroup>(), mVoices(other.mVoices),
          mName(other.mName), mVolume(other.mVolume)
    {
    }
    VoiceGroup& operator=(const VoiceGroup& other)
    {
        mVoices = other.mVoices;
        mName = other.mName;
        mVolume = other.mVolume;
        return *this;
    }

    // The back end holds the group.
    virtual bool isValid() const = 0;
    virtual void applyVolume(float volume) = 0;
    // Routes the voice's back-end instance through the group / back to the main output.
    virtual void AttachVoice(std::shared_ptr<Voice> voice) = 0;
    virtual void DetachVoice(std::shared_ptr<Voice> voice) = 0;

    // Nothing for a member; a voice of another group leaves that group first.
    void AddVoice(std::shared_ptr<Voice> voice);
    void RemoveVoice(std::shared_ptr<Voice> voice);
    void RemoveAllVoices();
    bool hasVoice(const std::shared_ptr<Voice>& voice) const;

    // Clamps to [0, 1], stores, then applyVolume.
    void setVolume(float volume);
    float getVolume() const { return mVolume; }
    float& getVolume() { return mVolume; }
    const std::string& getName() const { return mName; }
    unsigned getVoiceNum() const { return static_cast<unsigned>(mVoices.size()); }

protected:
    std::vector<std::shared_ptr<Voice>> mVoices;
    std::string mName;
    float mVolume = 1.0f;
};
