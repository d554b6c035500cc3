// The demo levels' feedback and tips: the sandbox's shining collectibles, the protagonist's four fireflies
// (lit by a pick-up and in the puzzle room) and its tips; the minion level's altars glowing in turn, the
// minion's two fireflies and the chained tips 5 to 7; the water level's altar sprays.

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "feedback/MinionAltarFeedback.h"
#include "feedback/PlayerCollFeedbackCmp.h"
#include "feedback/TipDealerCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "gfx/TextCmp.h"
#include "player/PowerContainerCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "water/WaterAltarCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

namespace
{
class FeedbackLevelsTest : public GameLevelTest
{
protected:
    void SetUp() override { StartGame(17); }

    // Puts the protagonist at the point, at rest, and lets a few frames pass.
    void StandAt(const glm::vec3& at, unsigned frames = 6)
    {
        Place(at);
        engine->RunFrames(frames);
    }
    glm::vec3 WorldAt(const std::string& name) const
    {
        return engine->FindByName(name)->getWorldTransform().getTranlation();
    }
    std::string Tip() const
    {
        return engine->FindByName("tip_dealer")->getComponent<TextCmp>()->getText().c_str();
    }
    // Which fireflies of a row are lit, as "1100".
    static std::string Lit(const std::shared_ptr<Entity>& row, const char* light)
    {
        std::string lit;
        for (const std::shared_ptr<Entity>& slot : row->getAllChilds())
            lit += slot->getChild(light)->getComponent<RenderableCmp>()->isVisible() ? '1' : '0';
        return lit;
    }
};
} // namespace

TEST_F(FeedbackLevelsTest, TheSandboxsCollectiblesShineTheFirefliesCountThemAndTheTipsTeachTheKeys)
{
    ChangeScene("nexus.scene", 3);
    std::shared_ptr<Entity> fireflies = engine->FindByName("fireflies");
    ASSERT_TRUE(fireflies && fireflies->getComponent<PlayerCollFeedbackCmp>());
    EXPECT_EQ(Lit(fireflies, "Firefly"), "0000");

    // The collectibles shine (their intensity pulses up from 0.5 towards 1.2).
    const float& shine = engine->FindByName("collectible_yard")
                             ->getChild("collectible_mask")
                             ->getComponent<RenderableCmp>()
                             ->getEmissIntensity();
    ASSERT_TRUE(engine->RunUntil([&] { return shine > 1.0f; }, 200));

    // The first tip greets the protagonist beside the start.
    StandAt(WorldAt("tip_interact"));
    EXPECT_EQ(Tip(), "Some elements can be interacted with by pressing or holding LEFT CLICK");

    // A pick-up lights one firefly for 5 s.
    StandAt(WorldAt("collectible_fountain") + glm::vec3(0.0f, -0.3f, 0.0f));
    EXPECT_EQ(Lit(fireflies, "Firefly"), "1000");
    engine->RunFrames(static_cast<unsigned>(5.2f / 0.017f));
    EXPECT_EQ(Lit(fireflies, "Firefly"), "0000");

    // The run orb, then its tip on the way back; SHIFT clears it.
    StandAt(WorldAt("run_orb") + glm::vec3(0.0f, -0.3f, 0.0f));
    StandAt(glm::vec3(0.0f, 0.5f, 0.0f));
    StandAt(WorldAt("tip_run"));
    EXPECT_EQ(Tip(), "Murak can now run by holding SHIFT.");
    ScriptedInput::KeyDown(SDLK_LSHIFT);
    engine->RunFrames(2);
    ScriptedInput::KeyUp(SDLK_LSHIFT);
    EXPECT_EQ(Tip(), "");

    // The puzzle room lights the count while the protagonist is inside.
    StandAt(WorldAt("puzzle_room"));
    EXPECT_EQ(Lit(fireflies, "Firefly"), "1000");
    StandAt(glm::vec3(0.0f, 0.5f, 6.0f));
    EXPECT_EQ(Lit(fireflies, "Firefly"), "0000");
    ExpectNoWarning();
}

TEST_F(FeedbackLevelsTest, TheMinionLevelsAltarsGlowInTurnAndItsTipsChain)
{
    ChangeScene("level1_mid_room.scene", 3);
    std::shared_ptr<Entity> first = engine->FindByName("altar_protagonist");
    std::shared_ptr<Entity> second = engine->FindByName("altar_minion");
    const float& firstGlow =
        first->getChild("altar_model")->getComponent<RenderableCmp>()->getEmissIntensity();
    const float& secondGlow =
        second->getChild("altar_model")->getComponent<RenderableCmp>()->getEmissIntensity();
    ASSERT_TRUE(engine->RunUntil([&] { return firstGlow > 4.0f; }, 300)) << "the protagonist's altar first";
    EXPECT_FLOAT_EQ(secondGlow, 0.0f);
    ASSERT_TRUE(engine->RunUntil([&] { return secondGlow > 4.0f; }, 200)) << "then the minion's";
    EXPECT_FLOAT_EQ(firstGlow, 0.0f);

    // The minion's fireflies: both lit while it can take two powers.
    std::shared_ptr<Entity> fireflies = engine->FindByName("minion_fireflies");
    ASSERT_TRUE(fireflies);
    EXPECT_EQ(Lit(fireflies, "Minion_firefly"), "11");

    // The protagonist starts on its altar: tip 5, then RUN shows 6, CHANGE_PLAYER 7, INTERACT clears.
    EXPECT_EQ(Tip(), "The minion can get a power from Murak itself. Request them with Q or SHIFT.");
    const auto tap = [&](SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(key);
        engine->RunFrames(1);
    };
    tap(SDLK_LSHIFT);
    EXPECT_EQ(Tip(), "Control can be changed between both by pressing E.");
    tap(SDLK_e);
    EXPECT_EQ(Tip(),
              "This minion can hold only one power. Interact with the altar while controling the minion to "
              "return it.");
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    engine->RunFrames(1);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    engine->RunFrames(1);
    EXPECT_EQ(Tip(), "");
}

TEST_F(FeedbackLevelsTest, TheWaterLevelsAltarSpraysPointAtTheWater)
{
    ChangeScene("Nexus_with_water.scene", 3);
    const float level = engine->FindByName("water")->getWorldTransform().getTranlation().y;
    std::shared_ptr<Entity> any = engine->FindByName("water_altar");
    ASSERT_TRUE(any);
    const Entity::EntityList altars = any->getSpace()->getAllObjects("water_altar");
    EXPECT_EQ(altars.size(), 3u);
    for (const std::shared_ptr<Entity>& altar : altars)
    {
        const float altarLevel = altar->getComponent<WaterAltarCmp>()->water_level;
        std::shared_ptr<Entity> spray = altar->getChild("Water_altar_particles");
        ASSERT_TRUE(spray);
        const float velocity = spray->getComponent<ParticleSystemCmp>()->getEmitter()->getStartVel().y;
        SCOPED_TRACE(testing::Message() << "altar of level " << altarLevel << ", water at " << level);
        EXPECT_EQ(velocity, level > altarLevel ? -2.0f : (level < altarLevel ? 2.0f : 0.0f));
    }
}
