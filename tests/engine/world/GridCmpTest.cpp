// The grid component: snapping, cell keys, occupancy, line lists, limits and its JSON form.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/PropertySystem.h"
#include "core/Setup.h"
#include "world/GridCmp.h"

#include "support/TempHome.h"
#include "support/JsonText.h"

// Key converts the key to std::string so it compares with string literals. OccupiedCount is the
// number of distinct cells marked so far.
class GridCmpTestAccess
{
public:
    static std::string Key(const GridCmp& grid, const glm::vec3& p)
    {
        return grid.getKeyFromPosition(p).c_str();
    }
    static std::size_t OccupiedCount(const GridCmp& grid) { return grid.mOccupiedCells.size(); }
};

namespace
{
// std::to_string prints six decimals, enough for failure messages to show which case and value
// went wrong.
std::string Show(const glm::vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class GridCmpTest : public ::testing::Test
{
protected:
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    void TearDown() override
    {
        // Only some tests start the property system, so it is shut down only if present, and
        // before the memory manager it was allocated from.
        if (ISingleton<PropertySystem>::hasInstance())
            ISingleton<PropertySystem>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    static void StartPropertySystem()
    {
        ISingleton<PropertySystem>::InitializeInstance();
        // Registers GridCmp's property table with the fresh system; Property::LoadProperties and
        // getProperties need it.
        GridCmp::_Register_Properties_Checker();
    }

    // A grid loaded from `json` and initialised as a scene would.
    static std::shared_ptr<GridCmp> Make(const std::string& json = "{}")
    {
        std::shared_ptr<GridCmp> grid = Memory::MakeShared<GridCmp>();
        grid->Load(ParseJson(json));
        // LogicInit runs after Load, as in a scene; the override tests show it also applies and
        // checks tiles_per_block.
        grid->LogicInit();
        return grid;
    }

    static std::vector<glm::vec3> Lines(const GridCmp& grid)
    {
        // Copied into a vector so whole line lists can be compared with EXPECT_EQ and indexed.
        GridCmp::LineList lines = grid.getGridLines();
        return std::vector<glm::vec3>(lines.begin(), lines.end());
    }
};

enum class Fn
{
    Pos2D,
    Pos3D,
    Pos2DDir,
    Pos3DDir,
    Movement
};

TEST_F(GridCmpTest, PositionFunctionsSnapToCells)
{
    struct Case
    {
        const char* grid;
        Fn fn;
        glm::vec3 position;
        glm::vec3 displacement;
        glm::vec3 expected;
    };
    // Worked values for adding just under a half and then truncating: 2.6 becomes 3, -1.45 becomes
    // 0, and -2.0 becomes -1. With two tiles per block, z 1.74 scales to 3.48, truncates to 3 and
    // maps back to 1.5.
    const Case cases[] = {
        // Whole cells: rounding with a bias just under a half, then truncation toward zero.
        {"{}", Fn::Pos3D, {2.3f, 2.6f, -0.2f}, {}, {2, 3, 0}},
        {"{}", Fn::Pos3D, {-1.0f, -1.7f, -1.45f}, {}, {0, -1, 0}},
        {"{}", Fn::Pos3D, {-2.0f, 0.5f, 0.51f}, {}, {-1, 0, 1}},
        // Half-unit cells.
        {R"({"tiles_per_block": 2})", Fn::Pos3D, {0.3f, -0.3f, 1.74f}, {}, {0.5f, 0, 1.5f}},
        // 2D: y is the grid height as given, not snapped.
        {R"({"grid_height": 3})", Fn::Pos2D, {2.3f, 8.9f, -1.7f}, {}, {2, 3, -1}},
        {R"({"grid_height": -2})", Fn::Pos2D, {0, 0, 0}, {}, {0, -2, 0}},
        // 3D follows the grid height only when asked to.
        {R"({"grid_height": 4, "move_at_grid_height": true})", Fn::Pos3D, {1.2f, 7.7f, 1.6f}, {}, {1, 4, 2}},
        {R"({"grid_height": 4})", Fn::Pos3D, {1.2f, 7.7f, 1.6f}, {}, {1, 8, 2}},
        // Direction forms snap the sum.
        {"{}", Fn::Pos3DDir, {1.2f, 0, 0}, {0.5f, 1.3f, -1.7f}, {2, 1, -1}},
        {R"({"grid_height": 1})", Fn::Pos2DDir, {1.2f, 5, 0}, {0.5f, 1, -1.7f}, {2, 1, -1}},
        {R"({"grid_height": 1, "move_at_grid_height": true})", Fn::Pos3DDir, {0, 5, 0}, {0, 1, 0}, {0, 1, 0}},
        // Movement: whole cells without rounding, y dropped.
        {"{}", Fn::Movement, {}, {1.9f, 5, -1.9f}, {1, 0, -1}},
        {R"({"tiles_per_block": 2})", Fn::Movement, {}, {0.9f, 1, -0.7f}, {0.5f, 0, -0.5f}},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<GridCmp> grid = Make(c.grid);
        glm::vec3 got;
        switch (c.fn)
        {
        case Fn::Pos2D:
            got = grid->get2DPosition(c.position);
            break;
        case Fn::Pos3D:
            got = grid->get3DPosition(c.position);
            break;
        case Fn::Pos2DDir:
            got = grid->get2DPositionInDirection(c.position, c.displacement);
            break;
        case Fn::Pos3DDir:
            got = grid->get3DPositionInDirection(c.position, c.displacement);
            break;
        case Fn::Movement:
            got = grid->getMovementVector(c.displacement);
            break;
        }
        EXPECT_EQ(got, c.expected) << c.grid << " " << static_cast<int>(c.fn) << " " << Show(c.position)
                                   << " + " << Show(c.displacement) << " gave " << Show(got);
    }
}

// NaN snaps to 0, and ±1e30 stays finite and far beyond ±2e9 instead of wrapping to a small or
// opposite-signed cell.
TEST_F(GridCmpTest, SnappingSurvivesNonFiniteAndHugeValues)
{
    std::shared_ptr<GridCmp> grid = Make();
    const glm::vec3 p = grid->get3DPosition(glm::vec3(std::nanf(""), 1e30f, -1e30f));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_GT(p.y, 2e9f);
    EXPECT_LT(p.z, -2e9f);
}

TEST_F(GridCmpTest, CellKeysPrintSnappedHundredths)
{
    struct Case
    {
        const char* grid;
        glm::vec3 position;
        const char* key;
    };
    // Each part of the key is the snapped coordinate times 100. For example, (2.3, 0, -1.7) snaps
    // to (2, 0, -1) and gives "200.0.-100". With four tiles per block, 0.3 scales to 1.2, becomes
    // 1 and then 0.25, giving "25".
    const Case cases[] = {
        {"{}", {2.3f, 0, -1.7f}, "200.0.-100"},
        {"{}", {2.4f, 0.1f, -1.6f}, "200.0.-100"},
        {"{}", {-0.2f, -1.0f, 0.4f}, "0.0.0"},
        {"{}", {-3.0f, 12.6f, 100.0f}, "-200.1300.10000"},
        {R"({"tiles_per_block": 2})", {1.74f, 0.3f, -0.3f}, "150.50.0"},
        {R"({"tiles_per_block": 4})", {0.3f, -0.6f, 0.13f}, "25.-25.25"},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<GridCmp> grid = Make(c.grid);
        EXPECT_EQ(GridCmpTestAccess::Key(*grid, c.position), c.key) << c.grid << " " << Show(c.position);
    }
}

TEST_F(GridCmpTest, OccupyingMarksCellsOnce)
{
    std::shared_ptr<GridCmp> grid = Make();
    EXPECT_FALSE(grid->CheckOccupation3D(glm::vec3(2.3f, 0, -1.7f)));
    EXPECT_EQ(GridCmpTestAccess::OccupiedCount(*grid), 0u);

    // Occupy returns true only the first time a cell is taken. (1.6, -0.3, -1.5) snaps to the same
    // cell (2, 0, -1), so the check that follows is true.
    EXPECT_TRUE(grid->Occupy3DPosition(glm::vec3(2.3f, 0, -1.7f)));
    EXPECT_FALSE(grid->Occupy3DPosition(glm::vec3(2.3f, 0, -1.7f)));
    EXPECT_FALSE(grid->Occupy3DPosition(glm::vec3(2.4f, 0.1f, -1.6f))); // same cell
    EXPECT_TRUE(grid->CheckOccupation3D(glm::vec3(1.6f, -0.3f, -1.5f)));
    // A negative whole number belongs to the cell above it: z -1 is cell 0, which is free.
    EXPECT_FALSE(grid->CheckOccupation3D(glm::vec3(2, 0, -1)));
    EXPECT_FALSE(grid->CheckOccupation3D(glm::vec3(3, 0, -1.5f)));
    EXPECT_EQ(GridCmpTestAccess::OccupiedCount(*grid), 1u);
}

TEST_F(GridCmpTest, TwoDimensionalFormsUseTheGridHeight)
{
    std::shared_ptr<GridCmp> grid = Make(R"({"grid_height": 2})");
    // Occupied at y 5: a 2D look-up of the same x and z sees the grid plane, which is free.
    EXPECT_TRUE(grid->Occupy3DPosition(glm::vec3(1, 5, 1)));
    // Occupy3D at y 5 and Occupy2D at grid height 2 mark two separate cells. A 2D check uses
    // height 2 whatever y it is given.
    EXPECT_FALSE(grid->CheckOccupation2D(glm::vec3(1, 5, 1)));
    EXPECT_TRUE(grid->Occupy2DPosition(glm::vec3(1, 5, 1)));
    EXPECT_FALSE(grid->Occupy2DPosition(glm::vec3(1, -40, 1)));
    EXPECT_TRUE(grid->CheckOccupation3D(glm::vec3(1, 2, 1)));
    EXPECT_TRUE(grid->CheckOccupation2D(glm::vec3(1, 0, 1)));
    EXPECT_EQ(GridCmpTestAccess::OccupiedCount(*grid), 2u);
}

TEST_F(GridCmpTest, ChangingTilesPerBlockFreesCellsAndRebuildsLines)
{
    std::shared_ptr<GridCmp> grid = Make(R"({"half_grid_X": 1, "half_grid_Z": 1})");
    ASSERT_TRUE(grid->Occupy3DPosition(glm::vec3(0, 0, 0)));
    ASSERT_TRUE(grid->Occupy2DPosition(glm::vec3(1, 0, 1)));

    // Changing the tile size clears every occupied cell and rebuilds the lines; 1 tile per block
    // becomes 0.5 units per tile.
    grid->setTilesPerBlock(2);
    EXPECT_EQ(grid->getTilesPerBlock(), 2);
    EXPECT_EQ(grid->getTileSize(), 0.5f);
    EXPECT_EQ(GridCmpTestAccess::OccupiedCount(*grid), 0u);
    EXPECT_TRUE(grid->Occupy3DPosition(glm::vec3(0, 0, 0)));
    // Limits snap to -0.5 and 1: four lines each way, half a unit apart.
    const std::vector<glm::vec3> lines = Lines(*grid);
    // With half grid 1, the limits snap to -0.5 and 1, giving four lines per axis. That is 8
    // points for lines of constant x, then 8 for constant z.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], glm::vec3(-0.5f, 0, -0.5f));
    EXPECT_EQ(lines[2], glm::vec3(0, 0, -0.5f));
    EXPECT_EQ(lines[7], glm::vec3(1, 0, 1));
    EXPECT_EQ(lines[8], glm::vec3(-0.5f, 0, -0.5f));
    EXPECT_EQ(lines[9], glm::vec3(1, 0, -0.5f));
}

// Tiles per block of 0 or below would make the tile size infinite or negative (and the line building
// endless); every way in refuses it and keeps the last good value.
TEST_F(GridCmpTest, NonPositiveTilesPerBlockIsRefused)
{
    // Each bad value gets a new grid, so one round's refusal cannot hide the next.
    for (int bad : {0, -3})
    {
        std::shared_ptr<GridCmp> grid = Make(R"({"tiles_per_block": 4, "half_grid_X": 2, "half_grid_Z": 2})");
        ASSERT_TRUE(grid->Occupy3DPosition(glm::vec3(1, 1, 1)));
        const std::vector<glm::vec3> before = Lines(*grid);

        ::testing::internal::CaptureStdout();
        // Both the setter and Load warn and keep 4 tiles per block, the occupied cell and the old
        // lines.
        grid->setTilesPerBlock(bad);
        grid->Load(ParseJson("{\"tiles_per_block\": " + std::to_string(bad) + "}"));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("WARNING GridCmp::setTilesPerBlock: "), std::string::npos) << log;
        EXPECT_NE(log.find("WARNING GridCmp::Load: "), std::string::npos) << log;
        EXPECT_EQ(grid->getTilesPerBlock(), 4);
        EXPECT_EQ(grid->getTileSize(), 0.25f);
        EXPECT_TRUE(grid->CheckOccupation3D(glm::vec3(1, 1, 1)));
        EXPECT_EQ(Lines(*grid), before);

        // A property override writes the field directly; initialisation puts the last good value back.
        StartPropertySystem();
        Property::LoadProperties(
            *grid, ParseJson("{\"class GridCmp\": {\"tiles_per_block\": " + std::to_string(bad) + "}}"),
            false);
        ::testing::internal::CaptureStdout();
        // The override wrote the bad value past the setter; LogicInit warns and restores the last
        // good 4 with tile size 0.25.
        grid->LogicInit();
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("WARNING GridCmp::LogicInit: "),
                  std::string::npos);
        EXPECT_EQ(grid->getTilesPerBlock(), 4);
        EXPECT_EQ(grid->getTileSize(), 0.25f);
        EXPECT_EQ(Lines(*grid), before);
        // Shut down each round so the next StartPropertySystem can initialise again.
        ISingleton<PropertySystem>::ShutdownInstance();
    }
}

TEST_F(GridCmpTest, LineListsRunConstantXThenConstantZ)
{
    using V = glm::vec3;
    struct Case
    {
        const char* grid;
        std::vector<glm::vec3> lines;
    };
    // Half grid 1 gives limits 0 and 1, and half grid 2 gives -1 to 2. Each line is a pair of
    // points: all constant-x pairs from low x to high x, then all constant-z pairs.
    const Case cases[] = {
        {R"({"half_grid_X": 1, "half_grid_Z": 1})",
         {V(0, 0, 0), V(0, 0, 1), V(1, 0, 0), V(1, 0, 1), V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(1, 0, 1)}},
        // Extents differ per axis; the height is snapped like a coordinate (-2 lands on -1).
        {R"({"half_grid_X": 2, "half_grid_Z": 1, "grid_height": -2})",
         {V(-1, -1, 0), V(-1, -1, 1), V(0, -1, 0), V(0, -1, 1), V(1, -1, 0), V(1, -1, 1), V(2, -1, 0),
          V(2, -1, 1), V(-1, -1, 0), V(2, -1, 0), V(-1, -1, 1), V(2, -1, 1)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(*Make(c.grid)), c.lines) << c.grid;

    // Defaults: limits -99 and 100, 200 lines each way.
    const std::vector<glm::vec3> lines = Lines(*Make());
    // Half grid 100 gives limits -99 to 100, which is 200 lines per axis. At two points each, that
    // makes 400 for constant x, then 400 for constant z.
    ASSERT_EQ(lines.size(), 800u);
    EXPECT_EQ(lines[0], V(-99, 0, -99));
    EXPECT_EQ(lines[1], V(-99, 0, 100));
    EXPECT_EQ(lines[399], V(100, 0, 100));
    EXPECT_EQ(lines[400], V(-99, 0, -99));
    EXPECT_EQ(lines[401], V(100, 0, -99));
    EXPECT_EQ(lines[798], V(-99, 0, 100));
}

TEST_F(GridCmpTest, LimitsAndHeightRebuildLinesOnlyWhenChanged)
{
    std::shared_ptr<GridCmp> grid = Make(R"({"half_grid_X": 1, "half_grid_Z": 1})");
    const std::vector<glm::vec3> before = Lines(*grid);

    // Limits of 0 or below and MoveGrid(0) change nothing, so the line list stays the same.
    grid->setLimitX(0);
    grid->setLimitX(-5);
    grid->setLimitZ(0);
    grid->MoveGrid(0);
    EXPECT_EQ(grid->getHalfGridX(), 1);
    EXPECT_EQ(grid->getHalfGridZ(), 1);
    EXPECT_EQ(grid->getGridHeight(), 0);
    EXPECT_EQ(Lines(*grid), before);

    grid->setLimitX(2);
    // setLimitX(2) spans x -1 to 2, which is four lines; z still spans 0 to 1, which is two. That
    // gives 4×2 + 2×2 points. setLimitZ(3) then spans z -2 to 3, which is six lines.
    EXPECT_EQ(Lines(*grid).size(), 4u * 2u + 2u * 2u);
    grid->setLimitZ(3);
    EXPECT_EQ(Lines(*grid).size(), 4u * 2u + 6u * 2u);

    // MoveGrid adds to the height: 0 + 2 + 1 = 3.
    grid->MoveGrid(2);
    grid->MoveGrid(1);
    EXPECT_EQ(grid->getGridHeight(), 3);
    for (const glm::vec3& p : Lines(*grid))
        EXPECT_EQ(p.y, 3.0f);
    grid->setGridHeight(-7);
    EXPECT_EQ(grid->getGridHeight(), -7);
    // Lines use the snapped height, where -7 plus just under a half truncates to -6. 2D positions
    // use the unsnapped -7.
    EXPECT_EQ(Lines(*grid).front().y, -6.0f);
    EXPECT_EQ(grid->get2DPosition(glm::vec3(0)).y, -7.0f);
}

TEST_F(GridCmpTest, OversizedGridBuildsNoLines)
{
    std::shared_ptr<GridCmp> grid = Make(R"({"half_grid_X": 1, "half_grid_Z": 1})");
    ::testing::internal::CaptureStdout();
    // The huge limit makes ComputeGridLines warn and leave the list empty, while snapping keeps
    // working.
    grid->setLimitX(2000000000);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("WARNING GridCmp::ComputeGridLines: "), std::string::npos) << log;
    EXPECT_TRUE(Lines(*grid).empty());
    // Positions still work.
    EXPECT_EQ(grid->get3DPosition(glm::vec3(2.3f, 0, 0)), glm::vec3(2, 0, 0));
}

TEST_F(GridCmpTest, LoadSaveAndCloneKeepEveryField)
{
    const std::string json = R"({"tiles_per_block": 2, "show_grid": true, "move_over_the_grid": true,
        "move_at_grid_height": true, "grid_height": 5, "half_grid_X": 3, "half_grid_Z": 4,
        "Component": {"active": false}})";
    std::shared_ptr<GridCmp> grid = Make(json);
    // Load reads only the grid's own keys, so the "Component" entry is ignored and the grid stays
    // active.
    EXPECT_TRUE(grid->isActive()); // no base part is read
    EXPECT_EQ(grid->getLogicType(), GameLogicCmp::Cameras);
    EXPECT_STREQ(grid->getName(), "GridCmp");

