// Directional movement on the fireball test level: a wall-like entity slides out and back on signals,
// turns back when a signal comes during a move, starts inverted or waiting for a pre-move, and takes a
// negative duration as 0.

#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "FireballTestLevel.h"
#include "hazards/DirectionalMovementCmp.h"

// Tests a mover entity that slides between where it is placed and a far end on signals. Mover
// spawns it from an inline JSON prototype at PLACED, and its callback writes each Settings value
// into the prototype's DirectionalMovementCmp. Each test then alternates Signal with RunSeconds or
// RunFrames, which move it on. It then checks the result with At and Gap against PLACED and PLACED
// + DIR, and with Moving. The tolerances are loose (0.1) mid-move and tight (1e-4) once a move has
// had its full time.
class DirectionalMovementTest : public FireballTestLevel
{
protected:
    // Home position; every expectation is measured from here, so changing it only shifts the
    // expected values.
    const glm::vec3 PLACED{-20.0f, 3.0f, 20.0f};
    // Offset of the far end, 4 units along x only, so halfway out is PLACED.x + 2 and y and z
    // never change during a regular move.
    const glm::vec3 DIR{4.0f, 0.0f, 0.0f};

    // Defaults used by Mover({}): a 2 s move with no inversion and no pre-move, so
    // RunSeconds(2.1f) is always enough to finish one move.
    struct Settings
    {
        float time = 2.0f;
        bool inverted = false;
        bool premove = false;
        // Offset of the pre-move's starting point from PLACED; only read when premove is set.
        glm::vec3 predir{0.0f};
        // Duration of the pre-move back home; the pre-move test uses 1 s, so its halfway point
        // comes at 0.5 s.
        float pretime = 2.0f;
    };
    // EXPECT rather than ASSERT because gtest's fatal assertions need a void function, so a failed
    // spawn still returns the null pointer.
    std::shared_ptr<Entity> Mover(const Settings& settings)
    {
        // The lambda captures settings by reference and edits the component of the prototype it is
        // handed.
        std::shared_ptr<Entity> mover =
            Spawn(R"({"name": "mover", "cmps": {"DirectionalMovementCmp": {}}})", PLACED,
                  [&](Entity& prototype)
                  {
                      std::shared_ptr<DirectionalMovementCmp> cmp =
                          prototype.getComponent<DirectionalMovementCmp>();
                      cmp->dir = DIR;
                      cmp->time = settings.time;
                      cmp->inverted = settings.inverted;
                      cmp->premove = settings.premove;
                      cmp->predir = settings.predir;
                      cmp->pretime = settings.pretime;
                  });
        EXPECT_TRUE(mover);
        return mover;
    }
    // Reads the entity's own transform, not the world transform.
    static glm::vec3 At(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
    }
    // Euclidean distance, so a single check covers drift on all three axes.
    static float Gap(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
    static bool Moving(const std::shared_ptr<Entity>& entity)
    {
        return entity->getComponent<DirectionalMovementCmp>()->isMoving();
    }
};

TEST_F(DirectionalMovementTest, EachSignalSendsItOutOrBackEasingInAndOut)
{
    std::shared_ptr<Entity> mover = Mover({});
    // A full second with no signal shows the mover does not drift from PLACED on its own.
    RunSeconds(1.0f);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-5f) << "it rests at home without signals";
    EXPECT_FALSE(Moving(mover));

    Signal(mover, true);
    RunSeconds(0.5f);
    // Smooth step: a quarter of the time covers 0.25^2 * (3 - 0.5) = 15.6 % of the way.
    EXPECT_NEAR(At(mover).x, PLACED.x + 4.0f * 0.15625f, 0.1f);
    EXPECT_TRUE(Moving(mover));
    // One second in total is half of the 2 s move, where smooth step gives exactly 0.5 of DIR.x =
    // 4.
    RunSeconds(0.5f);
    EXPECT_NEAR(At(mover).x, PLACED.x + 2.0f, 0.1f) << "halfway at half time";
    // 2.1 s in total, just past the 2 s duration, so the move has finished and Moving is false.
    RunSeconds(1.1f);
    EXPECT_LT(Gap(At(mover), PLACED + DIR), 1e-4f);
    EXPECT_FALSE(Moving(mover));

    // The state is not read: a deactivating signal is the next toggle, back home.
    Signal(mover, false);
    RunSeconds(2.1f);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-4f);
}

