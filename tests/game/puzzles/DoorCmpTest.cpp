// Doors and trap doors driven by the activation signal.

#include <algorithm>
#include <cmath>

#include "PuzzleTestLevel.h"
#include "anim/AnimationCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "puzzles/DoorCmp.h"
#include "support/ConsoleCapture.h"

using DoorTest = PuzzleTestLevel;

TEST_F(DoorTest, ADoorClosingHalfWayContinuesFromTheMirroredTimeOfItsClip)
{
    std::shared_ptr<Entity> door = Find("door");
    auto anim = door->getComponent<AnimationCmp>();
    // Clouds already in the level, so only the ones the door adds are counted.
    const int dust = Count("door_dust");
    Signal(door, true);
    engine->RunFrames(18); // 0.306 s of "Open"
    // How long Open has run when the signal switches, checked within two frame steps of the frames
    // run.
    const float opened = anim->getEllapsedTime();
    EXPECT_NEAR(opened, 18 * DT, 2 * DT);
    Signal(door, false);
    EXPECT_TRUE(anim->isCurrentAnimName("Close"));
    // Close starts at one minus the time Open ran: Open at 0.3 gives Close at 0.7, so the door
    // goes back from the same point.
    EXPECT_NEAR(anim->getEllapsedTime(), 1.0f - opened, 1e-4f);
    EXPECT_EQ(Count("door_dust"), dust + 3) << "one cloud on opening, two on closing";
    // The clouds stand at the door, and 0.5 to either side of it along x when closing.
    std::vector<float> xs;
    // Keeps only clouds at z -2 and within 1 of x 0, the ones at this door, and collects their x.
    for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
        if (std::string(entity->getName().c_str()) == "door_dust" &&
            std::abs(entity->getTransform().getTranlation().z + 2.0f) < 1e-4f &&
            std::abs(entity->getTransform().getTranlation().x) < 1.0f)
            xs.push_back(entity->getTransform().getTranlation().x);
    // Sorted so the three x values can be matched to -0.5, 0 and 0.5 whatever order the clouds
    // were made in.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_FLOAT_EQ(xs[0], -0.5f);
    EXPECT_FLOAT_EQ(xs[1], 0.0f);
    EXPECT_FLOAT_EQ(xs[2], 0.5f);

    // A repeated state does nothing; an ended clip starts the other one from 0.
    Signal(door, false);
    // A second false adds no clouds.
    EXPECT_EQ(Count("door_dust"), dust + 3);
    // Lets Close run to its end, within 90 frames.
    ASSERT_TRUE(engine->RunUntil([&] { return !anim->isPlaying(); }, 90));
    Signal(door, true);
    // After a clip has ended, Open starts from 0 instead of a mirrored time.
    EXPECT_NEAR(anim->getEllapsedTime(), 0.0f, 1e-4f);
}

TEST_F(DoorTest, ADoorThatStartsOpenPlaysItsOpeningAndIgnoresAnotherOpen)
{
    // "opened" set through the archetype instance's overrides: the door opens as the scene starts.
    std::shared_ptr<Entity> door = Find("open_door");
    auto anim = door->getComponent<AnimationCmp>();
    EXPECT_TRUE(door->getComponent<DoorCmp>()->isOpened());
    EXPECT_TRUE(anim->isCurrentAnimName("Open"));
    // The open door's door_mid_collider is already inactive at scene start.
    EXPECT_FALSE(door->getChild("door_mid_collider")->getComponent<CollisionCmp>()->isActive());
    const float elapsed = anim->getEllapsedTime();
    Signal(door, true);
    EXPECT_FLOAT_EQ(anim->getEllapsedTime(), elapsed) << "a repeated state does nothing";
}

TEST_F(DoorTest, ADoorWithoutItsColliderWarnsAtEverySwitchAndStillAnimates)
{
    std::shared_ptr<Entity> door = Find("bare_door");
    // The log so far, so only lines written by the two switches are counted.
    const std::string before = engine->LogSinceStart();
    Signal(door, true);
    Signal(door, false);
    const std::string log = engine->LogSinceStart().substr(before.size());
    // One warning for each switch, two in all, and the clip still changes to Close.
    EXPECT_EQ(CountOf(log, "WARNING DoorCmp::getColliderEnt: The collider of the door was not found."), 2);
    EXPECT_TRUE(door->getComponent<AnimationCmp>()->isCurrentAnimName("Close"));
}

TEST_F(DoorTest, ATrapDoorVanishesOnOnAndComesBackWithItsColliderOnOff)
{
    std::shared_ptr<Entity> trap = Find("trap_door");
    auto collider = trap->getComponent<CollisionCmp>();
    auto renderable = trap->getComponent<RenderableCmp>();
    // Dropped from 1.5 above the panel with 40 frames to land; a height of 0.7 shows the panel
    // holds the character.
    Place(glm::vec3(-36.0f, 1.5f, 0.0f), 40);
    EXPECT_NEAR(Position().y, 0.7f, 0.05f) << "standing on the panel";

    // A true signal turns off the collider and the visual at once.
    Signal(trap, true);
    EXPECT_FALSE(collider->isActive());
    EXPECT_FALSE(renderable->isVisible());
    engine->RunFrames(40);
    // With the panel gone, the character ends at floor height 0.5.
    EXPECT_NEAR(Position().y, 0.5f, 0.05f) << "fallen through to the floor";

    Signal(trap, true);
    EXPECT_FALSE(collider->isActive()) << "a repeated state is applied again";
    Signal(trap, false);
    EXPECT_TRUE(collider->isActive());
    EXPECT_TRUE(renderable->isVisible());
    // The same drop lands on the panel again once the false signal has brought it back.
    Place(glm::vec3(-36.0f, 1.5f, 0.0f), 40);
    EXPECT_NEAR(Position().y, 0.7f, 0.05f) << "the panel holds again";
}
