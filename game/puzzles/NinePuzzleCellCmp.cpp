/*
 * Registers the cell type under InteractiveObjectCmp, with its creator and "cell_place" as its
 * only property.
 */
#include "puzzles/NinePuzzleCellCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"

GAME_CLASS_TYPE(NinePuzzleCellCmp, InteractiveObjectCmp);
GAME_CREATOR(NinePuzzleCellCmp);

PROPERTIES_BEGIN(NinePuzzleCellCmp)
GUARDED_PROPERTY("cell_place", cell_place);
PROPERTIES_END
