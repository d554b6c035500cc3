// Level 3 ("Nexus_with_water.scene") played by keys alone at 1/15 s a frame: from the start checkpoint
// the protagonist walks onto the high altar and raises the water with INTERACT, crosses the floating
// platforms to the far shore's checkpoint and steps on the far shore's pad, which starts level 4.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/DataManagerCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedWalker.h"
#include "water/WaterAltarCmp.h"
#include "world/Entity.h"

namespace
{
class WaterLevelWalkthroughTest : public GameLevelTest
{
protected:
    std::size_t Checkpoints() const
    {
        return Find("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints().size();
    }
    std::shared_ptr<WaterAltarCmp> HighAltar() const
    {
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
                if (altar->water_level == -0.1f)
                    return altar;
        return nullptr;
    }
};
} // namespace

TEST_F(WaterLevelWalkthroughTest, Level3WalkthroughRaisesTheWaterCrossesThePlatformsAndLeavesByTheFarPad)
{
    StartLevel("Nexus_with_water.scene", ScriptedWalker::scStepMs, 3);
    if (IsSkipped())
        return;
    engine->RunFrames(15); // the fade in
    ScriptedWalker walker(*engine);
    ASSERT_TRUE(walker.Walk("over the start checkpoint", {{2.5f, 0.0f, 11.0f}}, 60));

    std::shared_ptr<WaterAltarCmp> altar = HighAltar();
    ASSERT_TRUE(altar);
    const glm::vec3 at = altar->getOwner()->getTransform().getTranlation();
    ASSERT_TRUE(walker.Walk("onto the high altar", {{at.x, 0.0f, at.z}}, 90));
    walker.Click();
    ASSERT_TRUE(walker.Wait(
        "the water rises", [&] { return altar->isBusy(); }, 10));
    ASSERT_TRUE(walker.Wait(
        "the water is high", [&] { return !altar->isBusy(); }, 150));
    EXPECT_FLOAT_EQ(Find("water")->getTransform().getTranlation().y, -0.1f);
    altar.reset();

    const std::size_t before = Checkpoints();
    ASSERT_TRUE(
        walker.Walk("across the floating platforms to the far shore's checkpoint",
                    {{0.0f, 0.0f, -2.7f}, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -13.3f}, {0.0f, 0.0f, -20.0f}},
                    200, [&] { return Checkpoints() > before; }));
    EXPECT_GT(walker.Position().y, -0.1f) << "on the far shore, not in the water";
    ASSERT_TRUE(walker.Walk("onto the far shore's pad", {{0.0f, 0.0f, -30.0f}}, 200,
                            [&] { return SceneName() == "level2_phase1"; }));
    engine->RunFrames(3);
    EXPECT_TRUE(engine->FindByName(scProtagonist)) << "level 4 has started";
    engine->Stop();
    ExpectNoWarning();
}
