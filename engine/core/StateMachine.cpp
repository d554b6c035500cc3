/*
 * Implements StateMachine's copy rules, its lookup of states by name, and the handling of the
 * previous, current, next and initial pointers. setState and InitializeState only move the next
 * pointer. Update compares current with next, and when they differ it runs the old state's exit
 * and then the new state's enter. After that it runs the current state's update.
 */
#include "core/StateMachine.h"

#include "core/Console.h"

RTTI_DEFINE_TYPE(StateMachine, "class StateMachine", IBase);

namespace
{
constexpr char const* kNoStateYet = "NO_STATE_WAS_INITIALIZED_YET";
}

StateMachine::StateMachine(StateMachine const& other) : IBase(other) {}

StateMachine& StateMachine::operator=(StateMachine const& other)
{
    if (this == &other)
    {
        return *this;
    }
    IBase::operator=(other);
    mPrevious = other.mPrevious;
    mCurrent = other.mCurrent;
    mNext = other.mNext;
    mInitial = other.mInitial;
    mbBlocked = other.mbBlocked;
    mTimeInState = other.mTimeInState;
    mTimeInPrevState = other.mTimeInPrevState;
    mTimeActive = other.mTimeActive;
    // The shared pointers are copied, so both machines use the same State objects. An AddState
    // that rebinds a state of the same class in one machine also changes the other.
    mStates = other.mStates;
    mStateChangeCallBack = other.mStateChangeCallBack;
    return *this;
}

void StateMachine::RemoveState(std::string_view name)
{
    mStates.erase(Memory::String(name.data(), name.size()));
}

void StateMachine::InitializeState(std::string_view name)
{
    std::shared_ptr<State> state = getState(name);
    if (state == nullptr)
    {
        detail::LogWarning("StateMachine::InitializeState", "Trying to initialize an unknown state \"", name,
                           "\".\n");
        return;
    }
    mInitial = state;
    // Previous and next both become the initial state and current is cleared. The next Update then
    // sees current != next and enters the initial state, with no exit run.
    mPrevious = state;
    mNext = std::move(state);
    mCurrent.reset();
}

void StateMachine::setState(std::string_view name)
{
    if (mbBlocked)
    {
        return;
    }
    std::shared_ptr<State> state = getState(name);
    if (state == nullptr)
    {
        detail::LogWarning("StateMachine::setState", "Trying to set an unknown state \"", name, "\".\n");
        return;
    }
    // A repeated request for the state that is already next returns before the callback. The
    // callback therefore fires once per distinct request.
    if (state == mNext)
    {
        return;
    }
    mNext = std::move(state);
    if (mStateChangeCallBack)
    {
        std::string const from = mCurrent != nullptr
                                     ? std::string(mCurrent->getName().data(), mCurrent->getName().size())
                                     : std::string(kNoStateYet);
        mStateChangeCallBack(from, std::string(name));
    }
}

void StateMachine::Update(float dt)
{
    mTimeInState += dt;
    mTimeActive += dt;

    // Actions may add, remove or request states; local references keep the running state alive.
    if (mCurrent != mNext)
    {
        if (std::shared_ptr<State> const leaving = mCurrent)
        {
            leaving->Exit();
        }
        mPrevious = mCurrent;
        mCurrent = mNext;
        // Because dt was added above, this frame counts toward the old state's time. After 2.5 s
        // in A, a request for B followed by Update(0.1) records 2.6.
        mTimeInPrevState = mTimeInState;
        if (std::shared_ptr<State> const entering = mCurrent)
        {
            entering->Enter();
        }
        mTimeInState = 0.0f;
    }

    if (std::shared_ptr<State> const running = mCurrent)
    {
        running->Update(dt);
    }
}

void StateMachine::Reset()
{
    mNext = mInitial;
    mCurrent.reset();
    mTimeInState = 0.0f;
    mTimeActive = 0.0f;
}

std::shared_ptr<StateMachine::State> StateMachine::getState(std::string_view name) const
{
    auto found = mStates.find(Memory::String(name.data(), name.size()));
    return found != mStates.end() ? found->second : nullptr;
}

void StateMachine::ReplaceState(std::shared_ptr<State> const& old, std::shared_ptr<State> const& replacement)
{
    for (std::shared_ptr<State>* slot : {&mPrevious, &mCurrent, &mNext, &mInitial})
    {
        if (*slot == old)
        {
            *slot = replacement;
        }
    }
}

void StateMachine::WarnIfOwnerless(bool hasOwner, bool hasAction, std::string_view name)
{
    if (!hasOwner && hasAction)
    {
        detail::LogWarning("StateMachine::AddState", "State \"", name,
                           "\" has actions but no owner; they will not run.");
    }
}
