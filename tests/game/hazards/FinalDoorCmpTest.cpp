// The final door on the hazard test level: "final_door.arche" (collNum 3, "Open" the door clip,
// "door_moving" the door rumble, a ghost trigger zone and a mid collider), "collector.arche" an entity
// tagged "Player" with its CollectibleContainerCmp (as the protagonist's body), "bare_final_door.arche" a
// door without its parts. The trigger's contacts are delivered by hand.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "HazardTestLevel.h"
#include "anim/AnimationCmp.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/PuzzleEvents.h"
#include "hazards/FinalDoorCmp.h"
#include "physics/CollisionCmp.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "sound/Voice.h"
#include "support/JsonText.h"

namespace
{
// The counts announced while it lives (spendings only).
class SpendingProbe : public Messaging::Listener
{
public:
    SpendingProbe() { get_event_handler().register_global_handler(this, &SpendingProbe::On); }
    std::vector<int> spent;

private:
    void On(const CollectibleFeedbackEvent& e)
    {
        if (!e.collected)
            spent.push_back(e.count);
    }
};
} // namespace

class FinalDoorTest : public HazardTestLevel
{
protected:
    void SetUp() override
    {
        HazardTestLevel::SetUp();
        if (IsSkipped())
            return;
        door = Make("final_door.arche", glm::vec3(40.0f, 30.0f, -20.0f));
        collector = Make("collector.arche", glm::vec3(-40.0f, 30.0f, -20.0f));
        ASSERT_TRUE(door && collector);
        engine->RunFrames(1);
        cmp = door->getComponent<FinalDoorCmp>();
        container = collector->getComponent<CollectibleContainerCmp>();
        trigger = door->getChild("final_door_open_trigger_collision");
        ASSERT_TRUE(cmp && container && trigger);
    }
    void Enter(const std::shared_ptr<Entity>& who) { Contact<CollisionStartedEvent>(trigger, who); }
    bool Blocked() const
    {
        return door->getChild("final_door_mid_collision")->getComponent<CollisionCmp>()->isActive();
    }

    std::shared_ptr<Entity> door, collector, trigger;
    std::shared_ptr<FinalDoorCmp> cmp;
    std::shared_ptr<CollectibleContainerCmp> container;
};

TEST_F(FinalDoorTest, OneShortTakesNothingAndEnoughAreSpentOpeningItOnceWithItsSoundUntilTheClipEnds)
{
    SpendingProbe probe;
    std::shared_ptr<AnimationCmp> animation = door->getComponent<AnimationCmp>();
    container->count = 2;
    Enter(collector);
    engine->RunFrames(1);
    EXPECT_EQ(container->count, 2);
    EXPECT_FALSE(cmp->isOpened());
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(probe.spent.empty());

    // The third collectible gathered, the body enters again.
    container->count = 3;
    Enter(collector);
    EXPECT_EQ(container->count, 0);
    EXPECT_EQ(probe.spent, std::vector<int>{3});
    EXPECT_TRUE(cmp->isOpened());
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->isCurrentAnimName("Open"));
    std::shared_ptr<Voice> voice = cmp->getDoorVoice();
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->isPlaying());

    // Entering an open door takes nothing and starts nothing.
    container->count = 5;
    engine->RunFrames(5);
    Enter(collector);
    EXPECT_EQ(container->count, 5);
    EXPECT_EQ(cmp->getDoorVoice(), voice);

    // The sound stops on the first update after the clip has stopped.
    ASSERT_TRUE(engine->RunUntil([&] { return !animation->isPlaying(); }, 200));
    EXPECT_TRUE(voice->isPlaying());
    engine->RunFrames(1);
    EXPECT_FALSE(voice->isPlaying());
}

TEST_F(FinalDoorTest, WithNoneNeededTheFirstEntryOpensItAndStillAnnouncesTheCount)
{
    SpendingProbe probe;
    door->LoadProperties(ParseJson(R"({"class FinalDoorCmp": {"collNum": 0}})"), false);
    ASSERT_EQ(cmp->collNum, 0);
    container->count = 1;
    Enter(collector);
    EXPECT_TRUE(cmp->isOpened());
    EXPECT_EQ(container->count, 1);
    EXPECT_EQ(probe.spent, std::vector<int>{1});
}

TEST_F(FinalDoorTest, OnlyTheEnteringPlayersOwnCollectiblesCount)
{
    // The body entering must carry the count: one without a container is named once and opens nothing.
    std::shared_ptr<Entity> stranger = Make("feet_dummy.arche", glm::vec3(-40.0f, 30.0f, 0.0f));
    engine->RunFrames(1);
    std::shared_ptr<Entity> body = stranger->getChild("body");
    const std::size_t from = LogSize();
    for (int i = 0; i < 2; ++i)
    {
        Enter(body);
        Enter(stranger);
    }
    EXPECT_FALSE(cmp->isOpened());
    EXPECT_EQ(LogCount("\"body\" has no CollectibleContainerCmp; it cannot open the final door.", from), 1u);
}

TEST_F(FinalDoorTest, ADoorWithoutItsPartsIsNamedOnceAndNeverOpens)
{
    const std::size_t from = LogSize();
    std::shared_ptr<Entity> bare = Make("bare_final_door.arche", glm::vec3(40.0f, 30.0f, 20.0f));
    ASSERT_TRUE(bare);
    engine->RunFrames(2);
    bare->getComponent<FinalDoorCmp>()->getOpenTriggerEnt();
    EXPECT_EQ(LogCount("FinalDoorCmp::getOpenTriggerEnt: The entity with the collider that triggers the "
                       "openning is null.",
                       from),
              1u);
    // Its own contacts are not the trigger's.
    container->count = 4;
    Contact<CollisionStartedEvent>(bare, collector);
    EXPECT_FALSE(bare->getComponent<FinalDoorCmp>()->isOpened());
    EXPECT_EQ(container->count, 4);
}

TEST_F(FinalDoorTest, ValuesOfTheWrongTypeAreWarnedAndSkipped)
{
    const std::size_t from = LogSize();
    cmp->Load(ParseJson(R"({"collNum": "three"})"));
    door->LoadProperties(ParseJson(R"({"class FinalDoorCmp": {"collNum": [3]}})"), false);
    EXPECT_EQ(cmp->collNum, 3);
    EXPECT_EQ(LogCount("FinalDoorCmp::Load: \"collNum\" must be an integer", from), 1u);
    EXPECT_EQ(LogCount("the override \"collNum\" of class FinalDoorCmp has the wrong JSON type", from), 1u);
}
