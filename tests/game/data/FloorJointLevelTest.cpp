// The joints of the levels' floors, walked with the forward key as a player does: the water level's last
// floating platform to its far shore (the water raised by the high altar) and on across the far shore, and
// the fourth level's start floor to the chasm platform resting at its near stop. The protagonist keeps its
// pace over each joint (no frame in which it stops) and never sinks into what it walks on, at frame steps
// of 1/60 s and 1/10 s.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "physics/CollisionCmp.h"
#include "physics/RigidBodyCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "water/WaterAltarCmp.h"
#include "world/Entity.h"

namespace
{
struct StepCase
{
    const char* name;
    std::uint32_t stepMs;
};

class FloorJointLevelTest : public GameLevelTest, public ::testing::WithParamInterface<StepCase>
{
protected:
    void SetUp() override { StartGame(GetParam().stepMs); }
    void TearDown() override
    {
        ScriptedInput::KeyUp(SDLK_w);
        GameLevelTest::TearDown();
    }

    void Open(const char* scene, const char* name)
    {
        engine->DuringNextFrame([this, scene] { engine->app().setScene(scene); });
        ASSERT_TRUE(engine->RunUntil(
            [&] { return engine->getScene() && engine->getScene()->getName() == name; }, 200));
        engine->RunFrames(5);
        feet = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(feet);
    }
    glm::vec3& At() const { return feet->getTransform().getTranlation(); }
    // Sets the protagonist down at rest with its sphere's centre at `position`.
    void Place(const glm::vec3& position, unsigned frames)
    {
        At() = position;
        feet->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }

    // Holds the forward key (the camera looks along -z in both levels) until the protagonist passes
    // z = `endZ`. After the first `warmUp` z units of the walk (the start of the walk is slow), every frame
    // must carry it at least half the walking speed's step, except single frames; the sphere's centre
    // never drops below `lowest`.
    void WalkTo(float endZ, float warmUpZ, float walkSpeed)
    {
        const float dt = std::min(GetParam().stepMs / 1000.0f, 1.0f / 30.0f); // the engine's longest step
        const float minStep = 0.5f * walkSpeed * dt;
        float lowest = At().y;
        int slow = 0;
        int longestStop = 0;
        float stopZ = 0.0f;
        std::ostringstream trace;
        ScriptedInput::KeyDown(SDLK_w);
        float before = At().z;
        unsigned frame = 0;
        for (; frame < 600 && At().z > endZ; ++frame)
        {
            engine->RunFrames(1);
            const glm::vec3 now = At();
            trace << now.z << "," << now.y << " ";
            lowest = std::min(lowest, now.y);
            if (now.z < warmUpZ)
            {
                slow = before - now.z < minStep ? slow + 1 : 0;
                if (slow > longestStop)
                {
                    longestStop = slow;
                    stopZ = now.z;
                }
            }
            before = now.z;
        }
        ScriptedInput::KeyUp(SDLK_w);
        EXPECT_LT(frame, 600u) << "stuck at " << At().z << "\n" << trace.str();
        EXPECT_LE(longestStop, 1) << "stopped for " << longestStop << " frames at z = " << stopZ << "\n"
                                  << trace.str();
        EXPECT_GT(lowest, 0.45f) << "sank into the floor\n" << trace.str();
    }

    std::shared_ptr<Entity> feet;
};
} // namespace

TEST_P(FloorJointLevelTest, WaterLevelLastPlatformToTheFarShoreAndAcrossIt)
{
    Open("Nexus_with_water.scene", "nexus_with_water");
    // The high altar raises the water until the platforms lie flush with the shores.
    std::shared_ptr<WaterAltarCmp> high;
    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
            if (altar->water_level == -0.1f)
                high = altar;
    ASSERT_TRUE(high);
    const glm::vec3 altar = high->getOwner()->getTransform().getTranlation();
    Place(glm::vec3(altar.x, 0.5f, altar.z), 4);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT); // INTERACT
    engine->RunFrames(1);
    ScriptedInput::MouseButtonUp(SDL_BUTTON_LEFT);
    ASSERT_TRUE(engine->RunUntil([&] { return !high->isBusy(); }, 400));
    engine->RunFrames(2);

    // From the middle of the last platform over the joint (z about -15.9) and across the far shore.
    Place(glm::vec3(0.0f, 0.55f, -11.0f), 6);
    WalkTo(-24.0f, -13.5f, 4.0f);
}

TEST_P(FloorJointLevelTest, FourthLevelStartFloorToTheChasmPlatform)
{
    Open("Level2_Phase1.scene", "level2_phase1");
    std::shared_ptr<Entity> platform = engine->FindByName("chasm_platform");
    ASSERT_TRUE(platform);
    const glm::vec3 deck = platform->getWorldTransform().getTranlation();
    const glm::vec3 size = platform->getWorldTransform().getScale();
    const float top = deck.y + 0.5f * size.y;
    const float nearEdge = deck.z + 0.5f * size.z;
    ASSERT_NEAR(top, 0.0f, 1e-4f) << "the platform rests flush with the start floor";
    // The intro's camera trigger lies just before the joint; its cut-scene (which holds the protagonist)
    // is not what this walk is about.
    std::shared_ptr<Entity> intro = engine->FindByName("intro_cutscene_trigger");
    if (intro && intro->getComponent<CollisionCmp>())
        intro->getComponent<CollisionCmp>()->setActive(false);
    Place(glm::vec3(deck.x, 0.5f, nearEdge + 2.5f), 6);
    WalkTo(deck.z, nearEdge + 1.5f, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, FloorJointLevelTest,
                         ::testing::Values(StepCase{"Sixtieth", 17}, StepCase{"Tenth", 100}),
                         [](const ::testing::TestParamInfo<StepCase>& info)
                         { return std::string(info.param.name); });
