#include "sound/Voice.h"

#include "core/Console.h"

#include "sound/SoundSystem.h"
#include "sound/VoiceGroup.h"

RTTI_DEFINE_TYPE(Voice, "class Voice", IBase);

void Voice::Play()
{
    setPause(false);
}

void Voice::Pause()
{
    setPause(true);
}

void Voice::setPause(bool paused)
{
    if (isPaused() == paused)
        return;
    mbPaused = paused;
    applyPause(paused);
}

void Voice::Stop()
{
    if (isValid())
    {
        StopPlayback();
        // The callback may drop the last outside reference; keep this voice alive to the end.
        std::shared_ptr<Voice> self = weak_from_this().lock();
        std::function<void()> callback = std::move(mEndCallback);
        mEndCallback = nullptr;
        if (callback)
            callback();
        if (std::shared_ptr<VoiceGroup> group = getVoiceGroup())
            if (self)
                group->RemoveVoice(self);
    }
    mEndCallback = nullptr;
}

void Voice::setPan(float pan)
{
    if (pan > 1.0f)
        pan = 1.0f;
    if (pan < -1.0f)
        pan = -1.0f;
    if ((getModes() & SoundModes::_2D) == 0)
        addModes(SoundModes::_2D);
    if ((getModes() & SoundModes::_3D) != 0)
        removeModes(SoundModes::_3D);
    mPan = pan;
    applyPan(pan);
}

void Voice::set3DPosition(float x, float y, float z)
{
    if ((getModes() & SoundModes::_3D) == 0)
        addModes(SoundModes::_3D);
    if ((getModes() & SoundModes::_2D) != 0)
        removeModes(SoundModes::_2D);
    apply3DPosition(mPosition[0], mPosition[1], mPosition[2], x, y, z);
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
}

void Voice::Move(float dx, float dy, float dz)
{
    set3DPosition(mPosition[0] + dx, mPosition[1] + dy, mPosition[2] + dz);
}

void Voice::get3DPos(float& x, float& y, float& z) const
{
    x = mPosition[0];
    y = mPosition[1];
    z = mPosition[2];
}

void Voice::setEffect(SoundEffectType effect)
{
    // The back end has effect slots 0 to 32 and takes nothing else: a number it refuses must never be
    // recorded, or the next change (or the end of the sound) would give back a slot that does not exist.
    if (effect > SOUND_EFFECT_NONE)
    {
        detail::LogWarning("Voice::setEffect", "Effect ", unsigned(effect), " is not an effect (0 to ",
                           unsigned(SOUND_EFFECT_NONE) - 1, ", or ", unsigned(SOUND_EFFECT_NONE),
                           " for none); the voice keeps effect ", unsigned(mEffect), ".");
        return;
    }
    if (ISingleton<SoundSystem>::hasInstance())
        if (std::shared_ptr<Voice> self = weak_from_this().lock())
            ISingleton<SoundSystem>::getInstance().AddEffectToVoice(self, effect);
    mEffect = effect;
}
