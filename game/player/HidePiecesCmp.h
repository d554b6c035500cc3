#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// HidePiecesCmp: placed beside a PowerContainerCmp, sets every slot to state 0 at logic start, so the
// character shows none of its power parts. Components start in class-name order, so it starts before the
// container; the container therefore skips its scene presets when it finds one beside it. A later
// checkpoint restore of the container may give states back. No data, no update.
class HidePiecesCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    HidePiecesCmp() : GameLogicCmp(Gameplay) {}
    HidePiecesCmp(const HidePiecesCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "HidePiecesCmp"; }

    void LogicInit() override;
};
