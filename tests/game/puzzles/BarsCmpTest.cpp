// Bars: their bases at logic start and their sounds on the signal.

#include <glm/geometric.hpp>

#include "PuzzleTestLevel.h"
#include "gfx/RenderableCmp.h"

using BarsTest = PuzzleTestLevel;

TEST_F(BarsTest, EveryBarNamedExactlyBarGetsABaseAndATiltedGateSwapsItsColliderScale)
{
    std::vector<std::shared_ptr<Entity>> bases;
    // Collects every entity named "static_geometry", the name given to each created base.
    // Converting to std::string makes the comparison by characters.
    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::string(entity->getName().c_str()) == "static_geometry")
            bases.push_back(entity);
    // Two gates with three "Bar" children each give six bases.
    ASSERT_EQ(bases.size(), 6u) << "three \"Bar\" per gate, at any depth; \"Bars\" and \"bar\" get none";
    for (const std::shared_ptr<Entity>& base : bases)
        EXPECT_EQ(base->getComponent<RenderableCmp>()->getModelName(), "bar_base.model");

    // Each base stands where a bar is.
    std::shared_ptr<Entity> gate = Find("bars");
    for (const std::shared_ptr<Entity>& bar : gate->getAllChilds("Bar"))
    {
        // A bar's world position is compared with each base's local translation, within 1e-4.
        const glm::vec3 at = bar->getWorldTransform().getTranlation();
        bool found = false;
        for (const std::shared_ptr<Entity>& base : bases)
            found = found || glm::length(base->getTransform().getTranlation() - at) < 1e-4f;
        EXPECT_TRUE(found) << at.x << " " << at.y << " " << at.z;
    }

    // The plain gate's collider is 3 wide by 1 high; the tilted gate swaps x and y to 1 by 3.
    const glm::vec3 plain = gate->getChild("collider")->getTransform().getScale();
    const glm::vec3 tilted = Find("tilted_bars")->getChild("collider")->getTransform().getScale();
    EXPECT_FLOAT_EQ(plain.x, 3.0f);
    EXPECT_FLOAT_EQ(plain.y, 1.0f);
    EXPECT_FLOAT_EQ(tilted.x, 1.0f);
    EXPECT_FLOAT_EQ(tilted.y, 3.0f);
}

TEST_F(BarsTest, OnPlaysDisappearAndOffPlaysAppear)
{
    std::shared_ptr<Entity> gate = Find("bars");
    Signal(gate, true);
    EXPECT_TRUE(IsPlaying("bars", "disappear"));
    // While the bars disappear, no "appear" voice may have been created yet.
    EXPECT_FALSE(VoiceOf("bars", "appear"));
    Signal(gate, false);
    EXPECT_TRUE(IsPlaying("bars", "appear"));
}
