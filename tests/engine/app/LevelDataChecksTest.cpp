// Bad values and misplaced documents in level data: each is refused with one WARNING that names the
// document (and the entity and key where there is one), the previous value is kept, and nothing turns
// into a non-finite number.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "gfx/Graphics.h"
#include "physics/CollisionCmp.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "support/ConsoleCapture.h"

// Adds nothing to AppTest; it only gives these tests their own suite.
class LevelDataChecksTest : public AppTest
{
};

TEST_F(LevelDataChecksTest, BadValuesAreRefusedNamingWhereTheyCameFrom)
{
    EngineHarness engine(Fixture("bad_values"));
    // The count must be 1: bad level data must not cut the first frame short.
    ASSERT_EQ(engine.RunFrames(1), 1u);
    const std::string log = engine.LogSinceStart();
    // Most entries stop at `(document \"` because the path before the file name can differ.
    // Separate tail entries check the file, entity and key. Each entry must match once, so a
    // warning that is missing or repeated fails.
    const char* expected[] = {
        "WARNING Input::LoadActions: The Inputs document has no \"keyboard\", \"mouse\" or \"controller\" "
        "section; no actions are bound (document \"",
        "WARNING Transform3D::Load: \"scale\" holds a value that is not a finite number; the previous value "
        "is kept (document \"",
        "crate.arche\", entity \"crate\", key \"scale\").",
        "WARNING CollisionCmp::Load: \"coll_type\" \"SOLID\" is not a collision type (STATIC, DYNAMIC, "
        "MOVABLE_STATIC); the previous value is kept (document \"",
        "WARNING RigidBodyCmp::Load: \"mass\" is not a finite number; the previous value is kept (document "
        "\"",
        "crate.arche\", entity \"crate\", key \"mass\").",
        "WARNING RigidBodyCmp::LoadProperties: \"mass\" is below 0; the previous value is kept (document \"",
        "level.spaces\", entity \"heavy\", key \"mass\").",
        "WARNING LevelSettingCmp::Physics::Load: \"drag\" is outside 0 to 1; the previous value is kept "
        "(document \"",
        "settings.arche\", entity \"settings\", key \"drag\").",
        "WARNING LevelSettingCmp::Physics::Load: \"gravity\" is not a finite number; the previous value is "
        "kept (document \"",
        "WARNING LevelSettingCmp::Physics::LoadProperties: \"drag\" is outside 0 to 1; the previous value is "
        "kept (document \"",
        "WARNING Archetype::Load: The archetype document is empty (null); the prototype is empty (document "
        "\"",
        "hollow.arche\").",
    };
    // On failure, both the line and the whole log are printed.
    for (const char* line : expected)
        EXPECT_EQ(CountOf(log, line), 1) << line << "\n" << log;

    // The previous values are in force: defaults, and the one good override.
    for (const char* name : {"crate", "heavy"})
    {
        SCOPED_TRACE(name);
        std::shared_ptr<Entity> crate = engine.FindByName(name);
        ASSERT_TRUE(crate);
        // Scale 1, mass 1 and STATIC are the values in force before the refused ones.
        EXPECT_EQ(crate->getTransform().getScale(), glm::vec3(1.0f));
        EXPECT_EQ(crate->getComponent<RigidBodyCmp>()->getMass(), 1.0f);
        EXPECT_EQ(crate->getComponent<CollisionCmp>()->getCollType(), STATIC);
    }
    EXPECT_EQ(PhysicsSystem::getInstance().getDrag(), 0.98f);
    // 30 differs from the 9.8 default, so the valid gravity still got through while the non-finite
    // one was refused.
    EXPECT_EQ(PhysicsSystem::getInstance().getGravityForce(), 30.0f);
}

TEST_F(LevelDataChecksTest, LayersFileNamingASpacesDocumentIsRefused)
{
    EngineHarness engine(Fixture("bad_values"));
    ASSERT_EQ(engine.RunFrames(1), 1u);
    // The switch is asked for during a frame, and two more frames run before the log is read.
    engine.DuringNextFrame([&engine] { engine.app().setScene("spaces_as_layers.scene"); });
    engine.RunFrames(2);
    const std::string log = engine.LogSinceStart();
    // Only the tail of the message is matched, and it must appear once.
    EXPECT_EQ(CountOf(log, "level.spaces\" of the scene 'spaces_as_layers' is a spaces document; no layers "
                           "are made from it."),
              1)
        << log;
    // The refused document must leave no "world" layer behind.
    EXPECT_FALSE(Gfx::Graphics::getInstance().CheckLayerExistance("world"));
}
