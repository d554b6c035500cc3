#include "sound/Voice.h"

RTTI_DEFINE_TYPE(Voice, "class Voice", IBase);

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
        if (mEndCallback)
            mEndCallback();
    }
    mEndCallback = nullptr;
}
