// Game-logic buckets: switches, update order, and components that enter or leave during an update.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "world/GameLogicCmp.h"
#include "world/GameLogicSystem.h"

namespace gamelogictest
{
// Appends its label to a shared trace on every Update and runs an optional action from inside it.
class TraceCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;

    // The trace vector is only pointed to, never owned, so it must outlive the component; the
    // fixture passes its own member `trace`, which lives as long as the test.
    TraceCmp(LogicType type, std::string label, std::vector<std::string>* trace)
        : GameLogicCmp(type), mLabel(std::move(label)), mTrace(trace)
    {
    }

    // The copy constructor duplicates the label, the trace pointer and any onUpdate action, so a
    // clone writes to the same trace.
    std::shared_ptr<IClonable> Clone() override { return Memory::MakeShared<TraceCmp>(*this); }
    const char* getName() const override { return "TraceCmp"; }
    // The label is recorded before onUpdate runs, so the trace shows this component ahead of
    // anything its action sets off; a nested UpdateAllOf therefore gives "driver manual", not the
    // reverse.
    void Update(float dt) override
    {
        mTrace->push_back(mLabel);
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }

    // What the component's Register and Unregister hand to the system.
    void DoRegister() { GameLogicSystem::getInstance().Register(Self()); }
    void DoUnregister() { GameLogicSystem::getInstance().Unregister(Self()); }
    // The cast relies on the component being held by a shared_ptr; every test creates components
    // through Make, which uses Memory::MakeShared, before registering them.
    std::shared_ptr<GameLogicCmp> Self() { return std::static_pointer_cast<GameLogicCmp>(SharedFromThis()); }

    // Tests put registrations, unregistrations or nested updates here to act from inside the
    // system's update; an empty function adds nothing, and several actions clear themselves so
    // they run in one frame only.
    std::function<void()> onUpdate;
    // Holds the dt of the latest Update, so PassesTheTimeStep can check that the frame's step
    // reaches the component unchanged.
    float lastDt = 0.0f;

private:
    std::string mLabel;
    std::vector<std::string>* mTrace;
};
RTTI_DEFINE_TYPE(TraceCmp, "class TraceCmp", GameLogicCmp);
} // namespace gamelogictest

using namespace gamelogictest;
using LT = GameLogicCmp::LogicType;

namespace
{
// Each test starts the memory manager before the system and shuts them down in reverse order, so
// every test begins with empty buckets and default switches.
class GameLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        GameLogicSystem::InitializeInstance();
    }
    void TearDown() override
    {
        GameLogicSystem::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    static GameLogicSystem& system() { return GameLogicSystem::getInstance(); }

    // Creates an unregistered component; the bucket is given as a plain number and cast to
    // LogicType, so tests name buckets 0 to 8 directly.
    std::shared_ptr<TraceCmp> Make(int type, const std::string& label)
    {
        return Memory::MakeShared<TraceCmp>(static_cast<LT>(type), label, &trace);
    }
    std::shared_ptr<TraceCmp> Add(int type, const std::string& label)
    {
        auto cmp = Make(type, label);
        cmp->DoRegister();
        return cmp;
    }
    // Clears the trace, runs one frame and joins the labels with a trailing space; for example,
    // components p1 and g1 give "p1 g1 ".
    std::string Frame(float dt = 0.016f)
    {
        trace.clear();
        system().Update(dt);
        std::string out;
        for (const std::string& label : trace)
            out += label + " ";
        return out;
    }

    std::vector<std::string> trace;
};

