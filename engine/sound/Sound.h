#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"

// Voice effects: 0 to 32 select one effect of the back end; 33 is no effect.
enum SoundEffectType : std::uint8_t
{
    SOUND_EFFECT_NONE = 33
};

namespace SoundModes
{
constexpr unsigned _2D = 0x01;
constexpr unsigned _3D = 0x02;
constexpr unsigned LOOP = 0x04;
constexpr unsigned UNIQUE = 0x10;
constexpr unsigned _3DCUSTOMROLLOUT = 0x22;
} // namespace SoundModes

namespace detail
{

// The settings a sound and its voices share: mode flags, loop count (-2 no loop, -1 endless, 0 or more
// the back end's count) and volume in [0, 1]. Subclasses pass changes on to the back end.
class SoundProperties
{
public:
    explicit SoundProperties(const unsigned int& modes)
        : mModes(modes), mLoopCount((modes & SoundModes::LOOP) != 0 ? -1 : -2)
    {
    }
    SoundProperties(const SoundProperties&) = default;
    SoundProperties& operator=(const SoundProperties&) = default;
    virtual ~SoundProperties() = default;

    virtual void setModes(const unsigned int& modes) { mModes = modes; }
    virtual void addModes(const unsigned int& modes) { mModes |= modes; }
    virtual void removeModes(const unsigned int& modes) { mModes &= ~modes; }
    // A changed count sets (or, for -2, clears) the loop bit.
    virtual void setLoopCount(int count);
    virtual bool isLooping() const { return (mModes & SoundModes::LOOP) != 0; }
    virtual float getVolume() const { return mVolume; }
    // Clamps to [0, 1], stores, then applyVolume.
    virtual void setVolume(float volume);
    virtual void applyVolume(float volume) = 0;

    unsigned int getModes() const { return mModes; }
    int getLoopCount() const { return mLoopCount; }

protected:
    unsigned int mModes;
    int mLoopCount;
    float mVolume = 1.0f;
};

} // namespace detail

// Sound: a loaded audio file, shared by every play of it; made by the sound importer through the back
// end. Starts with the given modes (0x22 by default), loop count from the loop bit, volume 1.
class Sound : public IBase, public detail::SoundProperties
{
public:
    RTTI_DECLARE_TYPE;

    explicit Sound(const unsigned int& modes = 0x22) : detail::SoundProperties(modes) {}

    // The back end holds the decoded sound.
    virtual bool isLoaded() const = 0;
    // The distance attenuation curve as (distance, volume) points.
    virtual void setRolloffCurve(const std::vector<std::pair<float, float>>& points) = 0;
};
