#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// GridCmp: a square grid on the horizontal plane for a level (game-logic bucket 3, created as "GridCmp").
//
// It snaps positions to the grid's cells, keeps a set of occupied cells keyed by text ("x.y.z", each the
// snapped coordinate times 100, truncated), and builds the end points of the grid's lines at the grid
// height. Its per-frame update does nothing: whoever holds it calls the operations below. Main thread.
//
// Snapping rounds towards the nearer cell corner with a slight bias and then truncates towards zero, so
// every value strictly between about -1.4975 and 0.5025 cells lands on 0 and a negative whole number n
// lands on n + 1. Callers rely on that exact mapping (it is how the cell keys are made).
//
// Tiles per block must be positive: a request for 0 or less (from data or from setTilesPerBlock) is
// refused with a warning and the previous value stays. The tile size always matches tiles per block, so
// the position functions work before LogicInit too.
//
// JSON: "tiles_per_block", "show_grid", "move_over_the_grid", "move_at_grid_height", "grid_height",
// "half_grid_X", "half_grid_Z"; Load reads the keys present (a value of the wrong type, or a half extent
// of 0 or less, is logged and skipped), Save writes them all. The property names are the same except
// "move_objects_over_the_grid".
class GridCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;
    PROPERTIES_DECLARE;

    // End points, two per line.
    using LineList = std::vector<glm::vec3, Memory::SizeAllocator<glm::vec3>>;
    using KeySet = std::set<Memory::String, std::less<Memory::String>, Memory::SizeAllocator<Memory::String>>;

    // Upper bound on the lines built along each axis; a larger grid is refused (no lines) with a warning
    // instead of exhausting memory.
    static constexpr std::size_t MAX_LINES_PER_AXIS = 1u << 20;

    GridCmp();
    GridCmp(const GridCmp& other) = default;
    ~GridCmp() override;

    // A full copy, lines and occupied cells included.
    std::shared_ptr<IClonable> Clone() override;
    // Sets the tile size from tiles per block and builds the lines.
    void LogicInit() override;
    const char* getName() const override { return scComponentTypeName; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Snapped x and z; y is the grid height (not snapped).
    glm::vec3 get2DPosition(const glm::vec3& position) const;
    // With "move at grid height" set, get2DPosition; otherwise all three coordinates snapped.
    glm::vec3 get3DPosition(const glm::vec3& position) const;
    // The same rules applied to position + displacement.
    glm::vec3 get2DPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const;
    glm::vec3 get3DPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const;
    // x and z truncated to a whole number of cells (no rounding), y zero.
    glm::vec3 getMovementVector(const glm::vec3& displacement) const;

    // Whether the cell of (x, grid height, z) / of the position itself is occupied. Changes nothing.
    bool CheckOccupation2D(const glm::vec3& position) const;
    bool CheckOccupation3D(const glm::vec3& position) const;
    // Occupies the cell; true when it was free, false (and nothing changes) when already occupied.
    bool Occupy2DPosition(const glm::vec3& position);
    bool Occupy3DPosition(const glm::vec3& position);

    // Forgets every occupied cell, sets tiles per block (tile size 1 / n) and rebuilds the lines.
    // n <= 0 is refused with a warning and changes nothing.
    void setTilesPerBlock(int n);
    // n > 0 sets the half extent and rebuilds the lines; otherwise nothing.
    void setLimitX(int n);
    void setLimitZ(int n);
    void setGridHeight(int height);
    // Moves the grid plane by d (nothing when d is 0) and rebuilds the lines.
    void MoveGrid(int d);

    LineList getGridLines() const { return mGridLines; }
    bool isMovingWithGrid() const { return mbMoveOverTheGrid; }

    float getTileSize() const { return mTileSize; }
    int getTilesPerBlock() const { return mTilesPerBlock; }
    int getGridHeight() const { return mGridHeight; }
    int getHalfGridX() const { return mHalfGridX; }
    int getHalfGridZ() const { return mHalfGridZ; }
    bool isShowingGrid() const { return mbShowGrid; }
    bool isMovingAtGridHeight() const { return mbMoveAtGridHeight; }

    // Renderer hook: will hand the line list to the debug line drawer once the rendering subsystem
    // exists. Deliberately a no-op for now; nothing calls it yet.
    void DrawGridLines() const {}

private:
    friend class GridCmpTestAccess;

    glm::vec3 getGridPosition(const glm::vec3& position) const;
    glm::vec3 getGridPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const;
    // The text key of the cell holding `position` (all three coordinates snapped).
    Memory::String getKeyFromPosition(const glm::vec3& position) const;
    static Memory::String getKeyFromFloat(float value);
    bool CheckGridOccupation(const glm::vec3& position) const;
    bool CheckGridOccupation(const Memory::String& key) const;
    bool OccupyGridPosition(const glm::vec3& position);
    void ComputeGridLines();

    float Snap(float value) const;
    // (x, grid height, z): where the 2D forms look up cells.
    glm::vec3 AtGridHeight(const glm::vec3& position) const;

    LineList mGridLines;
    KeySet mOccupiedCells;
    float mTileSize = 1.0f;
    int mTilesPerBlock = 1;
    bool mbShowGrid = false;
    bool mbMoveOverTheGrid = false;
    bool mbMoveAtGridHeight = false;
    int mGridHeight = 0;
    int mHalfGridX = 100;
    int mHalfGridZ = 100;
};
