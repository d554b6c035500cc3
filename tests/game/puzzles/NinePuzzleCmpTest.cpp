// The nine-cell puzzle in the minion test level: cubes pushed (teleported) onto their cells, the glide,
// the conversion of the cubes, the door signal and the cell layout.

#include <string>

#include "PuzzleTestLevel.h"
#include "game/player/MinionTestLevel.h"
#include "gfx/RenderableCmp.h"
#include "physics/BoxColliderCmp.h"
#include "framework/CheckpointRecords.h"
#include "puzzles/BlockCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "puzzles/NinePuzzleCellCmp.h"
#include "puzzles/NinePuzzleCmp.h"
#include "puzzles/NinePuzzleCubeCmp.h"
#include "player/MinionPMCmp.h"
#include "support/ConsoleCapture.h"

namespace
{
// The eight places that take cubes; the centre place 4 is left out, and its bit is already set at
// start.
const int PLACES[] = {0, 1, 2, 3, 5, 6, 7, 8};

// Who took the checkpoints.
class TakerProbe : public Messaging::Listener
{
public:
    // Records the taker of each CheckpointTakenEvent sent while the probe exists.
    TakerProbe() { get_event_handler().register_global_handler(this, &TakerProbe::On); }
    std::vector<std::shared_ptr<Entity>> takers;

private:
    void On(CheckpointTakenEvent& event) { takers.push_back(event.getTaker()); }
};
} // namespace

class NinePuzzleTest : public MinionTestLevel
{
protected:
    void SetUp() override
    {
        MinionTestLevel::SetUp();
        // Stops after a skipped or failed base setup, so the puzzle is looked up only on a running
        // level.
        if (IsSkipped() || HasFatalFailure())
            return;
        puzzle = Cmp<NinePuzzleCmp>("nine_puzzle");
        ASSERT_TRUE(puzzle);
    }

    glm::vec3 CellWorld(int place) const
    {
        return Find("cell_" + std::to_string(place))->getWorldTransform().getTranlation();
    }
    std::shared_ptr<Entity> Cube(int place) const { return Find("cube_" + std::to_string(place)); }
    // Puts the cube a little off the centre of a cell, resting on the floor.
    void PutOn(const std::shared_ptr<Entity>& cube, int cell)
    {
        const glm::vec3 at = CellWorld(cell);
        // The 0.12 and 0.08 offsets leave the cube off centre, so the glide onto the cell's x and
        // z can be seen.
        Teleport(cube, glm::vec3(at.x + 0.12f, 0.5f, at.z + 0.08f));
    }

    std::shared_ptr<NinePuzzleCmp> puzzle;
};

TEST_F(NinePuzzleTest, CellsArePlacedByTheOffsetTable)
{
    // The level's board uses 1.25 between cell centres.
    EXPECT_EQ(PositionOf(Find("cell_0")), glm::vec3(-1.25f, 0.0f, -1.25f));
    EXPECT_EQ(PositionOf(Find("cell_4")), glm::vec3(0.0f));
    EXPECT_EQ(PositionOf(Find("cell_5")), glm::vec3(1.25f, 0.0f, 0.0f));
    EXPECT_EQ(PositionOf(Find("cell_7")), glm::vec3(0.0f, 0.0f, 1.25f));
    EXPECT_EQ(PositionOf(Find("cell_8")), glm::vec3(1.25f, 0.0f, 1.25f));
    struct Case
    {
        int place;
        glm::vec3 position;
    };
    // CellOffset counts places row by row around the centre: place 2 is column 2, row 0, giving
    // (+1, -1) × 2.5 = (2.5, 0, -2.5). Places outside 0 to 8, such as 9 and -1, give the origin.
    const Case cases[] = {{0, {-2.5f, 0.0f, -2.5f}}, {5, {2.5f, 0.0f, 0.0f}}, {7, {0.0f, 0.0f, 2.5f}},
                          {2, {2.5f, 0.0f, -2.5f}},  {9, {0.0f, 0.0f, 0.0f}}, {-1, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases)
        EXPECT_EQ(NinePuzzleCmp::CellOffset(c.place, 2.5f), c.position) << c.place;
}

TEST_F(NinePuzzleTest, CubesTakeTheModelOfTheirPlaceAndAnUnknownTypeIsLogged)
{
    const std::string log = engine->LogSinceStart();
    // Exactly one cube in the level has a type the table lacks, and every cube found its
    // renderable.
    EXPECT_EQ(CountOf(log, "WARNING NinePuzzleCubeCmp::setCubePlace: Unknown block type."), 1);
    EXPECT_EQ(CountOf(log, "Renderable of the cube not found."), 0);
    struct Case
    {
        int place;
        const char* model;
    };
    // Place n gets model number n + 1: place 0 gives block01 and place 8 gives block09.
    const Case cases[] = {{0, "nine_puzzle_block01_.model"},
                          {3, "nine_puzzle_block04_.model"},
                          {5, "nine_puzzle_block06_.model"},
                          {8, "nine_puzzle_block09_.model"}};
    for (const Case& c : cases)
        EXPECT_EQ(Cube(c.place)->getChild("block_model")->getComponent<RenderableCmp>()->getModelName(),
                  c.model);
    EXPECT_EQ(Find("cube_unknown")->getChild("block_model")->getComponent<RenderableCmp>()->getModelName(),
              "cube");

    // A place outside the table leaves the model alone with the warning.
    auto cube = Cube(0)->getComponent<NinePuzzleCubeCmp>();
    // The cube is inactive at scene start.
    EXPECT_FALSE(cube->isActive());
    // 12 is outside the place table: a second warning, and the model is unchanged.
    cube->setCubePlace(static_cast<NinePuzzleCmp::CellPlace>(12));
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "Unknown block type."), 2);
    EXPECT_EQ(Cube(0)->getChild("block_model")->getComponent<RenderableCmp>()->getModelName(),
              "nine_puzzle_block01_.model");
}

