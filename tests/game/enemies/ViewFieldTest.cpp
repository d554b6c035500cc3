// The view field: range (with the factor), the horizontal sight ray and what it looks through, on the camera
// test level with a watching enemy in a free corner of the yard.

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "EnemyTestLevel.h"
#include "enemies/ViewFieldCmp.h"
#include "physics/CollisionCmp.h"
#include "support/ConsoleCapture.h"

// Fixture for every test below. SetUp spawns the watching enemy with a view distance of 5 and a
// static "Player" box 3 units ahead on +z, then makes that box the view field's target, so each
// test starts with the target in front and nothing in between.
class ViewFieldTest : public EnemyTestLevel
{
protected:
    // The enemy watches from E along +z; the target is a solid box of the "Player" group.
    static constexpr float Y = 1.0f;
    const glm::vec3 E{20.0f, Y, -20.0f};

    void SetUp() override
    {
        EnemyTestLevel::SetUp();
        // A skipped or fatally failed base setup has no level to spawn into, so the enemy and the
        // target are never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the distance is overridden; the first test expects the factor to start at 1.
        enemy = Enemy(E, R"("ViewFieldCmp": {"view_distance": 5.0})");
        ASSERT_TRUE(enemy);
        view = enemy->getComponent<ViewFieldCmp>();
        target = Spawn(R"({"name": "sight_target", "cmps": {"BoxColliderCmp": {"coll_type": "STATIC",
                         "coll_group": "Player"}}})",
                       E + glm::vec3(0.0f, 0.0f, 3.0f));
        ASSERT_TRUE(view && target);
        view->setTarget(target);
    }

    void PlaceTarget(const glm::vec3& offset)
    {
        // Moving the transform alone leaves the collider's bounding volume where it was;
        // refreshing it lets the sight ray hit the box at its new place.
        target->getTransform().getTranlation() = E + offset;
        target->getComponent<CollisionCmp>()->UpdateBoundingVolume();
    }
    // The sight after one frame.
    bool SeenAfterAFrame()
    {
        // One frame lets the component update, so `seen` reflects the current placement and not
        // the previous one.
        engine->RunFrames(1);
        return view->seen;
    }

    std::shared_ptr<Entity> enemy, target;
    std::shared_ptr<ViewFieldCmp> view;
};

// The range is view_distance x factor: 5 at factor 1, so 6 is out; at factor 1.5 it is 7.5, so 6
// is in.
TEST_F(ViewFieldTest, TheRangeGrowsWithTheFactorAndAHiddenTargetResetsIt)
{
    EXPECT_TRUE(SeenAfterAFrame()) << "3 units ahead, nothing between";
    PlaceTarget(glm::vec3(0.0f, 0.0f, 5.0f));
    EXPECT_TRUE(SeenAfterAFrame()) << "exactly at the range counts as within";
    PlaceTarget(glm::vec3(0.0f, 0.0f, 6.0f));
    EXPECT_FALSE(SeenAfterAFrame());
    EXPECT_FLOAT_EQ(view->factor, 1.0f) << "out of range leaves the factor";

    view->factor = 1.5f;
    EXPECT_TRUE(SeenAfterAFrame()) << "6 units within 5 x 1.5";
    EXPECT_FLOAT_EQ(view->factor, 1.5f);

    // The wall stands 2 units ahead, between the enemy and the target at 6, which is within the
    // widened range of 7.5.
    Wall(E + glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(3.0f, 3.0f, 0.2f));
    EXPECT_FALSE(SeenAfterAFrame()) << "a wall hides it";
    EXPECT_FLOAT_EQ(view->factor, 1.0f) << "a hidden target within range puts the factor back";
    view->factor = 1.5f;
    // 7.6 > 5 x 1.5 = 7.5, so the target is out of range and the raised factor stays at 1.5 even
    // with the wall still standing.
    PlaceTarget(glm::vec3(0.0f, 0.0f, 7.6f));
    EXPECT_FALSE(SeenAfterAFrame());
    EXPECT_FLOAT_EQ(view->factor, 1.5f) << "beyond the widened range nothing is cast";
}