TEST_F(DirectionalMovementTest, ASignalHalfwayTurnsItBackHomeOneSecondLater)
{
    std::shared_ptr<Entity> mover = Mover({});
    Signal(mover, true);
    // Halfway out, at x = -20 + 2 = -18.
    RunSeconds(1.0f);
    const float turnedAt = At(mover).x;
    EXPECT_NEAR(turnedAt, PLACED.x + 2.0f, 0.1f);
    // A signal while moving reverses the motion from where it is.
    Signal(mover, true);
    engine->RunFrames(1);
    EXPECT_NEAR(At(mover).x, turnedAt, 0.1f) << "no jump at the turn";
    // It spent 1 s going out, so the way back also takes 1 s: still moving at 0.9 s, home at 1.0
    // s.
    RunSeconds(0.9f);
    EXPECT_TRUE(Moving(mover));
    RunSeconds(0.1f);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-4f) << "home 1 s after the turn";
    EXPECT_FALSE(Moving(mover));
    // The next signal sends it out again.
    Signal(mover, true);
    RunSeconds(2.1f);
    EXPECT_LT(Gap(At(mover), PLACED + DIR), 1e-4f);
}

TEST_F(DirectionalMovementTest, InvertedStartsAtTheFarEndAndFirstComesBackToWhereItWasPlaced)
{
    Settings settings;
    settings.inverted = true;
    std::shared_ptr<Entity> mover = Mover(settings);
    // One frame is enough for the inverted start to take it to the far end.
    engine->RunFrames(1);
    EXPECT_LT(Gap(At(mover), PLACED + DIR), 1e-4f);
    Signal(mover, true);
    RunSeconds(2.1f);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-4f);
}

TEST_F(DirectionalMovementTest, APreMoveWaitsAwayComesHomeOnTheFirstSignalAndIgnoresSignalsMeanwhile)
{
    Settings settings;
    settings.premove = true;
    settings.predir = glm::vec3(0.0f, 5.0f, 0.0f);
    settings.pretime = 1.0f;
    std::shared_ptr<Entity> mover = Mover(settings);
    // The pre-move does not start by itself: after a second it still sits at PLACED + predir and
    // is not moving.
    RunSeconds(1.0f);
    EXPECT_LT(Gap(At(mover), PLACED + settings.predir), 1e-4f) << "waiting";
    EXPECT_FALSE(Moving(mover));

    Signal(mover, true);
    // Half of pretime 1 s brings it halfway down the 5-unit y offset, to PLACED.y + 2.5.
    RunSeconds(0.5f);
    EXPECT_NEAR(At(mover).y, PLACED.y + 2.5f, 0.1f);
    Signal(mover, true);
    Signal(mover, false);
    // 0.5 + 0.6 = 1.1 s, past pretime, so the pre-move has ended at PLACED despite the two signals
    // sent during it.
    RunSeconds(0.6f);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-4f) << "home, the signals during the pre-move ignored";
    // Two frames pass with it at home before the next signal.
    engine->RunFrames(2);
    Signal(mover, true);
    RunSeconds(2.1f);
    EXPECT_LT(Gap(At(mover), PLACED + DIR), 1e-4f) << "the first signal after it goes out";
}

TEST_F(DirectionalMovementTest, NegativeDurationsBecomeZeroWithAWarningAndMalformedOverridesAreSkipped)
{
    Settings settings;
    settings.time = -3.0f;
    settings.premove = true;
    settings.predir = glm::vec3(0.0f, 5.0f, 0.0f);
    settings.pretime = -1.0f;
    // Both negative durations are clamped while the component is initialised at spawn, so the
    // warnings already exist here.
    std::shared_ptr<Entity> mover = Mover(settings);
    EXPECT_EQ(
        LogCount(
            "WARNING DirectionalMovementCmp::LogicInit: \"time\" of \"mover\" is negative (-3); 0 is used."),
        1);
    EXPECT_EQ(
        LogCount("WARNING DirectionalMovementCmp::LogicInit: \"pretime\" of \"mover\" is negative (-1); 0 is "
                 "used."),
        1);
    // Each move then takes a frame.
    Signal(mover, true);
    // Three frames cover the zero-length pre-move home.
    engine->RunFrames(3);
    EXPECT_LT(Gap(At(mover), PLACED), 1e-4f);
    Signal(mover, true);
    // Two frames then cover the zero-length move out to PLACED + DIR.
    engine->RunFrames(2);
    EXPECT_LT(Gap(At(mover), PLACED + DIR), 1e-4f);

    // The level's "lone_wall" has "time": "slow": skipped with a warning, the default kept.
    EXPECT_FLOAT_EQ(Cmp<DirectionalMovementCmp>("lone_wall")->time, 2.0f);
    EXPECT_EQ(LogCount("the override \"time\" of class DirectionalMovementCmp has the wrong JSON type"), 1);
}
