#pragma once

#include <memory>
#include <string>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/SoundLogicCmp.h"

class Voice;

// WailerCmp: a throw-away sound source. Game code instantiates "wailer.arche" where a sound belongs and calls
// Cry with an alias of the wailer's SoundEmitterCmp; the sound plays once and the wailer entity destroys
// itself in the first update after the voice has ended (or after a cry that could not play, so a bad alias
// leaves nothing behind). A wailer that was never made to cry stays. Sound bucket (7). Main thread only.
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

    bool hasCried() const { return mbCried; }
    std::shared_ptr<Voice> getVoice() const { return mVoice.lock(); }

private:
    bool mbCried = false;
    std::weak_ptr<Voice> mVoice;
};
