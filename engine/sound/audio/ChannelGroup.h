#pragma once

#include <string>

#include "sound/audio/ChannelControl.h"

namespace Audio
{

// ChannelGroup: a named mix bus. Its volume and pause apply to every channel routed through it; the
// master group (System::getMasterChannelGroup) carries every other group and every channel without
// a group. Owned by the System; release routes its channels to the master group and frees it (the master
// group cannot be released). Main thread only.
class ChannelGroup : public ChannelControl
{
public:
    ChannelGroup(System& system, std::string name)
        : ChannelControl(system, CHANNELCONTROL_CHANNELGROUP), mName(std::move(name))
    {
    }

    Result release();
    // Stops every channel routed through the group.
    Result stop() override;
    Result getName(char* name, int length) const;
    Result getNumChannels(int* count) const;
    const std::string& getNameString() const { return mName; }

private:
    friend class System;
    bool isAlive() const override { return true; }

    std::string mName;
};

} // namespace Audio