TEST_F(NinePuzzleTest, ACubeRestoredFromACheckpointComesBackOneUnitHigher)
{
    // An empty document taken by the protagonist at the origin; the event is kept so that
    // taken.data, as the listeners leave it, can be loaded back.
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), protagonist, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    const glm::vec3 cubeAt = PositionOf(Cube(0));
    const glm::vec3 blockAt = PositionOf(Find("push_block"));
    Messaging::trigger_event(CheckpointLoadEvent(taken.data));
    // The nine-puzzle cube comes back 1.0 higher, while the ordinary push block comes back at its
    // recorded height.
    EXPECT_NEAR(PositionOf(Cube(0)).y, cubeAt.y + 1.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(Find("push_block")).y, blockAt.y, 1e-4f);
}

TEST_F(NinePuzzleTest, AWrongCellSetsNothingAndLeavingClearsTheBit)
{
    // Only the centre bit 4 is set at start.
    ASSERT_EQ(puzzle->getPlacedCells().to_ulong(), 1ul << 4);
    // A cube on another place's cell sets no bit.
    PutOn(Cube(3), 5);
    engine->RunFrames(4);
    EXPECT_EQ(puzzle->getPlacedCells().to_ulong(), 1ul << 4);
    PutOn(Cube(3), 3);
    engine->RunFrames(4);
    // On its own cell, place 3 sets bit 3: 16 + 8 = 24.
    EXPECT_EQ(puzzle->getPlacedCells().to_ulong(), (1ul << 4) | (1ul << 3));
    // Moved off the board, the cube's bit clears and the puzzle stays Incomplete.
    Teleport(Cube(3), glm::vec3(-10.0f, 0.5f, 4.0f));
    engine->RunFrames(4);
    EXPECT_EQ(puzzle->getPlacedCells().to_ulong(), 1ul << 4);
    EXPECT_TRUE(puzzle->getStateMachine().isCurrentState("Incomplete"));
}

// Waits out 2.5 s of countdowns at the longest frame step.
class NinePuzzleCompletionTest : public NinePuzzleTest
{
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, which starts
    // the engine with stepMs.
    NinePuzzleCompletionTest() { stepMs = 33; }
};

