#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"

class ReactiveButtonStateChangeEvent;

// TrapDoorCmp: a panel that the activation signal removes (true: its collider inactive, its model hidden)
// and puts back (false). Repeated states are applied again. Entity-local handler; no data. Main thread.
class TrapDoorCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    TrapDoorCmp() = default;
    TrapDoorCmp(const TrapDoorCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TrapDoorCmp"; }

    void InternalInit() override;

    void OnSignal(const ReactiveButtonStateChangeEvent& event);
};
