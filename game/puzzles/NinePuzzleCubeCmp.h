#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/InterpolatedValues.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "puzzles/NinePuzzleCmp.h"

// NinePuzzleCubeCmp: a cube of the nine-cell puzzle, on a pushable block with a "block_model" descendant.
// Its place ("cube_place", a registered property) picks its model at logic start. It is inactive until its
// board's NinePuzzleCubesJoinEvent, then glides (cosine easing) to its cell's x and z and stays pinned
// there; on its board's NinePuzzleCompletedEvent its block becomes heavy and inactive, its rigid body
// active and its box collider a dynamic "Puzzle_Block". Cubes ignore the events of other boards. Main
// thread only.
class NinePuzzleCubeCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    NinePuzzleCubeCmp() = default;
    NinePuzzleCubeCmp(const NinePuzzleCubeCmp& other) = default;
    ~NinePuzzleCubeCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "NinePuzzleCubeCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    // Stores the place and gives the "block_model" descendant the model of that place.
    void setCubePlace(NinePuzzleCmp::CellPlace place);

    void OnCubesJoin(const NinePuzzleCubesJoinEvent& event);
    void OnCompleted(const NinePuzzleCompletedEvent& event);

    const Interpolator<glm::vec3>& getAttraction() const { return attraction; }

    NinePuzzleCmp::CellPlace cube_place = NinePuzzleCmp::NO_PLACE;

private:
    glm::vec3 attractedPosition{0.0f};
    Interpolator<glm::vec3> attraction;
};
