#pragma once

#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// InteractiveObjectCmp: the field-less base of the puzzle and level objects (buttons, triggers, doors,
// trap doors, blocks, ...): game-logic components of the gameplay bucket, which their records name as
// parent. Not created on its own.
class InteractiveObjectCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;

protected:
    InteractiveObjectCmp() : GameLogicCmp(Gameplay) {}
    InteractiveObjectCmp(const InteractiveObjectCmp& other) = default;
};