TEST_F(NinePuzzleCompletionTest, EightCubesOnTheirCellsGlideRecordACheckpointConvertAndOpenTheDoorOnce)
{
    // Records each signal the puzzle door receives, with its frame, state and sender.
    SignalProbe door(Find("puzzle_door"), *engine);
    TakerProbe takers;
    // The checkpoint records nothing in a scene's first 6 s: let that pass.
    auto checkpoint =
        Find("puzzle_checkpoint")->getChild("checkpoint_collider")->getComponent<CheckpointCmp>();
    checkpoint->Update(6.0f);
    ASSERT_FALSE(checkpoint->isCoolingDown());
    // A cube of another board, to show the puzzle acts only on its own cubes.
    const glm::vec3 strayStart = PositionOf(Find("other_cube_0"));
    for (int place : PLACES)
        PutOn(Cube(place), place);
    // All nine bits are set within 5 frames of the eight placements, since the centre was set
    // already.
    ASSERT_TRUE(engine->RunUntil([&] { return puzzle->getPlacedCells().all(); }, 5));
    // The frame the board became full, the zero point of the door's delay.
    const unsigned arrived = engine->getFrameCount();

    // Within the attract time (0.5 s) every cube stands on its cell's x and z.
    const float dt = Dt();
    // Frames for the 0.5 s attract time plus two; at a 33 ms step, 0.5 / 0.033 truncates to 15, so
    // 17 frames run.
    engine->RunFrames(static_cast<unsigned>(0.5f / dt) + 2);
    for (int place : PLACES)
    {
        SCOPED_TRACE(place);
        auto cube = Cube(place);
        EXPECT_NEAR(PositionOf(cube).x, CellWorld(place).x, 0.01f);
        EXPECT_NEAR(PositionOf(cube).z, CellWorld(place).z, 0.01f);
        EXPECT_TRUE(cube->getComponent<NinePuzzleCubeCmp>()->isActive());
        // A converted cube is a heavy, inactive block with an active rigid body and a dynamic
        // Puzzle_Block collider.
        auto block = cube->getComponent<BlockCmp>();
        EXPECT_FALSE(block->isActive());
        EXPECT_TRUE(block->heavy);
        EXPECT_TRUE(cube->getComponent<RigidBodyCmp>()->isActive());
        auto box = cube->getComponent<BoxColliderCmp>();
        EXPECT_EQ(box->getCollGroup(), "Puzzle_Block");
        EXPECT_EQ(box->getCollType(), DYNAMIC);
    }
    EXPECT_TRUE(puzzle->getStateMachine().isCurrentState("Completed"));
    // The door has no signal yet at the end of the attract time.
    EXPECT_TRUE(door.signals.empty());

    // The checkpoint was recorded with the player as toucher and handed to the data manager.
    ASSERT_EQ(takers.takers.size(), 1u);
    EXPECT_EQ(takers.takers[0], protagonist);
    // Asks for the newest document, which must hold an entry for puzzle_checkpoint's collider.
    RequestLastSavedCheckpointDataEvent newest;
    Messaging::trigger_event(newest);
    EXPECT_FALSE(CheckpointRecords::getEntityData(newest.data, "taken_checkpoint",
                                                  *Find("puzzle_checkpoint")->getChild("checkpoint_collider"))
                     .isNull());

    // The other board's cube was neither moved nor converted.
    auto stray = Find("other_cube_0");
    EXPECT_NEAR(PositionOf(stray).x, strayStart.x, 0.01f);
    EXPECT_NEAR(PositionOf(stray).z, strayStart.z, 0.01f);
    EXPECT_FALSE(stray->getComponent<NinePuzzleCubeCmp>()->isActive());
    EXPECT_FALSE(stray->getComponent<BlockCmp>()->heavy);

    // The door gets true once, the attract time plus 2 s after the last cube arrived.
    ASSERT_TRUE(engine->RunUntil([&] { return !door.signals.empty(); }, 100));
    // Delay from the full board to the signal: 0.5 s of attraction plus 2 s, within 2.5 frame
    // steps.
    const float delay = (door.signals[0].frame - arrived) * dt;
    EXPECT_NEAR(delay, 2.5f, 2.5f * dt);
    EXPECT_TRUE(door.signals[0].state);
    EXPECT_EQ(door.signals[0].sender, "nine_puzzle");
    // Thirty more frames confirm that no second signal follows.
    engine->RunFrames(30);
    EXPECT_EQ(door.signals.size(), 1u);
}

// Documents and overrides of the wrong kind warn, name the key and keep the defaults.
TEST(NinePuzzleDocumentTest, WrongJsonTypesWarnAndAreSkipped)
{
    // Starts only the engine modules, with no level, so components can be loaded on their own.
    EngineHarness::StartModules();
    NinePuzzleCmp puzzle;
    NinePuzzleCubeCmp cube;
    MinionPMCmp manager;
    Json::Value puzzleDoc(Json::objectValue);
    // Each value has the wrong JSON type: a string or an array where a number is read, a string
    // for a place, and a string for the object list.
    puzzleDoc["cell_offset"] = "far";
    puzzleDoc["cubes_attract_interp_time"] = Json::Value(Json::arrayValue);
    Json::Value managerDoc(Json::objectValue);
    managerDoc["max_num_powers"] = "two";
    Json::Value cubeOverride(Json::objectValue);
    cubeOverride["class NinePuzzleCubeCmp"]["cube_place"] = "corner";
    Json::Value puzzleOverride(Json::objectValue);
    puzzleOverride["class NinePuzzleCmp"]["activable_objects"] = "door";

    // Captures the console output of the loads below.
    ConsoleCapture console;
    puzzle.Load(puzzleDoc);
    manager.Load(managerDoc);
    Property::LoadProperties(cube, cubeOverride, true);
    Property::LoadProperties(puzzle, puzzleOverride, true);
    // A document that is not an object must still produce a NinePuzzleCmp::Load warning.
    puzzle.Load(Json::Value("not an object"));
    const std::string log = console.Take();
    // Each field keeps its default once its bad value has been skipped.
    EXPECT_EQ(puzzle.cell_offset, 1.0f);
    EXPECT_EQ(puzzle.cubes_attract_interp_time, 0.5f);
    EXPECT_EQ(manager.max_num_powers, -1);
    EXPECT_EQ(cube.cube_place, NinePuzzleCmp::NO_PLACE);
    EXPECT_TRUE(puzzle.activable_objects.empty());
    // Every bad key is named in the log, so a warning can be traced back to its field.
    for (const char* key : {"cell_offset", "cubes_attract_interp_time", "max_num_powers", "cube_place",
                            "activable_objects", "WARNING NinePuzzleCmp::Load"})
        EXPECT_NE(log.find(key), std::string::npos) << key << "\n" << log;
}
