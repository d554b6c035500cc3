#pragma once

#include <memory>
#include <string>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/SoundLogicCmp.h"

class Voice;

// WailerCmp: a throw-away sound source. Game code instantiates "wailer.arche" where a sound belongs and calls
// Cry with an alias of the wailer's SoundEmitterCmp; the sound plays once and the wailer entity destroys
// itself in the first update after the voice has ended. A wailer that never cried, or whose cry gave no
// voice (a bad alias, no emitter), goes at its first update, so nothing is left behind. Sound bucket (7),
// which keeps running while the game is paused. Main thread only.
class WailerCmp : public SoundLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    WailerCmp() = default;
    WailerCmp(const WailerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "WailerCmp"; }

    void Update(float dt) override;

    // Plays the alias once on the owner's emitter and keeps the voice; without an emitter it warns.
    void Cry(const std::string& alias);

    std::shared_ptr<Voice> getVoice() const { return mVoice.lock(); }

private:
    std::weak_ptr<Voice> mVoice;
};
