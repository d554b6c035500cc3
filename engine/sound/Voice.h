#pragma once

#include <functional>
#include <memory>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "sound/Sound.h"

class VoiceGroup;

// Voice: one playing instance of a sound, made by the back end when the sound system plays (always
// paused at first); shared between the sound system (until it releases the finished voice), its group,
// the back end's voice list and whoever received it. States: playing, paused, finished (isValid false,
// reached by Stop or by the back end's end-of-sound notification, which calls Stop); a finished voice
// does not play again and its operations only record values. Positioning makes its modes 3D, panning
// makes them 2D. Main thread only.
class Voice : public IBase, public detail::SoundProperties, public std::enable_shared_from_this<Voice>
{
public:
    RTTI_DECLARE_TYPE;

    Voice(const unsigned int& modes, bool paused) : detail::SoundProperties(modes), mbPaused(paused) {}

    // The back end still has a playing instance for this voice.
    virtual bool isValid() const = 0;
    virtual bool isPaused() const { return mbPaused; }
    // Moves the back-end instance to (x, y, z); may derive a velocity from the old position.
    virtual void apply3DPosition(float oldX, float oldY, float oldZ, float x, float y, float z) = 0;
    virtual bool isFinished() const { return !isValid(); }
    virtual void applyPause(bool paused) = 0;
    virtual void applyPan(float pan) = 0;
    // Stops the back-end instance and forgets it; isValid is false afterwards.
    virtual void StopPlayback() = 0;

    void Play();
    void Pause();
    void setPause(bool paused);
    bool isPlaying() const { return !isPaused() && !isFinished(); }
    // A playing voice: stops it, runs the end callback once and leaves its group. The callback is
    // cleared in every case.
    void Stop();
    void setCallBack(std::function<void()> callback) { mEndCallback = std::move(callback); }

    // Clamps to [-1, 1] and makes the modes 2D.
    void setPan(float pan);
    float getPan() const { return mPan; }
    // Makes the modes 3D.
    void set3DPosition(float x, float y, float z);
    void Move(float dx, float dy, float dz);
    void MoveX(float dx) { Move(dx, 0.0f, 0.0f); }
    void MoveY(float dy) { Move(0.0f, dy, 0.0f); }
    void MoveZ(float dz) { Move(0.0f, 0.0f, dz); }
    void get3DPos(float& x, float& y, float& z) const;
    float getPosX() const { return mPosition[0]; }
    float getPosY() const { return mPosition[1]; }
    float getPosZ() const { return mPosition[2]; }

    // The group, empty when there is none or it is gone.
    std::shared_ptr<VoiceGroup> getVoiceGroup() const { return mGroup.lock(); }
    // Asks the sound system's back end to apply the effect (33: none), then records it. A number above 33
    // is refused with a warning: nothing is applied or recorded.
    void setEffect(SoundEffectType effect);
    SoundEffectType getEffect() const { return mEffect; }

protected:
    friend class VoiceGroup;

    bool mbPaused;
    float mPan = 0.0f;
    float mPosition[3] = {0.0f, 0.0f, 0.0f};
    std::function<void()> mEndCallback;
    std::weak_ptr<VoiceGroup> mGroup;
    SoundEffectType mEffect = SOUND_EFFECT_NONE;
};