TEST_F(ViewFieldTest, WhatTheSightRayLooksThrough)
{
    // Each row places a wall 1.5 units ahead, between the enemy and the target at 3, with extra
    // collider keys and tags. `seen` is whether the target stays visible through it.
    const struct
    {
        const char* what;
        std::string collider;
        std::string tags;
        bool seen;
    } cases[] = {
        {"a solid wall", "", "[]", false},
        {"a solid door", R"(, "coll_group": "Door")", "[]", false},
        {"a ghost door", R"(, "coll_group": "Door", "ghost": true)", "[]", false},
        {"a ghost trigger", R"(, "ghost": true)", "[]", true},
        {"a camera collider", R"(, "coll_group": "Camera")", "[]", true},
        {"another enemy of the same group", R"(, "coll_group": "Enemies")", R"(["Enemy"])", true},
    };
    for (const auto& c : cases)
    {
        std::shared_ptr<Entity> between =
            Wall(E + glm::vec3(0.0f, 0.0f, 1.5f), glm::vec3(3.0f, 3.0f, 0.2f), c.collider, c.tags);
        ASSERT_TRUE(between) << c.what;
        EXPECT_EQ(SeenAfterAFrame(), c.seen) << c.what;
        // The wall is destroyed and a frame is run before the next row, so a blocking wall from an
        // earlier row cannot hide the target in a later one.
        between->Destroy();
        engine->RunFrames(1);
    }
}

TEST_F(ViewFieldTest, ATargetAboveOrBelowIsHiddenWithoutAnyNaN)
{
    const struct
    {
        glm::vec3 offset;
        const char* what;
    } cases[] = {
        {glm::vec3(0.0f, 3.0f, 0.0f), "straight above"},
        {glm::vec3(0.0f, -3.0f, 0.0f), "straight below"},
        {glm::vec3(0.0f, 3.0f, 1.0f), "above, beyond its own height"},
    };
    for (const auto& c : cases)
    {
        // Each case first puts the target back 3 units ahead and in sight, so a hidden result
        // comes from the new offset alone.
        ASSERT_TRUE(SeenAfterAFrame()) << "back in front first";
        // All the offsets lie within 5 x 1.5; for example (0, 3, 1) is about 3.16 away. A factor
        // that falls back to 1 therefore shows the target counted as hidden within range, not as
        // out of range.
        view->factor = 1.5f;
        PlaceTarget(c.offset);
        EXPECT_FALSE(SeenAfterAFrame()) << c.what;
        EXPECT_FLOAT_EQ(view->factor, 1.0f) << c.what;
        PlaceTarget(glm::vec3(0.0f, 0.0f, 3.0f));
    }
    // A degenerate sight direction must not print a NaN anywhere in the log.
    EXPECT_EQ(engine->LogSinceStart().find("nan"), std::string::npos);
}

TEST_F(ViewFieldTest, WithoutATargetItWarnsEveryFrameAndKeepsItsSight)
{
    ASSERT_TRUE(SeenAfterAFrame());
    view->setTarget(nullptr);
    // Warnings logged earlier are subtracted, so only the three frames below count: one warning
    // per frame.
    const int before = CountOf(engine->LogSinceStart(), "ViewFieldCmp::Update: Target not set");
    engine->RunFrames(3);
    EXPECT_EQ(CountOf(engine->LogSinceStart(), "ViewFieldCmp::Update: Target not set") - before, 3);
    EXPECT_TRUE(view->seen) << "the last sight is kept";

    // A target that no longer exists counts as none.
    view->setTarget(target);
    target->Destroy();
    target.reset();
    engine->RunFrames(2);
    // The three earlier warnings plus at least one from the two new frames, so the destroyed
    // target must also be treated as no target.
    EXPECT_GE(CountOf(engine->LogSinceStart(), "ViewFieldCmp::Update: Target not set") - before, 4);
}

// Loads without a level entity; a string for view_multiplier keeps its default of 1.5 and logs the
// type warning.
TEST_F(ViewFieldTest, SettingsLoadFromTheDocumentAndOverridesWithWrongTypesWarned)
{
    ViewFieldCmp loaded;
    loaded.Load(ParseJson(R"({"view_distance": 8.5, "view_multiplier": "wide"})"));
    EXPECT_FLOAT_EQ(loaded.view_distance, 8.5f);
    EXPECT_FLOAT_EQ(loaded.view_multiplier, 1.5f) << "a wrong type keeps the default";
    EXPECT_NE(engine->LogSinceStart().find("\"view_multiplier\" must be a number"), std::string::npos);
}
