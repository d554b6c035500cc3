/*
 * Tests StateMachine, which holds named states, each an owner object with optional Enter, Update
 * and Exit member functions. InitializeState and setState only choose the next state; Update makes
 * the switch: the old state's Exit, the new state's Enter, then the new state's Update. Update
 * also tracks time in the current state, time in the previous one and total active time. Further
 * tests cover the change callback, blocking, Reset, copying versus assignment, and registering a
 * name twice. The fixture starts the memory manager only when it is not already running and shuts
 * down only what it started.
 */
#include "core/StateMachine.h"

#include "core/Memory.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// Owner of state actions: records each call as "<tag>.Enter" and so on.
struct Recorder
{
    // Shared by every Recorder of a test, so the log holds the order of calls across states.
    Log* log;
    std::string tag;
    // Stays -1 until Update is called, so a value other than -1 shows the state was updated.
    float lastDt = -1.0f;

    void Enter() { log->push_back(tag + ".Enter"); }
    void Update(float dt)
    {
        lastDt = dt;
        log->push_back(tag + ".Update");
    }
    void Exit() { log->push_back(tag + ".Exit"); }
};

class StateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Another test or the program may already own the manager; mbOwnsMemory keeps Initialize
        // and Shutdown paired.
        if (!Memory::MemoryManager::isInitialized())
        {
            Memory::MemoryManager::Initialize();
            mbOwnsMemory = true;
        }
    }
    void TearDown() override
    {
        if (mbOwnsMemory)
        {
            Memory::MemoryManager::Shutdown();
        }
    }

    // "Idle" and "Move" record their actions; "Jump" has no actions at all.
    void AddStates(StateMachine& machine)
    {
        machine.AddState(&idle, "Idle", &Recorder::Enter, &Recorder::Update, &Recorder::Exit);
        machine.AddState(&move, "Move", &Recorder::Enter, &Recorder::Update, &Recorder::Exit);
        // The explicit Recorder argument is needed because a null owner pointer gives nothing to
        // deduce the owner type from.
        machine.AddState<Recorder>(nullptr, "Jump", nullptr, nullptr, nullptr);
    }

    // A machine that has entered "Idle" and updated once; the action log starts empty.
    void StartInIdle(StateMachine& machine)
    {
        AddStates(machine);
        machine.InitializeState("Idle");
        machine.Update(0.1f);
        // Clearing here leaves only the actions caused by the test itself in the log.
        log.clear();
    }

    TempHome home; // the log opened by the memory manager goes here
    bool mbOwnsMemory = false;
    Log log;
    Recorder idle{&log, "Idle"};
    Recorder move{&log, "Move"};
};

TEST_F(StateMachineTest, EnterUpdateExitRunInOrderAndTimesFollow)
{
    StateMachine machine;
    AddStates(machine);
    machine.InitializeState("Idle");
    // Before the first Update the initial state is only chosen, not current.
    EXPECT_TRUE(machine.isInitState("Idle"));
    EXPECT_FALSE(machine.isCurrentState("Idle"));

    machine.Update(0.1f);
    EXPECT_EQ(log, (Log{"Idle.Enter", "Idle.Update"}));
    EXPECT_FLOAT_EQ(idle.lastDt, 0.1f);
    // The Update that enters Idle resets its time in state; its 0.1 counts only toward total
    // active time.
    EXPECT_FLOAT_EQ(machine.getTimeInState(), 0.0f);
    EXPECT_FLOAT_EQ(machine.getTimeActive(), 0.1f);
    EXPECT_TRUE(machine.isCurrentState("Idle"));
    EXPECT_FALSE(machine.isPrevState("Idle")); // previous took the empty current
    // An empty name is not reported as the previous state either.
    EXPECT_FALSE(machine.isPrevState(""));

    machine.Update(0.3f);
    EXPECT_FLOAT_EQ(machine.getTimeInState(), 0.3f);

    log.clear();
    machine.setState("Move");
    EXPECT_TRUE(machine.isNextState("Move"));
    EXPECT_TRUE(machine.isCurrentState("Idle")); // the change waits for Update
    machine.Update(0.2f);
    EXPECT_EQ(log, (Log{"Idle.Exit", "Move.Enter", "Move.Update"}));
    EXPECT_FLOAT_EQ(move.lastDt, 0.2f);
    // The 0.2 of the switching Update is added to Idle before the switch: 0.3 + 0.2 = 0.5.
    EXPECT_FLOAT_EQ(machine.getTimeInPrevState(), 0.5f); // Idle's time including the 0.2
    EXPECT_FLOAT_EQ(machine.getTimeInState(), 0.0f);
    // Active time sums every Update: 0.1 + 0.3 + 0.2.
    EXPECT_FLOAT_EQ(machine.getTimeActive(), 0.6f);
    EXPECT_TRUE(machine.isPrevState("Idle"));
    EXPECT_TRUE(machine.isCurrentState("Move"));
}

