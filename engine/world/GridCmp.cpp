/*
 * Snaps positions to square cells of size 1 / tiles per block, turns snapped cells into text keys
 * held in an occupancy set, and rebuilds the end points of the grid lines whenever the tile size,
 * extents or height change. Snap is the one rounding rule shared by the position functions, the
 * keys and the line builder, so changing it moves every key and every line. Load and the setters
 * refuse non-positive tiles per block and half extents, keeping the tile size positive and equal
 * to 1 / tiles per block.
 */
#include "world/GridCmp.h"

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "core/Console.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(GridCmp, "class GridCmp", GameLogicCmp);
CREATOR_REGISTER(GridCmp);

const char* const GridCmp::scComponentTypeName = "GridCmp";

PROPERTIES_BEGIN(GridCmp)
PROPERTY("tiles_per_block", mTilesPerBlock);
PROPERTY("show_grid", mbShowGrid);
PROPERTY("move_objects_over_the_grid", mbMoveOverTheGrid);
PROPERTY("move_at_grid_height", mbMoveAtGridHeight);
PROPERTY("grid_height", mGridHeight);
PROPERTY("half_grid_X", mHalfGridX);
PROPERTY("half_grid_Z", mHalfGridZ);
PROPERTIES_END

namespace
{
// The rounding bias, in cells: the float nearest to 100/201 rather than 0.5. Cell keys depend on it.
constexpr float SNAP_BIAS = 0.49751243f;

// Float to int, dropping the fraction toward zero; NaN gives 0 and values outside the int range saturate
// instead of being undefined.
int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    // 2147483648 is 2 to the 31st, one past INT_MAX, so anything at or above it would overflow the
    // cast. The exact value -2 to the 31st is INT_MIN itself, hence the strict comparison here.
    if (value < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsValidTilesPerBlock(int n, const char* where)
{
    if (n > 0)
        return true;
    detail::LogWarning(where, "tiles per block must be above 0, got ", n, "; the previous value stays.");
    return false;
}

// Reads `key` into `target` when present; a value of the wrong type is logged and skipped.
void ReadInt(const Json::Value& value, const char* key, int& target)
{
    // A missing key reads as null, so an absent key and an explicit null both leave the target
    // untouched.
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    // Numbers outside the int range fail the conversion check and are skipped rather than cut
    // down.
    if (!member.isNumeric() || !member.isConvertibleTo(Json::intValue))
    {
        detail::LogWarning("GridCmp::Load", "\"", key, "\" is not an integer; it is ignored.");
        return;
    }
    TypeSerializer::Load(member, target);
}

void ReadBool(const Json::Value& value, const char* key, bool& target)
{
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    // Numbers are accepted here as well as booleans and passed on to TypeSerializer.
    if (!member.isBool() && !member.isNumeric())
    {
        detail::LogWarning("GridCmp::Load", "\"", key, "\" is not a boolean; it is ignored.");
        return;
    }
    TypeSerializer::Load(member, target);
}
// Half extents must be positive, as setLimitX and setLimitZ require.
void ReadHalfExtent(const Json::Value& value, const char* key, int& target)
{
    // Reading into a copy keeps a non-positive value out of the field. A missing key leaves the
    // copy equal to the current value.
    int extent = target;
    ReadInt(value, key, extent);
    if (extent > 0)
        target = extent;
    else
        detail::LogWarning("GridCmp::Load", "\"", key, "\" must be above 0, got ", extent,
                           "; the previous value stays.");
}
} // namespace

GridCmp::GridCmp() : GameLogicCmp(Cameras) {}

GridCmp::~GridCmp() = default;

std::shared_ptr<IClonable> GridCmp::Clone()
{
    return CloneAs(*this);
}

void GridCmp::LogicInit()
{
    // Property overrides write tiles per block directly; the tile size still holds the last good value.
    if (!IsValidTilesPerBlock(mTilesPerBlock, "GridCmp::LogicInit"))
        mTilesPerBlock = static_cast<int>(std::lround(1.0f / mTileSize));
    mTileSize = 1.0f / static_cast<float>(mTilesPerBlock);
    ComputeGridLines();
}

void GridCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
    {
        detail::LogWarning("GridCmp::Load", "the grid is not a JSON object; it is ignored.");
        return;
    }
    // Reading into a copy means the tile size changes only for a new, valid value; a 0 from data
    // logs a warning and keeps both fields.
    int tilesPerBlock = mTilesPerBlock;
    ReadInt(value, "tiles_per_block", tilesPerBlock);
    if (tilesPerBlock != mTilesPerBlock && IsValidTilesPerBlock(tilesPerBlock, "GridCmp::Load"))
    {
        mTilesPerBlock = tilesPerBlock;
        mTileSize = 1.0f / static_cast<float>(mTilesPerBlock);
    }
    ReadBool(value, "show_grid", mbShowGrid);
    ReadBool(value, "move_over_the_grid", mbMoveOverTheGrid);
    ReadBool(value, "move_at_grid_height", mbMoveAtGridHeight);
    ReadInt(value, "grid_height", mGridHeight);
    ReadHalfExtent(value, "half_grid_X", mHalfGridX);
    ReadHalfExtent(value, "half_grid_Z", mHalfGridZ);
}

