// Collectibles and the collectible container on the checkpoint test level: counting, the announcements, the
// wailer's cry, hidden pick-ups, spending, and a taken pick-up that never counts twice.

#include <vector>

#include "CheckpointTestLevel.h"
#include "framework/PuzzleEvents.h"
#include "framework/WailerCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "puzzles/CollectibleCmp.h"
#include "puzzles/CollectibleContainerCmp.h"

namespace
{
// Records every CollectibleFeedbackEvent sent while it lives.
class FeedbackProbe : public Messaging::Listener
{
public:
    // Registers when it is built, so each probe records only the events sent after that point in
    // its test or loop pass.
    FeedbackProbe() { get_event_handler().register_global_handler(this, &FeedbackProbe::OnFeedback); }
    std::vector<std::pair<int, bool>> events;

private:
    // Keeps count and collected in order of arrival, the pair the tests compare.
    void OnFeedback(const CollectibleFeedbackEvent& e) { events.emplace_back(e.count, e.collected); }
};
} // namespace

class CollectibleCmpTest : public CheckpointTestLevel
{
protected:
    int Count() const { return body->getComponent<CollectibleContainerCmp>()->count; }
    // Counts every entity carrying a WailerCmp; each cry shows up as one such entity.
    int Wailers() const
    {
        int wailers = 0;
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (entity->getComponent<WailerCmp>())
                ++wailers;
        return wailers;
    }
    // Hidden only when the collider is off and the collectible_mask child is not visible; the
    // entity and that child must both exist.
    bool Hidden(const std::string& name) const
    {
        std::shared_ptr<Entity> pickUp = Find(name);
        return !pickUp->getComponent<CollisionCmp>()->isActive() &&
               !pickUp->getChild("collectible_mask")->getComponent<RenderableCmp>()->isVisible();
    }
};

TEST_F(CollectibleCmpTest, PickUpsCountAnnounceCryAndHide)
{
    FeedbackProbe probe;
    Touch("collectible_a");
    EXPECT_EQ(Wailers(), 1) << "the wailer cries \"pick_collectible\"";
    Touch("collectible_b");
    Touch("collectible_c");
    EXPECT_EQ(Count(), 3);
    // Each pick-up announces the new count with collected true: 1, then 2, then 3.
    EXPECT_EQ(probe.events, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
    EXPECT_TRUE(Hidden("collectible_a"));
    EXPECT_TRUE(Find("collectible_a")) << "the pick-up stays until a checkpoint load";
    EXPECT_TRUE(engine->RunUntil([&] { return Wailers() == 0; }, 120))
        << "the wailers go when their cry ends";
    EXPECT_TRUE(Find("fireflies")) << "the container's fireflies";
}

TEST_F(CollectibleCmpTest, ATakenPickUpNeverCountsTwice)
{
    Touch("collectible_a");
    ASSERT_EQ(Count(), 1);
    // A true signal does not bring a taken pick-up back, and another contact does not count it again.
    Find("collectible_a")->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, true));
    EXPECT_TRUE(Hidden("collectible_a"));
    // Turns the collider back on by hand so the next Touch really makes contact; the count must
    // still stay at 1.
    Find("collectible_a")->getComponent<CollisionCmp>()->setActive(true);
    Touch("collectible_a");
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Cmp<CollectibleCmp>("collectible_a")->isTaken());
}

TEST_F(CollectibleCmpTest, AHiddenPickUpShowsOnlyOnATrueSignal)
{
    // collectible_hidden starts hidden, and a touch then counts nothing.
    EXPECT_TRUE(Hidden("collectible_hidden"));
    Touch("collectible_hidden");
    EXPECT_EQ(Count(), 0);
    // A false signal keeps it hidden; only a true one shows it.
    Find("collectible_hidden")->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, false));
    EXPECT_TRUE(Hidden("collectible_hidden"));
    Find("collectible_hidden")->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, true));
    EXPECT_FALSE(Hidden("collectible_hidden"));
    Touch("collectible_hidden");
    EXPECT_EQ(Count(), 1);
}

TEST_F(CollectibleCmpTest, SpendingNeedsEnoughCollectibles)
{
    // Count before, amount spent, count expected after, and the feedback events expected.
    struct Case
    {
        int count, spend, left;
        std::vector<std::pair<int, bool>> events;
    };
    // A spend that fits sends one event with collected false that carries the count before
    // spending (5 spend 4 gives event 5, with 1 left). Spending more than is held (3 spend 4)
    // changes nothing and sends nothing. Spending 0 of 0 still sends one event.
    const Case cases[] = {
        {5, 4, 1, {{5, false}}}, {3, 4, 3, {}}, {4, 4, 0, {{4, false}}}, {0, 0, 0, {{0, false}}}};
    std::shared_ptr<CollectibleContainerCmp> container = body->getComponent<CollectibleContainerCmp>();
    for (const Case& c : cases)
    {
        // A new probe for each case, so each case compares only its own events.
        FeedbackProbe probe;
        container->count = c.count;
        container->TakeCollectibles(c.spend);
        EXPECT_EQ(container->count, c.left) << c.count << " - " << c.spend;
        EXPECT_EQ(probe.events, c.events) << c.count << " - " << c.spend;
    }
}

TEST_F(CollectibleCmpTest, APickUpWithoutItsPartsCountsAndNamesWhatIsMissing)
{
    // A pick-up without its mask and particle children still counts, and the log names each
    // missing part.
    Touch("collectible_bare");
    EXPECT_EQ(Count(), 1);
    engine->Stop();
    const std::string log = engine->LogSinceStart();
    EXPECT_NE(log.find("\"collectible_bare\" has no child \"collectible_mask\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"collectible_bare\" has no child tagged \"Particles\""), std::string::npos) << log;
}
