#include "enemies/EnemyCmp.h"

#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(EnemyCmp, GameLogicCmp);
GAME_CREATOR(EnemyCmp);

void EnemyCmp::InternalInit()
{
    RegisterCheckpointHooks();
}

void EnemyCmp::RegisterCheckpointHooks()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &EnemyCmp::CallCheckpointLoad);
    handler.register_global_handler(this, &EnemyCmp::CallCheckpointTaken);
}

std::shared_ptr<Voice> EnemyCmp::PlaySound(const char* alias) const
{
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    return emitter ? emitter->Play(alias, false) : nullptr;
}

void EnemyCmp::OnDie()
{
    if (std::shared_ptr<Voice> aura = mAuraVoice.lock())
        aura->Stop();
    PlaySound("death");
}

void EnemyCmp::PlayAuraSound()
{
    std::shared_ptr<Voice> aura = mAuraVoice.lock();
    if (aura && aura->isPlaying())
        return;
    if (std::shared_ptr<Voice> voice = PlaySound("aura"))
        mAuraVoice = voice;
}

void EnemyCmp::PlayTargetedSound()
{
    if (std::shared_ptr<Voice> voice = PlaySound("player_targeted"))
        mTargetedVoice = voice;
}

void EnemyCmp::PlayStunnedSound()
{
    PlaySound("stunned");
    std::shared_ptr<Voice> targeted = mTargetedVoice.lock();
    if (targeted && targeted->isPlaying())
        targeted->Stop();
}

void EnemyCmp::PlayAttackSound()
{
    PlaySound("attack");
}
