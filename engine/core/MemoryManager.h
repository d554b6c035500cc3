#pragma once
// The engine's one allocator: size-class pools, per-type pools and the heap road.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iosfwd>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/MemorySimpleAllocator.h"

namespace Memory
{

namespace detail
{
template <typename T, typename = void> struct HasTypeRecord : std::false_type
{
};
template <typename T>
struct HasTypeRecord<T, std::void_t<decltype(static_cast<const char*>(T::scType.name())),
                                    decltype(std::type_index(T::scType.getTypeIndex()))>> : std::true_type
{
};
} // namespace detail

// How the per-type pool of T is named and sized. By default the name is the one in T's own type record
// (`T::scType`, "class Entity"); a type without a record of its own has no name and gets the default count.
// Specialise this (deriving from DefaultPoolTraits<T>) to name a type that has no record, or to give a
// bare type a fixed objects-per-page count; a type with a fixed count is then also what wkz::MakeUnique
// takes from its own pool instead of a size class:
//
//     template <> struct Memory::PoolTraits<Collisions::Octree::Node> : Memory::DefaultPoolTraits<...>
//     {
//         static const char* Name() { return "struct Collisions::Octree::Node"; }
//         static constexpr unsigned FixedObjectsPerPage = 64;
//     };
template <typename T> struct DefaultPoolTraits
{
    // The type-name key of the objects-per-page table, or null.
    static const char* Name()
    {
        if constexpr (detail::HasTypeRecord<T>::value)
        {
            // A class that inherits its base's record has no record of its own.
            if (std::type_index(T::scType.getTypeIndex()) == std::type_index(typeid(T)))
                return T::scType.name();
        }
        return nullptr;
    }
    // Non-zero: objects per page regardless of the table.
    static constexpr unsigned FixedObjectsPerPage = 0;
};

template <typename T> struct PoolTraits : DefaultPoolTraits<T>
{
};

// Static-only allocator of both deliverables. Three roads:
//  - requests under 1024 bytes: the smallest of 47 size-class pools that fits;
//  - shared objects (SharedPtrAllocator) and fixed-count bare objects: a pool per type;
//  - 1024 bytes and more: the plain heap, counted as untracked.
// Every block is aligned to BLOCK_ALIGNMENT bytes. Initialize (module priority 0) opens the console log and
// builds the pools; Shutdown (run last) destroys them and closes the log. Allocating before Initialize raises
// the engine's runtime error; after Shutdown, allocation falls back to the heap and pooled frees are ignored
// (static destructors at exit), while heap-road frees still reach the heap.
// Main thread only: no lock is taken. With LARKSPUR_POOLS_ON_HEAP defined every block is a heap block.
class MemoryManager
{
public:
    static constexpr std::size_t BLOCK_ALIGNMENT = 16;
    static constexpr std::size_t HEAP_THRESHOLD = 1024; // requests of this size and above use the heap
    static constexpr std::size_t DEFAULT_OBJECTS_PER_PAGE = 24; // per-type pools not in the table

    // A named pool.
    struct Allocator
    {
        Allocator(std::string name, SimpleAllocator&& allocator)
            : mName(std::move(name)), mAllocator(std::move(allocator))
        {
        }
        std::string mName;
        SimpleAllocator mAllocator;
    };

    // Orders type-name keys by their text.
    struct ObjectsPerPageKeyCompareer
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };

    static void Initialize();
    static void Shutdown();
    static bool isInitialized() { return sbInitialized; }

