#pragma once
// wkz::MakeUnique: the engine's unique objects, allocated from the memory manager.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/MemoryManager.h"

namespace wkz
{
namespace detail
{

// Deleter of the engine's unique objects. It holds one function, made where the object was created, that
// runs the object's destructor and gives its block back to the memory manager with the object's real size,
// so a unique pointer to a base frees a derived object correctly and either deliverable may free what the
// other made. Converts from the deleter of a derived type.
template <typename T> class UniquePtrDeleter
{
public:
    // Destroys and frees the complete object at the given address.
    using DestroyFunction = void (*)(void* completeObject);

    constexpr UniquePtrDeleter() noexcept = default;
    constexpr explicit UniquePtrDeleter(DestroyFunction destroy) noexcept : mDestroy(destroy) {}

    template <typename D, typename = std::enable_if_t<std::is_convertible_v<D*, T*>>>
    UniquePtrDeleter(const UniquePtrDeleter<D>& other) noexcept
        : mDestroy(other.getDestroyFunction()), mOffset(other.getOffset() + BaseOffset<D>())
    {
    }

    void operator()(T* p) const
    {
        if (p != nullptr && mDestroy != nullptr)
            mDestroy(CompleteObject(p));
    }

    DestroyFunction getDestroyFunction() const noexcept { return mDestroy; }
    // Bytes from the complete object to the T part (non-polymorphic types only).
    std::ptrdiff_t getOffset() const noexcept { return mOffset; }

private:
    template <typename D> static std::ptrdiff_t BaseOffset() noexcept
    {
        if constexpr (std::is_polymorphic_v<T>)
            return 0; // found at run time through the dynamic type
        else
        {
            alignas(D) static unsigned char probe[sizeof(D)];
            D* derived = reinterpret_cast<D*>(probe);
            return reinterpret_cast<unsigned char*>(static_cast<T*>(derived)) - probe;
        }
    }

    void* CompleteObject(T* p) const
    {
        using Plain = std::remove_cv_t<T>;
        if constexpr (std::is_polymorphic_v<Plain>)
            return dynamic_cast<void*>(const_cast<Plain*>(p));
        else
            return reinterpret_cast<unsigned char*>(const_cast<Plain*>(p)) - mOffset;
    }

    DestroyFunction mDestroy = nullptr;
    std::ptrdiff_t mOffset = 0;
};

template <typename T> void DestroyAndDeallocate(void* completeObject)
{
    T* object = static_cast<T*>(completeObject);
    object->~T();
    if constexpr (Memory::PoolTraits<T>::FixedObjectsPerPage != 0)
        Memory::MemoryManager::FreeTyped<T>(object);
    else if constexpr (alignof(T) > Memory::MemoryManager::BLOCK_ALIGNMENT)
        Memory::MemoryManager::FreeOverAligned(object, sizeof(T), alignof(T));
    else
        Memory::MemoryManager::Deallocate(object, sizeof(T));
}

} // namespace detail

template <typename T> using UniquePtr = std::unique_ptr<T, detail::UniquePtrDeleter<T>>;

// Makes a T in a block of the memory manager (a size class, or T's own pool for fixed-count types) and
// returns it with a deleter that destroys it and returns the block.
template <typename T, typename... Args>
std::unique_ptr<T, detail::UniquePtrDeleter<T>> MakeUnique(Args&&... args)
{
    static_assert(!std::is_array_v<T>, "MakeUnique makes single objects");
    void* block;
    if constexpr (Memory::PoolTraits<T>::FixedObjectsPerPage != 0)
        block = Memory::MemoryManager::AllocateTyped<T>();
    else if constexpr (alignof(T) > Memory::MemoryManager::BLOCK_ALIGNMENT)
        block = Memory::MemoryManager::AllocateOverAligned(sizeof(T), alignof(T));
    else
        block = Memory::MemoryManager::Allocate(sizeof(T));
    T* object;
    try
    {
        object = new (block) T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        if constexpr (Memory::PoolTraits<T>::FixedObjectsPerPage != 0)
            Memory::MemoryManager::FreeTyped<T>(block);
        else if constexpr (alignof(T) > Memory::MemoryManager::BLOCK_ALIGNMENT)
            Memory::MemoryManager::FreeOverAligned(block, sizeof(T), alignof(T));
        else
            Memory::MemoryManager::Deallocate(block, sizeof(T));
        throw;
    }
    return std::unique_ptr<T, detail::UniquePtrDeleter<T>>(
        object, detail::UniquePtrDeleter<T>(&detail::DestroyAndDeallocate<T>));
}

} // namespace wkz