TEST_F(StateMachineTest, RequestsNotifyTheCallbackAndTakeEffectAtUpdate)
{
    using Calls = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        char const* what;
        bool started; // "Idle" entered before the requests
        std::vector<char const*> requests;
        Calls callbacks;
        Log actions; // of the next Update
    };
    // The callback fires at request time with (current, requested), only when the requested state
    // differs from the pending one. Asking for the current state while something is pending
    // cancels the change. Before any state has been entered the current name is
    // "NO_STATE_WAS_INITIALIZED_YET", and unknown names fire nothing. "Jump" has no actions, so
    // switching to it logs only Idle.Exit.
    Case const cases[] = {
        {"current state while nothing pending", true, {"Idle"}, {}, {"Idle.Update"}},
        {"plain change", true, {"Move"}, {{"Idle", "Move"}}, {"Idle.Exit", "Move.Enter", "Move.Update"}},
        {"pending change cancelled",
         true,
         {"Move", "Idle"},
         {{"Idle", "Move"}, {"Idle", "Idle"}},
         {"Idle.Update"}},
        {"last request wins", true, {"Move", "Jump"}, {{"Idle", "Move"}, {"Idle", "Jump"}}, {"Idle.Exit"}},
        {"repeated request",
         true,
         {"Move", "Move"},
         {{"Idle", "Move"}},
         {"Idle.Exit", "Move.Enter", "Move.Update"}},
        {"before any state",
         false,
         {"Move"},
         {{"NO_STATE_WAS_INITIALIZED_YET", "Move"}},
         {"Move.Enter", "Move.Update"}},
        {"unknown name", true, {"Fly"}, {}, {"Idle.Update"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        StateMachine machine;
        if (c.started)
        {
            StartInIdle(machine);
        }
        else
        {
            // Without InitializeState nothing is current, so the request is entered directly at
            // the next Update with no Exit.
            AddStates(machine);
        }
        Calls calls;
        machine.setStateChangeCallBack([&calls](std::string const& from, std::string const& to)
                                       { calls.emplace_back(from, to); });
        testing::internal::CaptureStdout(); // keeps the unknown-name warning out of the test output
        for (char const* request : c.requests)
        {
            machine.setState(request);
        }
        // The captured text is discarded; only the callbacks and actions are checked.
        testing::internal::GetCapturedStdout();
        machine.Update(0.2f);
        EXPECT_EQ(calls, c.callbacks);
        EXPECT_EQ(log, c.actions);
        log.clear();
    }
}

TEST_F(StateMachineTest, UnknownNamesAreLoggedAndChangeNothing)
{
    StateMachine machine;
    StartInIdle(machine);

    testing::internal::CaptureStdout();
    // Both calls warn and leave the initial, current and next states untouched.
    machine.InitializeState("Fly");
    machine.setState("Fly");
    std::string const output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(output,
              "WARNING StateMachine::InitializeState: Trying to initialize an unknown state \"Fly\".\n\n"
              "WARNING StateMachine::setState: Trying to set an unknown state \"Fly\".\n\n");
    EXPECT_TRUE(machine.isInitState("Idle"));
    EXPECT_TRUE(machine.isCurrentState("Idle"));
    EXPECT_TRUE(machine.isNextState("Idle"));
}

TEST_F(StateMachineTest, BlockedMachineIgnoresRequestsSilentlyButKeepsUpdating)
{
    for (char const* name : {"Move", "Idle", "Jump", "Fly"})
    {
        SCOPED_TRACE(name);
        StateMachine machine;
        StartInIdle(machine);
        bool called = false;
        machine.setStateChangeCallBack([&called](std::string const&, std::string const&) { called = true; });
        machine.setBlocked(true);

        testing::internal::CaptureStdout();
        // While blocked, even an unknown name is dropped without a warning or a callback.
        machine.setState(name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(called);
        EXPECT_TRUE(machine.isNextState("Idle"));

        machine.Update(0.2f);
        // Blocking stops only requests; the current state still updates.
        EXPECT_EQ(log, (Log{"Idle.Update"}));
        log.clear();
    }

    StateMachine machine;
    StartInIdle(machine);
    machine.setBlocked(true);
    // Unblocking makes requests work again.
    machine.setBlocked(false);
    machine.setState("Move");
    EXPECT_TRUE(machine.isNextState("Move"));
}

TEST_F(StateMachineTest, ResetEntersTheInitialStateWithoutLeavingTheOldOne)
{
    StateMachine machine;
    StartInIdle(machine);
    machine.setState("Move");
    machine.Update(0.2f);
    machine.setBlocked(true);
    log.clear();

    // Reset runs no actions itself: it sets next to the initial state, clears current and zeroes
    // the active and current-state times, while keeping the blocked flag and the previous-state
    // record.
    machine.Reset();
    EXPECT_TRUE(machine.isNextState("Idle"));
    EXPECT_FALSE(machine.isCurrentState("Move"));
    EXPECT_TRUE(machine.isPrevState("Idle"));
    EXPECT_TRUE(machine.isBlocked());
    EXPECT_FLOAT_EQ(machine.getTimeActive(), 0.0f);
    EXPECT_FLOAT_EQ(machine.getTimeInState(), 0.0f);
    EXPECT_FLOAT_EQ(machine.getTimeInPrevState(), 0.2f); // as Idle lasted; Reset keeps it

    // The blocked flag does not stop the reset's pending change, because it was not made through
    // setState.
    machine.Update(0.05f);
    EXPECT_EQ(log, (Log{"Idle.Enter", "Idle.Update"})); // no Move.Exit
    EXPECT_TRUE(machine.isCurrentState("Idle"));
    EXPECT_FALSE(machine.isPrevState("Move"));
    // Active time restarted at Reset, so only this 0.05 is counted.
    EXPECT_FLOAT_EQ(machine.getTimeActive(), 0.05f);
}

TEST_F(StateMachineTest, CopyIsEmptyWhileAssignmentSharesTheStates)
{
    StateMachine original;
    StartInIdle(original);
    original.setState("Move");

    // Copy construction gives an empty machine: no states, no current or next.
    StateMachine const copied(original);
    for (char const* name : {"Idle", "Move", "Jump"})
    {
        EXPECT_FALSE(copied.isCurrentState(name));
        EXPECT_FALSE(copied.isNextState(name));
        EXPECT_EQ(copied.getState(name), nullptr);
    }

    StateMachine assigned;
    assigned = original;
    // Assignment copies the name table, so both machines point at the same state objects and
    // owners.
    EXPECT_EQ(assigned.getState("Idle"), original.getState("Idle"));
    EXPECT_TRUE(assigned.isCurrentState("Idle"));
    EXPECT_TRUE(assigned.isNextState("Move"));
    EXPECT_FLOAT_EQ(assigned.getTimeActive(), original.getTimeActive());
    // The shared Recorders log the copy's switch; the original's own current state stays Idle.
    assigned.Update(0.1f);
    EXPECT_EQ(log, (Log{"Idle.Exit", "Move.Enter", "Move.Update"}));
    EXPECT_TRUE(original.isCurrentState("Idle")); // the original's pointers are its own
}

TEST_F(StateMachineTest, AddingUnderAnExistingNameRebindsOrReplaces)
{
    Recorder other{&log, "Other"};

    // Same state class: rebound in place, the object stays.
    StateMachine machine;
    StartInIdle(machine);
    auto const before = machine.getState("Idle");
    // The owner is swapped, so the next Update calls Other's actions on the same state object.
    machine.AddState(&other, "Idle", &Recorder::Enter, &Recorder::Update, &Recorder::Exit);
    EXPECT_EQ(machine.getState("Idle"), before);
    machine.Update(0.1f);
    EXPECT_EQ(log, (Log{"Other.Update"}));
    log.clear();

    // Another state class: a new object, put in place of the old one as current, next and initial.
    machine.AddState(&other, "Idle", nullptr, &Recorder::Update, nullptr);
    auto const replaced = machine.getState("Idle");
    EXPECT_NE(replaced, before);
    EXPECT_EQ(machine.getCurrentState(), replaced);
    EXPECT_EQ(machine.getNextState(), replaced);
    EXPECT_EQ(machine.getInitState(), replaced);
    machine.Update(0.1f);
    EXPECT_EQ(log, (Log{"Other.Update"})); // no exit or enter: current and next are still the same
    log.clear();

    // Removing the running state only forgets its name.
    machine.RemoveState("Idle");
    EXPECT_EQ(machine.getState("Idle"), nullptr);
    // The current pointer still refers to the replaced object, so it keeps running without a
    // registered name.
    EXPECT_TRUE(machine.isCurrentState("Idle"));
    machine.Update(0.1f);
    EXPECT_EQ(log, (Log{"Other.Update"}));
}
} // namespace