// The switches after start-up and after each switching call, written as the nine buckets' states.
TEST_F(GameLogicTest, BucketSwitches)
{
    struct Case
    {
        const char* what;
        std::function<void(GameLogicSystem&)> action;
        // Bucket 6 is '0' at start-up and stays off after setActive(true) or setAllActive(true).
        // Only setActiveAllBut(true, 6) and the other switch-all calls leave it in that state.
        const char* expected; // bucket 0 first; '1' on, '0' off
    };
    const Case cases[] = {
        {"start-up", [](GameLogicSystem&) {}, "111111011"},
        {"setActive true on bucket 6 is ignored", [](GameLogicSystem& s) { s.setActive(true, LT(6)); },
         "111111011"},
        {"setActive false on bucket 2", [](GameLogicSystem& s) { s.setActive(false, LT(2)); }, "110111011"},
        {"setAllActive false", [](GameLogicSystem& s) { s.setAllActive(false); }, "000000000"},
        {"setAllActive true keeps 6 off", [](GameLogicSystem& s) { s.setAllActive(true); }, "111111011"},
        {"setActiveAllBut false, 2", [](GameLogicSystem& s) { s.setActiveAllBut(false, LT(2)); },
         "001000000"},
        {"setActiveAllBut true, 6", [](GameLogicSystem& s) { s.setActiveAllBut(true, LT(6)); }, "111111011"},
        {"setActiveAllBut true, 0", [](GameLogicSystem& s) { s.setActiveAllBut(true, LT(0)); }, "011111011"},
        {"pause: 2 and 4 off, 0 on",
         [](GameLogicSystem& s)
         {
             s.setActive(true, LT(0));
             s.setActive(false, LT(2));
             s.setActive(false, LT(4));
         },
         "110101011"},
    };
    for (const Case& c : cases)
    {
        // Re-initialising for each case makes it start from the start-up switches rather than the
        // previous case's.
        GameLogicSystem::InitializeInstance();
        c.action(system());
        std::string state;
        for (int type = 0; type < GameLogicCmp::LOGIC_TYPE_COUNT; ++type)
            state += system().isActive(LT(type)) ? '1' : '0';
        EXPECT_EQ(state, c.expected) << c.what;
    }
}

// Buckets run 0, 2, 4, 8 in that order. Bucket 6 is off from start-up, and the switched-off
// "inactive" component is skipped but still counted among bucket 2's three members.
TEST_F(GameLogicTest, UpdatesBucketsInAscendingOrderAndComponentsInRegistrationOrder)
{
    Add(4, "e1");
    Add(2, "g1");
    Add(8, "t1");
    Add(2, "g2");
    Add(6, "manual");
    Add(0, "p1");
    auto inactive = Add(2, "inactive");
    inactive->setActive(false);

    EXPECT_EQ(Frame(0.25f), "p1 g1 g2 e1 t1 ");
    EXPECT_EQ(system().getComponents(LT(2)).size(), 3u) << "an inactive component stays registered";

    system().setActive(false, LT(2));
    EXPECT_EQ(Frame(), "p1 e1 t1 ");

    // Bucket 6 is reached only on demand, and an off bucket is updated on demand too.
    trace.clear();
    // UpdateAllOf runs a bucket whether or not its switch is on. After both calls return,
    // isUpdating is false again.
    system().UpdateAllOf(LT(6), 0.5f);
    system().UpdateAllOf(LT(2), 0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"manual", "g1", "g2"}));
    EXPECT_FALSE(system().isUpdating());
}

TEST_F(GameLogicTest, PassesTheTimeStep)
{
    auto cmp = Add(2, "a");
    Frame(0.033333335f);
    EXPECT_FLOAT_EQ(cmp->lastDt, 0.033333335f);
}

TEST_F(GameLogicTest, ComponentRegisteredDuringUpdateStartsNextFrame)
{
    std::shared_ptr<TraceCmp> spawned;
    auto spawner = Add(2, "spawner");
    spawner->onUpdate = [&]
    {
        if (!spawned)
        {
            // Bucket 0 comes before bucket 2, so if the addition went straight into its bucket it
            // would wait anyway. The empty bucket check proves it goes to the pending list
            // instead.
            spawned = Make(0, "spawned"); // an earlier bucket: must not run this frame either
            spawned->DoRegister();
            EXPECT_TRUE(system().getComponents(LT(0)).empty());
        }
    };
    EXPECT_EQ(Frame(), "spawner ");
    EXPECT_EQ(system().getPendingAdditions().size(), 1u);
    // Once the pending addition has been merged, bucket 0 runs before bucket 2, so "spawned" comes
    // first.
    EXPECT_EQ(Frame(), "spawned spawner ");
    EXPECT_TRUE(system().getPendingAdditions().empty());
}

