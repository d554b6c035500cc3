#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "core/IBase.h"
#include "core/Memory.h"
#include "core/RTTI.h"

// One active state out of a set of named states, each with optional enter, update and exit actions bound
// to member functions of an owner object.
//
// A component keeps one as a member: it adds its states (AddState) and picks the initial one
// (InitializeState) when it initialises, then calls Update from its own update. setState only requests a
// change; the exit and enter actions run in the next Update, so event handlers can request changes safely.
// A blocked machine ignores requests (a dying character stays in its last state); Update still runs.
// Copying a machine gives an empty one, since states are bound to their owner object; assignment shares
// the other machine's states. Main thread only.
class StateMachine : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    // Told of every accepted request, with the current state's name (or
    // "NO_STATE_WAS_INITIALIZED_YET") and the requested one.
    using StateChangeCallBack = std::function<void(std::string const& from, std::string const& to)>;

    // A named state. Owned through shared pointers only, which destroy the complete object, so the
    // destructor is not virtual and not public.
    class State
    {
    public:
        explicit State(std::string_view name) : mName(name.data(), name.size()) {}
        State(State const&) = default;
        State& operator=(State const&) = default;

        virtual void Enter() = 0;
        virtual void Update(float dt) = 0;
        virtual void Exit() = 0;

        Memory::String const& getName() const { return mName; }
        bool hasName(std::string_view name) const
        {
            return std::string_view(mName.data(), mName.size()) == name;
        }

    protected:
        ~State() = default;

    private:
        Memory::String mName;
    };

    // A state whose actions are member functions of C: for each of enter (void()), update (void(float))
    // and exit (void()), a member-function pointer or nullptr. Null actions do nothing; so does every
    // action while the owner is null.
    template <typename C, typename EnterFn, typename UpdateFn, typename ExitFn> class TState : public State
    {
    public:
        TState(std::string_view name, C* owner, EnterFn enter, UpdateFn update, ExitFn exit)
            : State(name), mOwner(owner), mEnter(enter), mUpdate(update), mExit(exit)
        {
        }

        void Bind(C* owner, EnterFn enter, UpdateFn update, ExitFn exit)
        {
            mOwner = owner;
            mEnter = enter;
            mUpdate = update;
            mExit = exit;
        }

        void Enter() override
        {
            if constexpr (!std::is_same_v<EnterFn, std::nullptr_t>)
            {
                if (mOwner != nullptr && mEnter != nullptr)
                {
                    (mOwner->*mEnter)();
                }
            }
        }
        void Update(float dt) override
        {
            if constexpr (!std::is_same_v<UpdateFn, std::nullptr_t>)
            {
                if (mOwner != nullptr && mUpdate != nullptr)
                {
                    (mOwner->*mUpdate)(dt);
                }
            }
            else
            {
                (void)dt;
            }
        }
        void Exit() override
        {
            if constexpr (!std::is_same_v<ExitFn, std::nullptr_t>)
            {
                if (mOwner != nullptr && mExit != nullptr)
                {
                    (mOwner->*mExit)();
                }
            }
        }

    private:
        C* mOwner;
        EnterFn mEnter;
        UpdateFn mUpdate;
        ExitFn mExit;
    };

    StateMachine() = default;
    // Builds an empty machine: nothing is copied.
    StateMachine(StateMachine const&);
    // Shares the other machine's states and copies its pointers, flag, times and callback.
    StateMachine& operator=(StateMachine const&);
    ~StateMachine() override = default;

    // Adds the state `name`, or rebinds it in place when a state of this very class already has the
    // name. A state of another class under the name is replaced, also where previous, current, next or
    // initial referred to it.
    template <typename C, typename EnterFn, typename UpdateFn, typename ExitFn>
    void AddState(C* owner, std::string_view name, EnterFn enter, UpdateFn update, ExitFn exit);
    // Forgets the name; a state still referred to as previous, current, next or initial lives on.
    void RemoveState(std::string_view name);

    // The next Update enters the named state (initial, previous and next become it; current empties).
    void InitializeState(std::string_view name);
    // Requests a change to the named state, taking effect at the next Update.
    void setState(std::string_view name);
    // Runs a pending change (exit, then enter), then the current state's update.
    void Update(float dt);
    // The next Update enters the initial state again; the current state is left without its exit.
    void Reset();

    void setBlocked(bool blocked) { mbBlocked = blocked; }
    bool isBlocked() const { return mbBlocked; }
    void setStateChangeCallBack(StateChangeCallBack callback) { mStateChangeCallBack = std::move(callback); }

    bool isCurrentState(std::string_view name) const { return HasName(mCurrent, name); }
    bool isPrevState(std::string_view name) const { return HasName(mPrevious, name); }
    bool isNextState(std::string_view name) const { return HasName(mNext, name); }
    bool isInitState(std::string_view name) const { return HasName(mInitial, name); }

    float getTimeInState() const { return mTimeInState; }
    float getTimeInPrevState() const { return mTimeInPrevState; }
    float getTimeActive() const { return mTimeActive; }

    // The state registered under name, or empty.
    std::shared_ptr<State> getState(std::string_view name) const;
    std::shared_ptr<State> getCurrentState() const { return mCurrent; }
    std::shared_ptr<State> getPrevtState() const { return mPrevious; }
    std::shared_ptr<State> getNextState() const { return mNext; }
    std::shared_ptr<State> getInitState() const { return mInitial; }

