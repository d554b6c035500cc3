#pragma once
// Handler functions: the callable objects an EventHandler files under an event type.

#include "core/Event.h"
#include "core/Memory.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <type_traits>

namespace Messaging
{

// One callable bound to an event type. Owned by an EventHandler through HandlerFunctionPtr (freed by the
// engine's unique-object deleter). `call` receives events of exactly the type it was filed under: the
// mutable form an event that may be written into (a reply), the constant form one that must not be.
class HandlerFunction
{
public:
    virtual ~HandlerFunction();
    // Writes what the function is bound to (the bound class's type name) and returns the stream.
    virtual std::ostream& describe(std::ostream& os) const = 0;
    // True when `other` calls the very same thing (used to find a function to unregister).
    virtual bool equals(const HandlerFunction& other) const = 0;
    virtual void call(Event& event) = 0;
    // A constant event: a function that takes a mutable event is not called (one warning per function).
    virtual void call(const Event& event) = 0;

private:
    friend class EventHandler;
    friend class EventDispatcher;
    // Handed out at registration, never reused: tells this function from a later one at the same address.
    std::uint64_t mSerial = 0;
};

using HandlerFunctionPtr = std::unique_ptr<HandlerFunction, wkz::detail::UniquePtrDeleter<HandlerFunction>>;

namespace detail
{

// "WARNING Messaging::HandlerFunction::call: a handler of <bound> takes <event> events to write into
// them, but the event sent is constant; the handler is not called."
void WarnConstantEvent(const char* boundType, const char* eventType);

// The type name of T from its own record, or a placeholder when T declares none.
template <typename T, typename = void> struct BoundTypeName
{
    static const char* get() { return "<unnamed type>"; }
};
template <typename T> struct BoundTypeName<T, std::void_t<decltype(&T::scType)>>
{
    static const char* get()
    {
        // A class that inherits its base's record without declaring its own is not named by it.
        return T::scType.getTypeIndex() == typeid(T) ? T::scType.name() : "<unnamed type>";
    }
};

} // namespace detail

// A member function of T taking an E reference (constant or not), and the T object to call it on.
// Two such functions are equal when they bind the same T, E, member function and object. The object
// must outlive the registration (components register on their owner entity's handler, which dies first).
template <typename T, typename E, typename R = void>
class MemberFunctionHandler final : public HandlerFunction
{
    static_assert(!std::is_const<E>::value, "name the event type without const");
    static_assert(std::is_base_of<Event, E>::value, "E must derive from Messaging::Event");

public:
    using ConstMemberFunction = R (T::*)(const E&);
    using MemberFunction = R (T::*)(E&);

    MemberFunctionHandler(T* instance, ConstMemberFunction function)
        : mpInstance(instance), mConstFunction(function)
    {
    }
    MemberFunctionHandler(T* instance, MemberFunction function) : mpInstance(instance), mFunction(function) {}

    std::ostream& describe(std::ostream& os) const override { return os << detail::BoundTypeName<T>::get(); }

    bool equals(const HandlerFunction& other) const override
    {
        const auto* same = dynamic_cast<const MemberFunctionHandler*>(&other);
        return same != nullptr && same->mpInstance == mpInstance && same->mFunction == mFunction &&
               same->mConstFunction == mConstFunction;
    }

    // The registration key guarantees the event's type; it is not checked again.
    void call(Event& event) override
    {
        if (mFunction != nullptr)
        {
            (mpInstance->*mFunction)(static_cast<E&>(event));
        }
        else
        {
            (mpInstance->*mConstFunction)(static_cast<const E&>(event));
        }
    }

    // Writing into a constant object is undefined: a function that takes a mutable E is skipped.
    void call(const Event& event) override
    {
        if (mConstFunction != nullptr)
        {
            (mpInstance->*mConstFunction)(static_cast<const E&>(event));
        }
        else if (!mbToldConstant)
        {
            mbToldConstant = true;
            detail::WarnConstantEvent(detail::BoundTypeName<T>::get(), detail::BoundTypeName<E>::get());
        }
    }

    T* getInstance() const { return mpInstance; }

private:
    T* mpInstance;
    MemberFunction mFunction = nullptr;
    ConstMemberFunction mConstFunction = nullptr;
    bool mbToldConstant = false;
};

} // namespace Messaging
