// Level 2 ("Level1_Mid_Room.scene") played by keys alone at 1/15 s a frame: from the start checkpoint
// the protagonist gathers the two western collectibles, pushes the eight cubes of the nine-cell board onto
// their cells (the board pulls them together, takes the puzzle checkpoint and opens the door), gathers
// the two eastern collectibles and places the four in the moon floodgate behind the door, one INTERACT a
// time, until level 3 starts. The cubes weigh nothing special before the board completes, so the road
// needs neither the minion nor its altars.

#include <memory>
#include <string>
#include <vector>

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "frontend/DataManagerCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "water/MoonFloodgateCmp.h"
#include "world/Entity.h"

namespace
{
// The board's centre and the distance between its cells' centres.
const glm::vec3 BOARD(0.0f, 0.0f, -6.0f);
constexpr float CELL = 1.3f;

class MinionLevelWalkthroughTest : public GameLevelTest
{
protected:
    std::size_t Checkpoints() const
    {
        return Find("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints().size();
    }
    static glm::vec3 Cell(int place)
    {
        return BOARD + glm::vec3(static_cast<float>(place % 3 - 1) * CELL, 0.0f,
                                 static_cast<float>(place / 3 - 1) * CELL);
    }
    glm::vec3 Cube(const std::string& name) const { return At(name); }

    // Walks round to the side of the cube facing away from `direction` (a world axis) by `way`, then
    // holds the push button and walks on until the cube stands within 0.2 of its cell along that axis, and
    // steps back.
    ::testing::AssertionResult Push(ScriptedWalker& walker, const std::string& cube, int place,
                                    const glm::vec3& direction, std::vector<glm::vec3> way)
    {
        const glm::vec3 at = Cube(cube);
        const glm::vec3 behind = at - 1.3f * direction;
        way.push_back(behind);
        ::testing::AssertionResult result =
            walker.Walk("behind " + cube, way, 200, {}, ScriptedWalker::Pace::Walk, 0.25f);
        // The walk ends with some speed left: stand, then step closer until squarely behind the cube.
        for (int step = 0; result && step < 6; ++step)
        {
            engine->RunFrames(6);
            const glm::vec3 off = walker.Position() - behind;
            if (glm::length(glm::vec2(off.x, off.z)) <= 0.12f)
                break;
            result =
                walker.Walk("squarely behind " + cube, {behind}, 40, {}, ScriptedWalker::Pace::Walk, 0.1f);
        }
        if (!result)
            return result;
        const float target = glm::dot(Cell(place), direction);
        walker.HoldButton(SDL_BUTTON_LEFT);
        result = walker.Walk("pushing " + cube, {at + (target - glm::dot(at, direction) + 0.5f) * direction},
                             200, [&] { return glm::dot(Cube(cube), direction) >= target - 0.2f; });
        walker.ReleaseButton(SDL_BUTTON_LEFT);
        if (!result)
            return result << "; " << cube << " stands at " << Cube(cube);
        return walker.Walk("back from " + cube, {walker.Position() - 1.0f * direction}, 45);
    }
};
} // namespace

TEST_F(MinionLevelWalkthroughTest, Level2WalkthroughSolvesTheBoardAndTheMoonFloodgateLeadsToLevel3)
{
    StartLevel("Level1_Mid_Room.scene", ScriptedWalker::scStepMs, 3);
    if (IsSkipped())
        return;
    engine->RunFrames(15); // the fade in
    ScriptedWalker walker(*engine);
    ASSERT_TRUE(walker.Walk("over the start checkpoint", {{-5.0f, 0.0f, 8.5f}}, 60));

    for (const auto& [name, where] :
         {std::pair<const char*, glm::vec3>{"collectible_north_west", {-14, 0, 5}},
          {"collectible_south_west", {-14, 0, -10}}})
    {
        const int before = Carried();
        ASSERT_TRUE(
            walker.Walk(std::string("to ") + name, {where}, 150, [&] { return Carried() == before + 1; }));
    }

    // The board: its middle cube goes north onto its cell first, then the southern middle one follows;
    // the western and eastern middle ones go inwards; each corner cube goes inwards, then north or south.
    const glm::vec3 north(0.0f, 0.0f, -1.0f), south(0.0f, 0.0f, 1.0f), east(1.0f, 0.0f, 0.0f),
        west(-1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Push(walker, "cube_1", 1, north,
                     {{-6.0f, 0.0f, -0.8f}, {-1.56f, 0.0f, -0.8f}, {-1.56f, 0.0f, -4.4f}}));
    ASSERT_TRUE(Push(walker, "cube_7", 7, north, {{-1.56f, 0.0f, -4.4f}, {-1.56f, 0.0f, -0.8f}}));
    ASSERT_TRUE(Push(walker, "cube_6", 6, east, {{-1.56f, 0.0f, -0.8f}, {-4.6f, 0.0f, -1.0f}}));
    ASSERT_TRUE(Push(walker, "cube_6", 6, north, {{-2.5f, 0.0f, -0.6f}}));
    ASSERT_TRUE(Push(walker, "cube_3", 3, east, {{-4.6f, 0.0f, -1.0f}}));
    ASSERT_TRUE(Push(walker, "cube_0", 0, east, {{-4.6f, 0.0f, -7.5f}}));
    ASSERT_TRUE(Push(walker, "cube_0", 0, south, {{-4.6f, 0.0f, -10.6f}}));
    ASSERT_TRUE(Push(walker, "cube_2", 2, west, {{0.0f, 0.0f, -10.6f}, {4.6f, 0.0f, -10.6f}}));
    ASSERT_TRUE(Push(walker, "cube_2", 2, south, {{4.6f, 0.0f, -10.6f}}));
    ASSERT_TRUE(Push(walker, "cube_5", 5, west, {{4.6f, 0.0f, -10.6f}}));
    const std::size_t before = Checkpoints();
    ASSERT_TRUE(Push(walker, "cube_8", 8, west, {{4.6f, 0.0f, -4.5f}}));
    ASSERT_TRUE(Push(walker, "cube_8", 8, north, {{4.6f, 0.0f, -0.6f}, {2.5f, 0.0f, -0.6f}}));
    ASSERT_TRUE(walker.Wait(
        "the board completes and takes the puzzle checkpoint", [&] { return Checkpoints() > before; }, 60));

    for (const auto& [name, where] : {std::pair<const char*, glm::vec3>{"collectible_north_east", {14, 0, 5}},
                                      {"collectible_south_east", {14, 0, -10}}})
    {
        const int before = Carried();
        ASSERT_TRUE(
            walker.Walk(std::string("to ") + name, {where}, 150, [&] { return Carried() == before + 1; }));
    }
    ASSERT_EQ(Carried(), 4);

    // Through the opened door to the gate, one INTERACT per collectible, each once the gate waits again.
    std::shared_ptr<MoonFloodgateCmp> gate = Find("moon_floodgate")->getComponent<MoonFloodgateCmp>();
    ASSERT_TRUE(walker.Walk("through the puzzle door to the moon floodgate",
                            {{0.0f, 0.0f, -12.5f}, {0.0f, 0.0f, -16.3f}}, 200));
    ASSERT_TRUE(walker.PlaceInGate(*gate, 4, 150));
    EXPECT_EQ(Carried(), 0);
    gate.reset();
    ASSERT_TRUE(walker.Wait(
        "the moon rises and level 3 starts", [&] { return SceneName() == "nexus_with_water"; }, 450));
    engine->Stop();
    ExpectNoWarning();
}
