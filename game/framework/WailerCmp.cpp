/*
 * Plays a one-shot sound on the owner's emitter, keeps only a weak handle to the voice, and
 * destroys the owning entity once that voice has ended or never existed.
 */
#include "framework/WailerCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(WailerCmp, SoundLogicCmp);
GAME_CREATOR(WailerCmp);

void WailerCmp::Cry(const std::string& alias)
{
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    if (!emitter)
    {
        detail::LogWarning("WailerCmp::Cry", "The object does not have a SoundEmitterCmp.");
        return;
    }
    mVoice = emitter->Play(alias, false);
}

void WailerCmp::Update(float)
{
    // An expired or empty handle counts as ended, so a missing emitter or a bad alias still
    // removes the entity at its next update.
    std::shared_ptr<Voice> voice = mVoice.lock();
    if (voice && !voice->isFinished())
        return;
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->Destroy();
}
