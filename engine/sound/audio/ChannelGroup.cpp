/*
 * Forwards a group's release, stop and channel count to its System, which owns the channel list.
 * It also copies the group name into a caller's buffer.
 */
#include "sound/audio/ChannelGroup.h"

#include <algorithm>
#include <cstring>

#include "sound/audio/System.h"

namespace Audio
{

Result ChannelGroup::release()
{
    return mpSystem->ReleaseGroup(this);
}

Result ChannelGroup::stop()
{
    mpSystem->StopGroup(this);
    return OK;
}

Result ChannelGroup::getName(char* name, int length) const
{
    if (!name || length <= 0)
        return ERR_INVALID_PARAM;
    // Truncates to fit with room for the terminator: length 4 with the name "master" yields "mas".
    const std::size_t n = std::min(mName.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(name, mName.data(), n);
    name[n] = '\0';
    return OK;
}

Result ChannelGroup::getNumChannels(int* count) const
{
    if (!count)
        return ERR_INVALID_PARAM;
    *count = mpSystem->CountChannels(this);
    return OK;
}

} // namespace Audio
