// The animation system: registration order, unordered removal, and which components it advances.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "anim/Animation.h"
#include "core/Memory.h"
#include "support/JsonText.h"

#include "AnimTestSupport.h"

namespace
{

class AnimationSystemTest : public AnimModulesTest
{
protected:
    std::shared_ptr<AnimationCmp> MakeAnimated()
    {
        std::shared_ptr<Entity> entity = Keep(Memory::MakeShared<Entity>());
        std::shared_ptr<AnimationCmp> animation = Memory::MakeShared<AnimationCmp>();
        // Adding the component is what lists it in System(). The test below expects the list in
        // the order the MakeAnimated calls were made.
        entity->AddComponent(animation);
        return animation;
    }
};

TEST_F(AnimationSystemTest, UnregisterMovesTheLastComponentIntoTheGap)
{
    std::shared_ptr<AnimationCmp> a = MakeAnimated(), b = MakeAnimated(), c = MakeAnimated(),
                                  d = MakeAnimated();
    // The list starts as {a, b, c, d}. Removing b moves the last element, d, into b's slot and
    // shortens the list, giving {a, d, c}. The order of the remaining elements is not preserved.
    b->Unregister();
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));

    // A component listed twice loses the occurrence nearer the end; an absent one changes nothing.
    System().Register(a);
    // Register appends a second a: {a, d, c, a}. Unregister removes the trailing a, which is the
    // later occurrence, and the list is back to {a, d, c}.
    System().Unregister(a);
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));
    // b is no longer listed, so this call leaves the list as it was.
    System().Unregister(b);
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));
}

TEST_F(AnimationSystemTest, UpdateAdvancesOnlyActiveComponentsWhileTheSystemIsActive)
{
    WriteClip("long.anim", {MoveX("j", {{0.0f, 0.0f}, {0.0f, 10.0f}})});
    std::shared_ptr<AnimationCmp> playing = MakeAnimated();
    std::shared_ptr<AnimationCmp> inactive = MakeAnimated();
    std::shared_ptr<AnimationCmp> paused = MakeAnimated();
    for (const auto& animation : {playing, inactive, paused})
        animation->Load(ParseJson(R"({"animations": {"L": "long.anim"}})"));
    playing->Play("L");
    inactive->Play("L");
    // Passing false selects the clip but leaves it paused, as isPaused confirms below.
    paused->setAnimation("L", false);
    inactive->setActive(false);
    playing->setSpeed(2.0f);

    // `playing` has speed 2, so a step of 0.25 s moves its elapsed time to 0.5 s. The inactive and
    // the paused components stay at 0.
    System().Update(0.25f);
    EXPECT_FLOAT_EQ(playing->getEllapsedTime(), 0.5f);
    EXPECT_EQ(inactive->getEllapsedTime(), 0.0f);
    EXPECT_EQ(paused->getEllapsedTime(), 0.0f);
    EXPECT_TRUE(paused->isPaused());

    System().setActive(false);
    // With the system itself inactive, Update advances nothing, and `playing` stays at 0.5.
    System().Update(0.25f);
    EXPECT_FLOAT_EQ(playing->getEllapsedTime(), 0.5f);
}

TEST_F(AnimationSystemTest, AnimFilesBecomeAnimationResources)
{
    // The file holds only "x" and its name is mixed case. The lookup below still finds it, under
    // the lower-case name "walk.anim".
    std::ofstream(mFolder + "/Walk.anim") << "x";
    Scan();
    ASSERT_NE(Resources().get(Anim::Animation::scType, "walk.anim"), nullptr);
}

} // namespace
