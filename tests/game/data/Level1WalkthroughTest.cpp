// The first level played through with keys alone, at a slow software-rendered frame: from the
// protagonist's start past the falling crates and round the lava to the exit pad, which leads on to the
// second level.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"

namespace
{
class Level1WalkthroughTest : public GameLevelTest
{
protected:
    void SetUp() override
    {
        StartGame(ScriptedWalker::scStepMs);
        if (IsSkipped())
            return;
        // The game opens on its intro; the level starts as a new game's first level does.
        engine->DuringNextFrame([this] { engine->app().setScene("Nexus.scene"); });
        ASSERT_TRUE(engine->RunUntil([this] { return SceneName() == "nexus"; }, 30));
        engine->RunFrames(15); // the fade in, the crates landing
    }
};

TEST_F(Level1WalkthroughTest, KeysAloneTakeTheProtagonistFromItsStartToTheExitPad)
{
    ScriptedWalker walker(*engine);
    // Between the crates, south of the lava patch, clear of the sparking wall's track.
    ASSERT_TRUE(walker.Walk("start to the crates", {{2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, -5.5f}}, 150));
    ASSERT_TRUE(walker.Walk("round the lava to the exit pad", {{4.0f, 0.0f, -6.2f}, {7.0f, 0.0f, -7.0f}}, 150,
                            [this] { return SceneName() == "level1_mid_room"; }));
}
} // namespace