Json::Value GridCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["tiles_per_block"] = mTilesPerBlock;
    value["show_grid"] = mbShowGrid;
    value["move_over_the_grid"] = mbMoveOverTheGrid;
    value["move_at_grid_height"] = mbMoveAtGridHeight;
    value["grid_height"] = mGridHeight;
    value["half_grid_X"] = mHalfGridX;
    value["half_grid_Z"] = mHalfGridZ;
    return value;
}

float GridCmp::Snap(float value) const
{
    // Works in cells: value / t plus the bias, truncated toward zero, then times t. With t = 0.5,
    // 1.6 gives 3.2 + 0.4975 = 3.6975, truncated to 3, so 1.5. Likewise -0.8 gives -1.6 + 0.4975 =
    // -1.1025, truncated to -1, so -0.5.
    return static_cast<float>(TruncateToInt((1.0f / mTileSize) * (value + mTileSize * SNAP_BIAS))) *
           mTileSize;
}

glm::vec3 GridCmp::AtGridHeight(const glm::vec3& position) const
{
    return glm::vec3(position.x, static_cast<float>(mGridHeight), position.z);
}

glm::vec3 GridCmp::getGridPosition(const glm::vec3& position) const
{
    return glm::vec3(Snap(position.x), Snap(position.y), Snap(position.z));
}

glm::vec3 GridCmp::getGridPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const
{
    return getGridPosition(position + displacement);
}

glm::vec3 GridCmp::get2DPosition(const glm::vec3& position) const
{
    return glm::vec3(Snap(position.x), static_cast<float>(mGridHeight), Snap(position.z));
}

glm::vec3 GridCmp::get3DPosition(const glm::vec3& position) const
{
    return mbMoveAtGridHeight ? get2DPosition(position) : getGridPosition(position);
}

glm::vec3 GridCmp::get2DPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const
{
    return get2DPosition(position + displacement);
}

glm::vec3 GridCmp::get3DPositionInDirection(const glm::vec3& position, const glm::vec3& displacement) const
{
    return get3DPosition(position + displacement);
}

glm::vec3 GridCmp::getMovementVector(const glm::vec3& displacement) const
{
    const float cells = 1.0f / mTileSize;
    // This is plain truncation without the bias. With t = 0.5, x = 1.2 is 2.4 cells, which gives 2
    // and so 1.0, and x = -0.7 is -1.4 cells, which gives -1 and so -0.5.
    return glm::vec3(static_cast<float>(TruncateToInt(cells * displacement.x)) * mTileSize, 0.0f,
                     static_cast<float>(TruncateToInt(cells * displacement.z)) * mTileSize);
}

Memory::String GridCmp::getKeyFromFloat(float value)
{
    // The value is truncated to hundredths: -0.5 becomes "-50" and 1.5 becomes "150".
    return Memory::String(std::to_string(TruncateToInt(value * 100.0f)).c_str());
}

Memory::String GridCmp::getKeyFromPosition(const glm::vec3& position) const
{
    // Snapping first gives every position in a cell the same key; with t = 0.5, (1.6, 0, -0.8)
    // becomes "150.0.-50".
    const glm::vec3 cell = getGridPosition(position);
    Memory::String key = getKeyFromFloat(cell.x);
    key += '.';
    key += getKeyFromFloat(cell.y);
    key += '.';
    key += getKeyFromFloat(cell.z);
    return key;
}

bool GridCmp::CheckGridOccupation(const glm::vec3& position) const
{
    return CheckGridOccupation(getKeyFromPosition(position));
}