    Json::Value expected = ParseJson(json);
    expected.removeMember("Component");
    EXPECT_EQ(grid->Save(), expected);

    ASSERT_TRUE(grid->Occupy3DPosition(glm::vec3(1, 1, 1)));
    // The clone copies every saved field, the tile size, the lines and the occupied cells, but its
    // cell set is separate from the original's.
    std::shared_ptr<GridCmp> copy = std::static_pointer_cast<GridCmp>(grid->Clone());
    ASSERT_NE(copy, grid);
    EXPECT_EQ(copy->Save(), expected);
    EXPECT_EQ(copy->getTileSize(), 0.5f);
    EXPECT_EQ(Lines(*copy), Lines(*grid));
    EXPECT_FALSE(copy->Occupy3DPosition(glm::vec3(1, 1, 1)));
    // The copy's cells are its own.
    EXPECT_TRUE(copy->Occupy3DPosition(glm::vec3(2, 2, 2)));
    EXPECT_FALSE(grid->CheckOccupation3D(glm::vec3(2, 2, 2)));

    // Missing keys keep their values; wrong types are logged and skipped.
    ::testing::internal::CaptureStdout();
    // Wrong types and half_grid_Z 0 are warned about and skipped; half_grid_X 9 is taken. A
    // non-object document leaves the saved form as it was.
    grid->Load(ParseJson(R"({"grid_height": "high", "show_grid": [1], "half_grid_X": 9, "half_grid_Z": 0})"));
    grid->Load(ParseJson("[1, 2]"));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("WARNING GridCmp::Load: \"grid_height\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING GridCmp::Load: \"show_grid\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING GridCmp::Load: \"half_grid_Z\" must be above 0"), std::string::npos) << log;
    expected["half_grid_X"] = 9;
    EXPECT_EQ(grid->Save(), expected);

    // Saved defaults.
    EXPECT_EQ(Memory::MakeShared<GridCmp>()->Save(),
              ParseJson(R"({"tiles_per_block": 1, "show_grid": false, "move_over_the_grid": false,
                    "move_at_grid_height": false, "grid_height": 0, "half_grid_X": 100, "half_grid_Z": 100})"));
}

