// The second demo level: the sandbox's exit teleport leads into it, and it holds the minion, its altars,
// the limbo, a connection end and the nine-cell board with its cubes, loaded without a warning.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/Messaging.h"
#include "gfx/RenderableCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/LimboCmp.h"
#include "player/MinionPMCmp.h"
#include "puzzles/NinePuzzleCmp.h"
#include "puzzles/NinePuzzleCubeCmp.h"
#include "puzzles/PowerTransferCmp.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"

TEST(MinionLevelTest, TheSandboxExitLeadsIntoTheMinionLevel)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs a display: run under xvfb-run";
    EngineHarness::UseLevelRunSettings();
    EngineHarness engine(std::string(LARKSPUR_SOURCE_DIR) + "/data", 33);
    const auto sceneName = [&] { return engine.getScene() ? engine.getScene()->getName() : std::string(); };
    // The game opens on its intro; go straight to the sandbox.
    engine.DuringNextFrame([&] { engine.app().setScene("nexus.scene"); });
    engine.RunFrames(2);
    std::shared_ptr<Entity> protagonist = engine.FindByName("Dirozurad_feet");
    std::shared_ptr<Entity> exit = engine.FindByName("sandbox_exit");
    ASSERT_TRUE(protagonist && exit);
    protagonist->getTransform().getTranlation() = exit->getTransform().getTranlation();
    protagonist->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
    const std::size_t logStart = engine.LogSinceStart().size();
    ASSERT_TRUE(engine.RunUntil([&] { return sceneName() == "minionlevel"; }, 200));
    engine.RunFrames(2);

    std::shared_ptr<Entity> minion = engine.FindByName("Minion_feet");
    ASSERT_TRUE(minion);
    EXPECT_TRUE(minion->getTags().hasTag("Feet"));
    std::shared_ptr<Entity> body = minion->getChild("body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->getTags().hasTag("Player") && body->getTags().hasTag("Minion"));
    EXPECT_TRUE(body->getComponent<MinionPMCmp>());
    EXPECT_TRUE(engine.FindByName("limbo")->getComponent<LimboCmp>());
    auto altar = engine.FindByName("altar_protagonist")->getComponent<PowerTransferCmp>();
    ASSERT_TRUE(altar);
    EXPECT_EQ(altar->getConnectedAltar(), engine.FindByName("altar_minion"));
    EXPECT_TRUE(engine.FindByName("connection_end"));
    EXPECT_TRUE(engine.FindByName("nine_puzzle")->getComponent<NinePuzzleCmp>());
    int cubes = 0;
    for (const std::shared_ptr<Entity>& entity : engine.AllEntities())
        if (std::shared_ptr<NinePuzzleCubeCmp> cube = entity->getComponent<NinePuzzleCubeCmp>())
        {
            ++cubes;
            EXPECT_EQ(entity->getChild("block_model")
                          ->getComponent<RenderableCmp>()
                          ->getModelName()
                          .rfind("nine_puzzle_block", 0),
                      0u);
        }
    EXPECT_EQ(cubes, 8);

    engine.Stop();
    const std::string log = engine.LogSinceStart().substr(logStart);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}