bool GridCmp::CheckGridOccupation(const Memory::String& key) const
{
    return mOccupiedCells.find(key) != mOccupiedCells.end();
}

bool GridCmp::OccupyGridPosition(const glm::vec3& position)
{
    // The second member of insert's result is false when the key already exists, so a repeated
    // occupation leaves the set unchanged.
    return mOccupiedCells.insert(getKeyFromPosition(position)).second;
}

bool GridCmp::CheckOccupation2D(const glm::vec3& position) const
{
    // The 2D forms replace y by the grid height before snapping, so positions at any height in one
    // column share a cell.
    return CheckGridOccupation(AtGridHeight(position));
}

bool GridCmp::CheckOccupation3D(const glm::vec3& position) const
{
    return CheckGridOccupation(position);
}

bool GridCmp::Occupy2DPosition(const glm::vec3& position)
{
    return OccupyGridPosition(AtGridHeight(position));
}

bool GridCmp::Occupy3DPosition(const glm::vec3& position)
{
    return OccupyGridPosition(position);
}

void GridCmp::setTilesPerBlock(int n)
{
    if (!IsValidTilesPerBlock(n, "GridCmp::setTilesPerBlock"))
        return;
    // Keys come from coordinates snapped with the tile size, so keys made under the old size no
    // longer name the same cells.
    mOccupiedCells.clear();
    mTilesPerBlock = n;
    mTileSize = 1.0f / static_cast<float>(n);
    ComputeGridLines();
}

void GridCmp::setLimitX(int n)
{
    // Zero or negative is ignored without a warning, unlike tiles per block.
    if (n <= 0)
        return;
    mHalfGridX = n;
    ComputeGridLines();
}

void GridCmp::setLimitZ(int n)
{
    if (n <= 0)
        return;
    mHalfGridZ = n;
    ComputeGridLines();
}

void GridCmp::setGridHeight(int height)
{
    mGridHeight = height;
    ComputeGridLines();
}

void GridCmp::MoveGrid(int d)
{
    if (d == 0)
        return;
    mGridHeight += d;
    ComputeGridLines();
}

void GridCmp::ComputeGridLines()
{
    const float t = mTileSize;
    // The plane and the ends follow the same rule as positions. With tiles per block 1 and half
    // extent 100, Snap(-100) = -99 and Snap(100) = 100, so x runs from -99 to 100.
    const float y = Snap(static_cast<float>(mGridHeight));
    const float x0 = Snap(-static_cast<float>(mHalfGridX));
    const float x1 = Snap(static_cast<float>(mHalfGridX));
    const float z0 = Snap(-static_cast<float>(mHalfGridZ));
    const float z1 = Snap(static_cast<float>(mHalfGridZ));

    // Lines one tile apart: refuse a grid whose line count would be unbounded or huge.
    const double limit = static_cast<double>(MAX_LINES_PER_AXIS);
    // The counts are taken in double before anything is allocated; the example above gives (100 -
    // -99) / 1 + 1 = 200 lines per axis.
    const double linesX = (static_cast<double>(x1) - x0) / t + 1.0;
    const double linesZ = (static_cast<double>(z1) - z0) / t + 1.0;
    // The form !(t > 0) also catches a NaN tile size, whose comparisons are all false.
    if (!(t > 0.0f) || !std::isfinite(t) || linesX > limit || linesZ > limit)
    {
        detail::LogWarning("GridCmp::ComputeGridLines", "a grid of half extents ", mHalfGridX, " x ",
                           mHalfGridZ, " with ", mTilesPerBlock,
                           " tiles per block has too many lines; none are built.");
        mGridLines.clear();
        return;
    }

    LineList lines;
    // Lines of constant x span z0 to z1, stepping one tile until the next would pass x1; the
    // do-while always makes the first line.
    if (x1 >= x0)
    {
        glm::vec3 a(x0, y, z0);
        glm::vec3 b(x0, y, z1);
        do
        {
            lines.push_back(a);
            lines.push_back(b);
            a.x += t;
            b.x += t;
        } while (x1 >= b.x);
    }
    // Lines of constant z span x0 to x1, stepped the same way along z.
    if (z1 >= z0)
    {
        glm::vec3 a(x0, y, z0);
        glm::vec3 b(x1, y, z0);
        do
        {
            lines.push_back(a);
            lines.push_back(b);
            a.z += t;
            b.z += t;
        } while (z1 >= b.z);
    }
    mGridLines = std::move(lines);
}
