// Level 5 ("water_test.scene") played by keys alone at 1/15 s a frame: from the start checkpoint the
// protagonist gathers the shore's four collectibles, places them in the sun floodgate one INTERACT at a
// time, and the campaign completes to the main menu with the slot reading "(Completed)".

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Parser.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/SlotSelectionMenuCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "support/TempDataFolder.h"
#include "water/MoonFloodgateCmp.h"
#include "world/Entity.h"

namespace
{
class SunFloodgateLevelWalkthroughTest : public GameLevelTest
{
};
} // namespace

TEST_F(SunFloodgateLevelWalkthroughTest, Level5WalkthroughGathersTheCollectiblesAndTheSunFloodgateCompletesIt)
{
    StartLevel("water_test.scene", ScriptedWalker::scStepMs, 3);
    if (IsSkipped())
        return;
    // The slot this run plays in; a temporary file, so that no player's slot is touched.
    TempDataFolder folder("walkthrough5");
    const std::string slot = folder / "Saved_Slot1.kvs";
    Find("data_manager")->getComponent<DataManagerCmp>()->setSavePath(slot);

    ScriptedWalker walker(*engine);
    engine->RunFrames(15); // the fade in
    ASSERT_TRUE(walker.Walk("over the start checkpoint", {{12.5f, 0.0f, 15.0f}}, 60));

    const struct
    {
        const char* name;
        std::vector<glm::vec3> way;
    } collectibles[] = {
        {"collectible_start", {{8.0f, 0.0f, 5.0f}}},
        {"collectible_north", {{22.0f, 0.0f, 18.0f}}},
        {"collectible_middle", {{34.0f, 0.0f, 6.0f}}},
        {"collectible_far", {{44.0f, 0.0f, 17.0f}}},
    };
    for (const auto& collectible : collectibles)
    {
        const int before = Carried();
        ASSERT_TRUE(walker.Run(std::string("to ") + collectible.name, collectible.way, 150,
                               [&] { return Carried() == before + 1; }));
    }
    ASSERT_EQ(Carried(), 4);

    // In front of the gate, one INTERACT per collectible, each once the gate waits again.
    std::shared_ptr<MoonFloodgateCmp> gate = Find("sun_floodgate")->getComponent<MoonFloodgateCmp>();
    ASSERT_TRUE(walker.Walk("to the sun floodgate", {{49.5f, 0.0f, 4.3f}}, 150));
    ASSERT_TRUE(walker.PlaceInGate(*gate, 4, 150));
    EXPECT_EQ(Carried(), 0);
    gate.reset();
    ASSERT_TRUE(walker.Wait(
        "the sun rises and the campaign ends", [&] { return SceneName() == "mainmenu"; }, 450));

    const Json::Value saved = Parser::ParseFile(slot);
    ASSERT_TRUE(SlotSelectionMenuCmp::isValidSlotData(saved)) << saved.toStyledString();
    EXPECT_EQ(SlotSelectionMenuCmp::getLabelKey(saved["scene"].asString()), "(Completed)");
    engine->Stop();
    ExpectNoWarning();
}
