#pragma once
// wkz::Variant<Ts...>: a tagged union of a fixed list of types. It stores the held value in place, in
// storage as large as the largest alternative, beside a pointer to a static table of operations for the
// held type (null while it holds nothing). Copying copies the held value; moving moves it and leaves the
// source empty.
//
//     wkz::Variant<Wait, Loop> v;          // empty
//     v.emplace<Wait>().time = 2.0f;       // holds a Wait
//     v.EmplaceIndex(1);                   // holds a default Loop
//     v.get<Wait>();                       // throws wkz::InvalidVarinatAccess
//     v.Visit([](auto& held) { ... });     // calls the function with the held value (not when empty)
//
// Access to an alternative that is not held and construction by an index past the list throw
// wkz::InvalidVarinatAccess. Main thread or one owner at a time, like any value.

#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

namespace wkz
{

// The variant's error: a fixed message, returned by what().
class InvalidVarinatAccess : public std::exception
{
public:
    explicit InvalidVarinatAccess(const char* message) : mMessage(message) {}
    const char* what() const noexcept override { return mMessage; }

private:
    const char* mMessage; // a string literal
};

namespace detail
{
template <typename T, typename... Ts> struct IndexOf;
template <typename T, typename... Rest> struct IndexOf<T, T, Rest...>
{
    static constexpr unsigned value = 0;
};
template <typename T, typename First, typename... Rest> struct IndexOf<T, First, Rest...>
{
    static constexpr unsigned value = 1 + IndexOf<T, Rest...>::value;
};

template <typename... Ts> constexpr std::size_t MaxOf()
{
    std::size_t result = 1;
    ((result = sizeof(Ts) > result ? sizeof(Ts) : result), ...);
    return result;
}
template <typename... Ts> constexpr std::size_t MaxAlignOf()
{
    std::size_t result = 1;
    ((result = alignof(Ts) > result ? alignof(Ts) : result), ...);
    return result;
}
} // namespace detail

template <typename... Ts> class Variant
{
public:
    static constexpr unsigned scCount = sizeof...(Ts);
    // The index an empty variant reports.
    static constexpr unsigned scEmpty = 0xFFFFFFFFu;

    // The operations on a held value of one type.
    struct IValueOperations
    {
        virtual ~IValueOperations() = default;
        virtual void Destroy(void* value) const = 0;
        virtual void CopyConstruct(const void* from, void* to) const = 0;
        virtual void MoveConstruct(void* from, void* to) const = 0;
        void Copy(const void* from, void* to) const { CopyConstruct(from, to); }
        void Move(void* from, void* to) const { MoveConstruct(from, to); }
        virtual unsigned Index() const = 0;
    };

    template <typename T> struct ValueOperations : IValueOperations
    {
        void Destroy(void* value) const override { static_cast<T*>(value)->~T(); }
        void CopyConstruct(const void* from, void* to) const override
        {
            new (to) T(*static_cast<const T*>(from));
        }
        void MoveConstruct(void* from, void* to) const override
        {
            new (to) T(std::move(*static_cast<T*>(from)));
        }
        unsigned Index() const override { return detail::IndexOf<T, Ts...>::value; }
        static const ValueOperations sInstance;
    };

    Variant() = default;
    Variant(const Variant& other) { CopyFrom(other); }
    Variant(Variant&& other) noexcept { MoveFrom(other); }
    ~Variant() { Reset(); }

    Variant& operator=(const Variant& other)
    {
        if (this != &other)
        {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }

    bool empty() const { return mOps == nullptr; }
    // The held alternative's index, scEmpty when empty.
    unsigned index() const { return mOps ? mOps->Index() : scEmpty; }
    template <typename T> bool is() const { return mOps == &ValueOperations<T>::sInstance; }

    template <typename T> T& get()
    {
        if (!is<T>())
            throw InvalidVarinatAccess("The variant is not storing the requested type.");
        return *reinterpret_cast<T*>(&mStorage);
    }
    template <typename T> const T& get() const
    {
        if (!is<T>())
            throw InvalidVarinatAccess("The variant is not storing the requested type.");
        return *reinterpret_cast<const T*>(&mStorage);
    }

    // Destroys what is held and builds a T from the arguments.
    template <typename T, typename... Args> T& emplace(Args&&... args)
    {
        Reset();
        T* value = new (&mStorage) T(std::forward<Args>(args)...);
        mOps = &ValueOperations<T>::sInstance;
        return *value;
    }

    // Destroys what is held and default-constructs the alternative of that index.
    void EmplaceIndex(unsigned index)
    {
        if (index >= scCount)
            throw InvalidVarinatAccess("Trying to construct a variant with an invalid index.");
        Reset();
        unsigned i = 0;
        ((i++ == index ? (void)emplace<Ts>() : (void)0), ...);
    }

    void Reset()
    {
        if (mOps)
            mOps->Destroy(&mStorage);
        mOps = nullptr;
    }

    // Calls f with the held value (by reference); nothing when empty.
    template <typename F> void Visit(F&& f)
    {
        (void)((is<Ts>() ? (f(*reinterpret_cast<Ts*>(&mStorage)), true) : false) || ...);
    }
    template <typename F> void Visit(F&& f) const
    {
        (void)((is<Ts>() ? (f(*reinterpret_cast<const Ts*>(&mStorage)), true) : false) || ...);
    }

private:
    void CopyFrom(const Variant& other)
    {
        if (other.mOps)
            other.mOps->Copy(&other.mStorage, &mStorage);
        mOps = other.mOps;
    }
    void MoveFrom(Variant& other)
    {
        const IValueOperations* ops = other.mOps;
        if (!ops)
            return;
        ops->Move(&other.mStorage, &mStorage);
        mOps = ops;
        other.Reset();
    }

    typename std::aligned_storage<detail::MaxOf<Ts...>(), detail::MaxAlignOf<Ts...>()>::type mStorage;
    const IValueOperations* mOps = nullptr;
};

template <typename... Ts>
template <typename T>
const typename Variant<Ts...>::template ValueOperations<T> Variant<Ts...>::ValueOperations<T>::sInstance{};

} // namespace wkz
