#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "puzzles/NinePuzzleCmp.h"

// NinePuzzleCellCmp: one cell of a nine-cell board, on a direct child of the board's entity with a
// collider. Only its place ("cell_place", a registered property, 9 when never given); the board places
// it and listens to its contacts. Main thread only.
class NinePuzzleCellCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    NinePuzzleCellCmp() = default;
    NinePuzzleCellCmp(const NinePuzzleCellCmp& other) = default;
    ~NinePuzzleCellCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NinePuzzleCellCmp"; }

    NinePuzzleCmp::CellPlace cell_place = NinePuzzleCmp::NO_PLACE;
};
