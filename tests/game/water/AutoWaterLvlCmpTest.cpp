// The floating platform of the water test level: its depth under the water on every frame of a move, its
// colliders, and a level without water.

#include "WaterTestLevel.h"
#include "physics/BoxColliderCmp.h"
#include "physics/SphereColliderCmp.h"
#include "support/ConsoleCapture.h"
#include "water/AutoWaterLvlCmp.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterMovementCmp.h"

// Checks the floating platform of the water test level: it follows the water's height minus a
// fixed sink on each frame, and a level with no water leaves it where it is.
class AutoWaterLvlCmpTest : public WaterTestLevel
{
protected:
    float PlatformY() const { return Find("float_platform")->getTransform().getTranlation().y; }
};

TEST_F(AutoWaterLvlCmpTest, APlatformFloatsUnderTheWaterOnEveryFrameOfAMove)
{
    std::shared_ptr<Entity> platform = Find("float_platform");
    EXPECT_EQ(platform->getChild("deck")->getComponent<BoxColliderCmp>()->getCollType(), MOVABLE_STATIC);
    EXPECT_EQ(platform->getChild("buoy")->getComponent<SphereColliderCmp>()->getCollType(), STATIC)
        << "only box colliders become movable";
    // The water starts at 5 and the platform sits 0.8 below it, so y is 4.2.
    EXPECT_FLOAT_EQ(PlatformY(), 5.0f - 0.8f) << "scale y 2 sinks it 0.8";

    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::shared_ptr<WaterAltarCmp> altar = entity->getComponent<WaterAltarCmp>())
            if (altar->water_level == 8.0f)
                altar->Use();
    // The loop stops when the water stops or after 120 frames. The platform's offset from the
    // water is asserted on each of those frames, not only at the end.
    int frames = 0;
    while (Cmp<WaterMovementCmp>("water")->isMoving() && frames < 120)
    {
        engine->RunFrames(1);
        ++frames;
        ASSERT_FLOAT_EQ(PlatformY(), Level() - 0.8f) << "frame " << frames;
    }
    EXPECT_FLOAT_EQ(PlatformY(), 8.0f - 0.8f);
    // The move changes only y, so x keeps its authored 4.
    EXPECT_EQ(platform->getTransform().getTranlation().x, 4.0f);
}

TEST_F(AutoWaterLvlCmpTest, WithoutWaterThePlatformStaysAndWarnsOnce)
{
    GoTo("dry.scene", 20);
    EXPECT_FLOAT_EQ(PlatformY(), 1.5f);
    const std::string log = engine->LogSinceStart();
    // The loaded scene runs 20 frames, yet each warning appears exactly once.
    EXPECT_EQ(CountOf(log, "The object \"float_platform\" expects an entity \"water\""), 1);
    EXPECT_EQ(CountOf(log, "WARNING: Water Altar expects water in the level"), 1);
}