    // A block of at least size bytes, aligned to BLOCK_ALIGNMENT.
    static char* Allocate(std::size_t size)
    {
#ifndef LARKSPUR_POOLS_ON_HEAP
        if (size < HEAP_THRESHOLD)
        {
            if (!sbInitialized)
                return AllocateSlow(size);
            char* block = static_cast<char*>(sSizeAllocators[sBlockSizeLookup[size]].mAllocator.Allocate());
            CountIn(size);
            return block;
        }
#endif
        return static_cast<char*>(AllocateHeapRoad(size));
    }
    // Gives a block back; size must be the one passed to Allocate for it.
    static void Deallocate(void* p, std::size_t size)
    {
#ifndef LARKSPUR_POOLS_ON_HEAP
        if (size < HEAP_THRESHOLD)
        {
            if (!sbInitialized || p == nullptr)
                return DeallocateSlow(p, size);
            sSizeAllocators[sBlockSizeLookup[size]].mAllocator.Free(p);
            sTotalMemInUse -= size;
            return;
        }
#endif
        if (p != nullptr)
            FreeHeapRoad(p, size);
    }

    // The pool of T, created on first use with objects of extra + sizeof(T) bytes.
    template <typename T> static SimpleAllocator& getTypeAllocator(std::size_t extra = 0);

    // One block from / back to a pool, with the manager's statistics kept.
    static void* AllocateInternal(SimpleAllocator& allocator)
    {
        void* block = allocator.Allocate();
        CountIn(allocator.getObjectSize());
        return block;
    }
    static void FreeInternal(SimpleAllocator& allocator, void* p)
    {
        if (p == nullptr)
            return;
        allocator.Free(p);
        sTotalMemInUse -= allocator.getObjectSize();
    }

    // A pool with the manager's configuration: no debug, no page limit, no pads, no header,
    // blocks aligned to BLOCK_ALIGNMENT.
    static SimpleAllocator CreateAllocator(std::size_t objectSize, unsigned objectsPerPage);
    // The size-class pool for size, or null for HEAP_THRESHOLD and above (or before Initialize).
    static SimpleAllocator* getAllocator(std::size_t size);

    // Blocks of `bytes` for shared objects of U (control block and object together), from U's pool.
    // A request that does not fit U's pool block goes through Allocate; an over-aligned one to the heap.
    template <typename U> static void* AllocateShared(std::size_t bytes, std::size_t alignment);
    template <typename U> static void FreeShared(void* p, std::size_t bytes, std::size_t alignment);

    // Bare objects of a fixed-count type from T's own pool.
    template <typename T> static void* AllocateTyped();
    template <typename T> static void FreeTyped(void* p);

    // Over-aligned blocks (alignment above BLOCK_ALIGNMENT): plain heap, counted as untracked.
    static void* AllocateOverAligned(std::size_t bytes, std::size_t alignment);
    static void FreeOverAligned(void* p, std::size_t bytes, std::size_t alignment);

    static void ShowDebugGUI(bool* open);
    static void DumpStatistics(const char* filepath);
    static void DumpStatistics(std::ostream& out);

    // Objects per page of a per-type pool for a type name (DEFAULT_OBJECTS_PER_PAGE when absent or null).
    static unsigned getObjectsPerPage(const char* typeName);

    static std::vector<Allocator> sSizeAllocators;
    static std::vector<unsigned> sBlockSizeLookup;
    static std::unordered_map<std::type_index, Allocator> sTypeAllocators;
    static std::map<const char*, unsigned, ObjectsPerPageKeyCompareer> sObjectsPerPage;
    static std::size_t sSharedCtrlBlockSize;
    static std::size_t sTotalMemInUse;
    static std::size_t sMaxMemInUse;
    static std::size_t sUntrackedMemInUse;
    static std::size_t sUntrackedAllocs;
    static std::size_t sUntrackedFrees;
    static const bool sbSetupRegistered;

private:
    static void CountIn(std::size_t size)
    {
        sTotalMemInUse += size;
        // Stored every time (a conditional move): cheaper than a branch around the store on every road.
        sMaxMemInUse = sTotalMemInUse > sMaxMemInUse ? sTotalMemInUse : sMaxMemInUse;
    }
    static char* AllocateSlow(std::size_t size);
    static void DeallocateSlow(void* p, std::size_t size);
    static SimpleAllocator& getTypeAllocator(std::type_index type, const char* name, std::size_t objectSize,
                                             unsigned fixedObjectsPerPage);
    // The heap road calls malloc inline: a large block costs what malloc costs, plus the counters.
    static void* AllocateHeapRoad(std::size_t size)
    {
        void* p = std::malloc(size);
        if (p == nullptr)
            p = AllocateHeapRoadRetry(size);
        sUntrackedMemInUse += size;
        ++sUntrackedAllocs;
        CountIn(size);
        return p;
    }
    static void FreeHeapRoad(void* p, std::size_t size)
    {
        std::free(p);
        sUntrackedMemInUse -= size;
        ++sUntrackedFrees;
        sTotalMemInUse -= size;
    }
    // What operator new does when malloc fails: the new-handler, then std::bad_alloc.
    static void* AllocateHeapRoadRetry(std::size_t size);

