#pragma once

#include <functional>
#include <memory>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "sound/Sound.h"

class VoiceGroup;

// Voice: one playing instance of a sound, made by the back end when the sound system plays; shared
// between the sound system (until it releases the finished voice) and whoever received it. A voice is
// finished once the back end no longer has its instance. Main thread only.
class Voice : public IBase, public detail::SoundProperties, public std::enable_shared_from_this<Voice>
{
public:
    RTTI_DECLARE_TYPE;

    Voice(const unsigned int& modes, bool paused) : detail::SoundProperties(modes), mbPaused(paused) {}

    // The back end still has a playing instance for this voice.
    virtual bool isValid() const = 0;
    virtual bool isPaused() const { return mbPaused; }
    virtual bool isFinished() const { return !isValid(); }
    virtual void applyPause(bool paused) = 0;
    // Stops the back-end instance and forgets it.
    virtual void StopPlayback() = 0;

    // Stops a voice still held by the back end and runs its end callback once; clears the callback.
    void Stop();
    void Play() { setPause(false); }
    void Pause() { setPause(true); }
    void setPause(bool paused);
    bool isPlaying() const { return !isPaused() && !isFinished(); }
    void setCallBack(std::function<void()> callback) { mEndCallback = std::move(callback); }
    std::shared_ptr<VoiceGroup> getVoiceGroup() const { return mGroup.lock(); }
    SoundEffectType getEffect() const { return mEffect; }

protected:
    bool mbPaused;
    float mPan = 0.0f;
    float mPosition[3] = {0.0f, 0.0f, 0.0f};
    std::function<void()> mEndCallback;
    std::weak_ptr<VoiceGroup> mGroup;
    SoundEffectType mEffect = SOUND_EFFECT_NONE;
};