TEST_F(GridCmpTest, PropertyOverridesUseTheirOwnNames)
{
    StartPropertySystem();
    const PropertySystem::PropertyList* list =
        ISingleton<PropertySystem>::getInstance().getProperties(GridCmp::scType);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (const auto& property : *list)
        names.push_back(property->getName());
    // The property for moving over the grid is named "move_objects_over_the_grid", unlike the
    // "move_over_the_grid" key in Load and Save.
    EXPECT_EQ(names,
              (std::vector<std::string>{"tiles_per_block", "show_grid", "move_objects_over_the_grid",
                                        "move_at_grid_height", "grid_height", "half_grid_X", "half_grid_Z"}));

    std::shared_ptr<GridCmp> grid = Memory::MakeShared<GridCmp>();
    Property::LoadProperties(
        *grid,
        ParseJson(
            R"({"class GridCmp": {"move_objects_over_the_grid": true, "tiles_per_block": 4, "half_grid_Z": 7}})"),
        false);
    // LogicInit turns the overridden 4 tiles per block into a tile size of 0.25.
    grid->LogicInit();
    EXPECT_TRUE(grid->isMovingWithGrid());
    EXPECT_EQ(grid->getTileSize(), 0.25f);
    EXPECT_EQ(grid->getHalfGridZ(), 7);
}
} // namespace

// Start-up registers the creator under its plain name and the property table; level data relies on both.
TEST(GridCmpStartUpTest, ModulesRegisterCreatorAndProperties)
{
    TempHome home;
    detail::Setup::InitializeModules();
    {
        // The inner scope drops the component before ShutdownModules runs.
        std::shared_ptr<Component> cmp = ISingleton<Factory>::getInstance().Create<Component>("GridCmp");
        ASSERT_NE(cmp, nullptr);
        EXPECT_EQ(&cmp->getRTTI(), &GridCmp::scType);
        EXPECT_NE(ISingleton<PropertySystem>::getInstance().getProperties(GridCmp::scType), nullptr);
    }
    detail::Setup::ShutdownModules();
}
