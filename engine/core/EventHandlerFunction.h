#pragma once
// Handler functions: the callable objects an EventHandler files under an event type.

#include "core/Event.h"
#include "core/Memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

namespace Messaging
{

// A plain function the delivery may call instead of the virtual `call`: the code of a bound non-virtual
// member function, with the object it runs on (already adjusted to the member's class). Empty when there
// is none; see MemberFunctionHandler.
struct DirectCall
{
    void (*function)(void* object, const Event& event) = nullptr;
    void* object = nullptr;
    bool takesMutable = false; // the member function takes a mutable event
};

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

    // What the deliveries call: the direct call when there is one and may take the event, `call` otherwise.
    // `writable` is the event itself when it may be written into, null when it is constant.
    void invoke(const Event& event, Event* writable)
    {
        if (mDirect.function != nullptr && (writable != nullptr || !mDirect.takesMutable))
        {
            mDirect.function(mDirect.object, event);
        }
        else if (writable != nullptr)
        {
            call(*writable);
        }
        else
        {
            call(event);
        }
    }

protected:
    DirectCall mDirect;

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

// Whether an E starts with its Event part, so that the event's address is the E's and a member function
// taking an E can be given the event as it is. Only asked where Event is a plain (non-virtual) base of E,
// whose place in E is a fixed offset: the probe converts a pointer into storage and reads nothing.
template <typename E> bool EventStartsObject()
{
    alignas(E) static unsigned char probe[sizeof(E)];
    E* object = reinterpret_cast<E*>(probe);
    return static_cast<void*>(static_cast<Event*>(object)) == static_cast<void*>(probe);
}

// Event is a plain base of E when an Event pointer converts down to E without a run-time look-up.
template <typename E, typename = void> struct HasPlainEventBase : std::false_type
{
};
template <typename E>
struct HasPlainEventBase<E, std::void_t<decltype(static_cast<E*>(std::declval<Event*>()))>> : std::true_type
{
};

// The direct call of a member function F of T on `object` for events of type E, or an empty one. Under
// the Itanium C++ ABI of x86-64 (g++ and clang) a pointer to a member function is two words: the
// function's address, or one plus the virtual table offset when virtual (odd), and the adjustment of
// `this`; the function's code takes `this` and the event reference as its first two arguments. Virtual
// functions (resolved per call by the object's type at that moment), functions that return a value and
// events that do not start with their Event part keep the call through the member pointer.
template <typename T, typename E, typename R, typename F>
DirectCall MakeDirectCall(T* object, F function, bool takesMutable)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if constexpr (std::is_void<R>::value && HasPlainEventBase<E>::value)
    {
        struct Representation
        {
            std::uintptr_t address;
            std::ptrdiff_t adjustment;
        } representation;
        static_assert(sizeof(F) == sizeof(Representation), "a member function pointer is two words");
        std::memcpy(&representation, &function, sizeof representation);
        if (representation.address != 0 && (representation.address & 1) == 0 && EventStartsObject<E>())
        {
            return DirectCall{reinterpret_cast<void (*)(void*, const Event&)>(representation.address),
                              reinterpret_cast<char*>(object) + representation.adjustment, takesMutable};
        }
    }
#endif
    (void)object;
    (void)function;
    (void)takesMutable;
    return DirectCall{};
}

} // namespace detail

// A member function of T taking an E reference (constant or not), and the T object to call it on.
// Two such functions are equal when they bind the same T, E, member function and object. The object
// must outlive the registration (components register on their owner entity's handler, which dies first).
// A non-virtual member function returning nothing is also bound as a direct call, so a delivery makes one
// indirect call instead of two (the virtual `call`, then the member pointer).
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
        mDirect = detail::MakeDirectCall<T, E, R>(instance, function, false);
    }
    MemberFunctionHandler(T* instance, MemberFunction function) : mpInstance(instance), mFunction(function)
    {
        mDirect = detail::MakeDirectCall<T, E, R>(instance, function, true);
    }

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
