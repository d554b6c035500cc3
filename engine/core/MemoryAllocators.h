#pragma once
// Standard-library allocators over the memory manager.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/MemoryManager.h"

namespace Memory
{

// Allocator of the engine's containers and strings: n objects are one block of n * sizeof(T) bytes from
// MemoryManager::Allocate, given back with the same size. Also used for shared objects that have no pool of
// their own (queued events, resources, importers). Stateless: all instances are interchangeable.
template <typename T> class SizeAllocator
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    template <typename V> struct rebind
    {
        using other = SizeAllocator<V>;
    };

    SizeAllocator() noexcept = default;
    template <typename V> SizeAllocator(const SizeAllocator<V>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        if constexpr (alignof(T) > MemoryManager::BLOCK_ALIGNMENT)
            return static_cast<T*>(MemoryManager::AllocateOverAligned(n * sizeof(T), alignof(T)));
        else
            return reinterpret_cast<T*>(MemoryManager::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n)
    {
        if constexpr (alignof(T) > MemoryManager::BLOCK_ALIGNMENT)
            MemoryManager::FreeOverAligned(p, n * sizeof(T), alignof(T));
        else
            MemoryManager::Deallocate(p, n * sizeof(T));
    }
};

template <typename T, typename V> bool operator==(const SizeAllocator<T>&, const SizeAllocator<V>&) noexcept
{
    return true;
}
template <typename T, typename V> bool operator!=(const SizeAllocator<T>&, const SizeAllocator<V>&) noexcept
{
    return false;
}

// Allocator handed to std::allocate_shared: U is the object type and names the pool; T is what the library
// asks for (its control block with the object in it). Each block comes from U's per-type pool, so an object
// and its control block are one pool block, returned when the last strong and weak references are gone.
template <typename T, typename U = T> class SharedPtrAllocator
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    template <typename V> struct rebind
    {
        using other = SharedPtrAllocator<V, U>;
    };

    SharedPtrAllocator() noexcept = default;
    template <typename V> SharedPtrAllocator(const SharedPtrAllocator<V, U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(MemoryManager::AllocateShared<U>(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) { MemoryManager::FreeShared<U>(p, n * sizeof(T), alignof(T)); }
};

template <typename T, typename U, typename V, typename W>
bool operator==(const SharedPtrAllocator<T, U>&, const SharedPtrAllocator<V, W>&) noexcept
{
    return true;
}
template <typename T, typename U, typename V, typename W>
bool operator!=(const SharedPtrAllocator<T, U>&, const SharedPtrAllocator<V, W>&) noexcept
{
    return false;
}

// The engine string.
using String = std::basic_string<char, std::char_traits<char>, SizeAllocator<char>>;

// std::allocate_shared with the per-type pool of T.
template <typename T, typename... Args> std::shared_ptr<T> MakeShared(Args&&... args)
{
    return std::allocate_shared<T>(SharedPtrAllocator<T, T>(), std::forward<Args>(args)...);
}

// std::allocate_shared with a size-class block (types without a pool of their own).
template <typename T, typename... Args> std::shared_ptr<T> MakeSharedSized(Args&&... args)
{
    return std::allocate_shared<T>(SizeAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace Memory
