#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

class ReactiveButtonStateChangeEvent;

// BarsCmp: a gate of bars. At LogicInit it places a static base ("StaticGeometry.arche" drawn with
// "bar_base.model") at every descendant named exactly "Bar", and, when the entity is tilted about x,
// swaps the x and y scale of its "collider" descendant once. Afterwards the activation signal plays
// "disappear" (true) or "appear" (false) on the owner's SoundEmitterCmp; the bars themselves are moved
// and hidden by others. A plain component without data or update. Main thread only.
class BarsCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    BarsCmp() = default;
    BarsCmp(const BarsCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "BarsCmp"; }

    void LogicInit() override;

    void OnSignal(const ReactiveButtonStateChangeEvent& event);
};