    static bool sbInitialized;
    // Changes at every Initialize and Shutdown, so cached pool pointers are refreshed.
    static unsigned sGeneration;
};

template <typename T> SimpleAllocator& MemoryManager::getTypeAllocator(std::size_t extra)
{
    // The pool of a type lives from its creation to Shutdown; remember it for this generation.
    static SimpleAllocator* spCached = nullptr;
    static unsigned sCachedGeneration = 0;
    if (spCached == nullptr || sCachedGeneration != sGeneration)
    {
        spCached = &getTypeAllocator(std::type_index(typeid(T)), PoolTraits<T>::Name(), sizeof(T) + extra,
                                     PoolTraits<T>::FixedObjectsPerPage);
        sCachedGeneration = sGeneration;
    }
    return *spCached;
}

template <typename U> void* MemoryManager::AllocateShared(std::size_t bytes, std::size_t alignment)
{
#ifdef LARKSPUR_POOLS_ON_HEAP
    if (alignment <= BLOCK_ALIGNMENT)
        return AllocateHeapRoad(bytes);
#endif
    if (alignment > BLOCK_ALIGNMENT)
        return AllocateOverAligned(bytes, alignment);
    if (!sbInitialized)
        return Allocate(bytes);
    // The pool is sized for what the shared-object creation actually asks (at least the measured overhead).
    const std::size_t extra =
        bytes > sizeof(U) + sSharedCtrlBlockSize ? bytes - sizeof(U) : sSharedCtrlBlockSize;
    SimpleAllocator& pool = getTypeAllocator<U>(extra);
    if (bytes <= pool.getObjectSize())
        return AllocateInternal(pool);
    return Allocate(bytes); // the pool was made earlier with a smaller block
}

template <typename U> void MemoryManager::FreeShared(void* p, std::size_t bytes, std::size_t alignment)
{
#ifdef LARKSPUR_POOLS_ON_HEAP
    if (alignment <= BLOCK_ALIGNMENT)
    {
        FreeHeapRoad(p, bytes);
        return;
    }
#endif
    if (alignment > BLOCK_ALIGNMENT)
    {
        FreeOverAligned(p, bytes, alignment);
        return;
    }
    if (!sbInitialized)
        return; // released at exit: the pools are gone
    SimpleAllocator& pool = getTypeAllocator<U>(sSharedCtrlBlockSize);
    if (bytes <= pool.getObjectSize())
        FreeInternal(pool, p);
    else
        Deallocate(p, bytes);
}

template <typename T> void* MemoryManager::AllocateTyped()
{
#ifdef LARKSPUR_POOLS_ON_HEAP
    return AllocateHeapRoad(sizeof(T));
#else
    if (!sbInitialized)
        return Allocate(sizeof(T));
    return AllocateInternal(getTypeAllocator<T>(0));
#endif
}

template <typename T> void MemoryManager::FreeTyped(void* p)
{
#ifdef LARKSPUR_POOLS_ON_HEAP
    FreeHeapRoad(p, sizeof(T));
#else
    if (!sbInitialized)
        return;
    FreeInternal(getTypeAllocator<T>(0), p);
#endif
}

} // namespace Memory
