#pragma once
// The audio library's shared vocabulary: result codes, mode bits, vectors, the channel-ended callback
// form, speaker modes, effect numbers and the reverb property record.
//
// The library (namespace Audio, this folder) decodes files through libsndfile, mixes on the calling
// thread inside System::update and feeds SDL2's audio queue; see System.h.

#include <cstdint>

namespace Audio
{

enum Result : int
{
    OK = 0,
    ERR_INVALID_PARAM,
    ERR_INVALID_HANDLE,
    ERR_UNINITIALIZED,
    ERR_INITIALIZED,
    ERR_FILE_NOTFOUND,
    ERR_FORMAT,
    ERR_CHANNEL_ALLOC,
    ERR_UNSUPPORTED,
    ERR_NOTREADY,
    ERR_INTERNAL
};

// A short English text for a result ("OK", "invalid handle", ...).
const char* ResultText(Result result);

// Mode bits of sounds and channels.
using Mode = std::uint32_t;
constexpr Mode MODE_DEFAULT = 0x0;
constexpr Mode MODE_LOOP_OFF = 0x1;
constexpr Mode MODE_LOOP_NORMAL = 0x2;
constexpr Mode MODE_2D = 0x8;
constexpr Mode MODE_3D = 0x10;
constexpr Mode MODE_UNIQUE = 0x20000;
constexpr Mode MODE_3D_CUSTOMROLLOFF = 0x4000000;

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum SpeakerMode : int
{
    SPEAKERMODE_DEFAULT = 0,
    SPEAKERMODE_RAW = 1,
    SPEAKERMODE_MONO = 2,
    SPEAKERMODE_STEREO = 3
};

enum ChannelControlType : int
{
    CHANNELCONTROL_CHANNEL = 0,
    CHANNELCONTROL_CHANNELGROUP = 1
};

enum ChannelControlCallbackType : int
{
    CHANNELCONTROL_CALLBACK_END = 0
};

class ChannelControl;

// Called from inside System::update, on the thread that calls update, once for every channel that ended
// (played out or stopped) since the previous update. It may stop, re-route or start channels.
using ChannelControlCallback = Result (*)(ChannelControl* control, ChannelControlType controlType,
                                          ChannelControlCallbackType callbackType, void* data1, void* data2);

// Effect numbers 0 to 32 are accepted by System::createDSPByType; 5 is a high-pass filter, every other
// number passes audio through unchanged.
constexpr int DSP_TYPE_COUNT = 33;
constexpr int DSP_TYPE_HIGHPASS = 5;

// addDSP positions: 0 is the head of a channel's chain; a negative index (or one past the end) appends.
constexpr int CHANNELCONTROL_DSP_HEAD = 0;
constexpr int CHANNELCONTROL_DSP_TAIL = -4;

// The reverb zone's properties, in this order. Kept as values: the mixer does not add reverb.
struct ReverbProperties
{
    float DecayTime = 1500.0f;
    float EarlyDelay = 7.0f;
    float LateDelay = 11.0f;
    float HFReference = 5000.0f;
    float HFDecayRatio = 50.0f;
    float Diffusion = 100.0f;
    float Density = 100.0f;
    float LowShelfFrequency = 250.0f;
    float LowShelfGain = 0.0f;
    float HighCut = 20000.0f;
    float EarlyLateMix = 50.0f;
    float WetLevel = -6.0f;
};

} // namespace Audio
