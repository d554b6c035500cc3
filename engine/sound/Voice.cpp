#include "sound/Voice.h"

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
    if (ISingleton<SoundSystem>::hasInstance())
        if (std::shared_ptr<Voice> self = weak_from_this().lock())
            ISingleton<SoundSystem>::getInstance().AddEffectToVoice(self, effect);
    mEffect = effect;
}
