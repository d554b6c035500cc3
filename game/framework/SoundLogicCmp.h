#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// SoundLogicCmp: the base of the game's sound components (the wailer, later the level music and the
// sounds of moving things), all in the sound bucket (7) of the game logic, which keeps running while the
// gameplay bucket is paused. On its own it does nothing. Main thread only.
class SoundLogicCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    SoundLogicCmp() : GameLogicCmp(SoundLogic) {}
    SoundLogicCmp(const SoundLogicCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SoundLogicCmp"; }
};