TEST_F(GameLogicTest, ComponentUnregisteredDuringUpdateRunsOutTheFrame)
{
    // Three buckets are used so that one unregistered component comes after the killer in frame
    // order (bucket 4) and one before it (bucket 0).
    auto later = Add(4, "later");
    auto earlier = Add(0, "earlier");
    auto killer = Add(2, "killer");
    killer->onUpdate = [&]
    {
        later->DoUnregister();   // its bucket has not run yet: still updated this frame
        earlier->DoUnregister(); // already updated this frame
    };
    EXPECT_EQ(Frame(), "earlier killer later ");
    // Both removals take effect at the end of the frame: the pending list is empty and both
    // buckets are empty.
    EXPECT_TRUE(system().getPendingRemovals().empty());
    EXPECT_TRUE(system().getComponents(LT(4)).empty());
    EXPECT_TRUE(system().getComponents(LT(0)).empty());
    killer->onUpdate = nullptr;
    EXPECT_EQ(Frame(), "killer ");
}

TEST_F(GameLogicTest, ComponentAddedAndRemovedInOneUpdateIsNeverUpdated)
{
    auto driver = Add(2, "driver");
    driver->onUpdate = [&]
    {
        // The registration and unregistration cancel out inside one update, so the ghost never
        // reaches the pending list or bucket 3.
        auto ghost = Make(3, "ghost");
        ghost->DoRegister();
        ghost->DoUnregister();
        driver->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), "driver ");
    EXPECT_TRUE(system().getPendingAdditions().empty());
    EXPECT_EQ(Frame(), "driver ");
    EXPECT_TRUE(system().getComponents(LT(3)).empty());
}

TEST_F(GameLogicTest, PendingAdditionUnregisteredBetweenFramesNeverReachesABucket)
{
    std::shared_ptr<TraceCmp> spawned;
    auto spawner = Add(2, "spawner");
    spawner->onUpdate = [&]
    {
        spawned = Make(2, "spawned");
        spawned->DoRegister();
        spawner->onUpdate = nullptr;
    };
    Frame();
    ASSERT_EQ(system().getPendingAdditions().size(), 1u);
    // Unregistering a component that is still pending takes it off the pending list, so it never
    // joins bucket 2.
    spawned->DoUnregister();
    EXPECT_TRUE(system().getPendingAdditions().empty());
    EXPECT_EQ(Frame(), "spawner ");
}

TEST_F(GameLogicTest, UnregisterKeepsOrderAndIgnoresStrangers)
{
    auto a = Add(2, "a");
    auto b = Add(2, "b");
    auto c = Add(2, "c");
    // b is unregistered twice, and a never-registered component is unregistered once. Neither is
    // an error, and a and c keep their order.
    b->DoUnregister();
    Make(2, "stranger")->DoUnregister();
    b->DoUnregister();
    EXPECT_EQ(Frame(), "a c ");
}

// An UpdateAllOf run from inside a component's Update must not end the outer update's protection:
// registrations after it still wait for the next frame instead of growing a bucket being walked.
TEST_F(GameLogicTest, NestedUpdateAllOfKeepsTheUpdateProtected)
{
    Add(6, "manual");
    std::vector<std::shared_ptr<TraceCmp>> spawned;
    auto driver = Add(2, "driver");
    driver->onUpdate = [&]
    {
        system().UpdateAllOf(LT(6), 0.0f);
        // With 64 registrations, 64 sit pending while bucket 2 holds only the driver. The next
        // frame runs all 65: the driver and the 64 new ones.
        for (int i = 0; i < 64; ++i) // enough to make the bucket reallocate if it were touched
        {
            spawned.push_back(Make(2, "s"));
            spawned.back()->DoRegister();
        }
        driver->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), "driver manual ");
    EXPECT_EQ(system().getComponents(LT(2)).size(), 1u);
    EXPECT_EQ(system().getPendingAdditions().size(), 64u);
    Frame();
    EXPECT_EQ(trace.size(), 65u);
}

TEST_F(GameLogicTest, ShutdownReleasesComponents)
{
    auto cmp = Add(2, "a");
    // The system keeps its own reference: the watch survives dropping the test's pointer and
    // expires only at shutdown.
    std::weak_ptr<TraceCmp> watch = cmp;
    cmp.reset();
    EXPECT_FALSE(watch.expired());
    GameLogicSystem::ShutdownInstance();
    EXPECT_TRUE(watch.expired());
    // Re-initialising gives TearDown an instance to shut down.
    GameLogicSystem::InitializeInstance();
}
} // namespace