private:
    struct NameHash
    {
        std::size_t operator()(Memory::String const& name) const
        {
            return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
        }
    };
    using StateMap =
        std::unordered_map<Memory::String, std::shared_ptr<State>, NameHash, std::equal_to<Memory::String>,
                           Memory::SizeAllocator<std::pair<Memory::String const, std::shared_ptr<State>>>>;

    static bool HasName(std::shared_ptr<State> const& state, std::string_view name)
    {
        return state != nullptr && state->hasName(name);
    }
    // Puts replacement in place of old in the four state pointers.
    void ReplaceState(std::shared_ptr<State> const& old, std::shared_ptr<State> const& replacement);
    static void WarnIfOwnerless(bool hasOwner, bool hasAction, std::string_view name);

    std::shared_ptr<State> mPrevious;
    std::shared_ptr<State> mCurrent;
    std::shared_ptr<State> mNext;
    std::shared_ptr<State> mInitial;
    bool mbBlocked = false;
    float mTimeInState = 0.0f;
    float mTimeInPrevState = 0.0f;
    float mTimeActive = 0.0f;
    StateMap mStates;
    StateChangeCallBack mStateChangeCallBack;
};

template <typename C, typename EnterFn, typename UpdateFn, typename ExitFn>
void StateMachine::AddState(C* owner, std::string_view name, EnterFn enter, UpdateFn update, ExitFn exit)
{
    using StateType = TState<C, EnterFn, UpdateFn, ExitFn>;
    auto isSet = [](auto action)
    {
        if constexpr (std::is_same_v<decltype(action), std::nullptr_t>)
        {
            return false;
        }
        else
        {
            return action != nullptr;
        }
    };
    WarnIfOwnerless(owner != nullptr, isSet(enter) || isSet(update) || isSet(exit), name);

    Memory::String key(name.data(), name.size());
    auto found = mStates.find(key);
    if (found == mStates.end())
    {
        mStates.emplace(std::move(key), Memory::MakeSharedSized<StateType>(name, owner, enter, update, exit));
        return;
    }

    State& existing = *found->second;
    if (typeid(existing) == typeid(StateType))
    {
        static_cast<StateType&>(existing).Bind(owner, enter, update, exit);
        return;
    }

    std::shared_ptr<State> const old = found->second;
    found->second = Memory::MakeSharedSized<StateType>(name, owner, enter, update, exit);
    ReplaceState(old, found->second);
}
