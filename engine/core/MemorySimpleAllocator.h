#pragma once
// One fixed-size object pool: pages linked in a list, free blocks in a singly linked free list.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace Memory
{

// Per-block header layout of a pool.
struct HeaderBlockInfo
{
    enum HBLOCK_TYPE : std::uint32_t
    {
        hbNone = 0,
        hbBasic = 1,
        hbExtended = 2,
        hbExternal = 3
    };

    std::uint32_t type_ = hbNone;  // header kind
    std::uint32_t size_ = 0;       // header bytes in front of each block's leading pad
    std::uint32_t additional_ = 0; // user bytes at the start of an extended header
};

// Configuration of one pool. The two alignment sizes are computed by the pool from `alignment_`
// (0 or 1 adds no alignment bytes; a larger value aligns the first object of each page and the block
// stride to that many bytes).
struct OAConfig
{
    static constexpr std::uint32_t BASIC_HEADER_SIZE = 5;    // 4-byte allocation number + flag byte
    static constexpr std::uint32_t EXTERNAL_HEADER_SIZE = 4; // reserved

    explicit OAConfig(bool useHeapMode = false, bool debugOn = false, std::uint32_t objectsPerPage = 24,
                      std::uint32_t maxPages = 0, std::uint32_t padBytes = 0, std::uint32_t alignment = 0,
                      const HeaderBlockInfo& headerInfo = HeaderBlockInfo())
        : heap_mode_(useHeapMode), debug_on_(debugOn), objects_per_page_(objectsPerPage),
          max_pages_(maxPages), pad_bytes_(padBytes), hblock_info_(headerInfo), alignment_(alignment)
    {
    }

    bool heap_mode_;                 // every block is a plain heap allocation; no pages
    bool debug_on_;                  // fill patterns and checked frees
    std::uint32_t objects_per_page_; // blocks in one page
    std::uint32_t max_pages_;        // 0 = no limit
    std::uint32_t pad_bytes_;        // pad bytes on each side of every object
    HeaderBlockInfo hblock_info_;
    std::uint32_t alignment_;
    std::uint32_t left_align_size_ = 0;  // computed: bytes between the page link and block 0
    std::uint32_t inter_align_size_ = 0; // computed: bytes between two blocks
};

// Counters of one pool.
struct OAStats
{
    std::uint32_t page_size_ = 0;
    std::uint32_t object_size_ = 0;
    std::uint32_t free_objects_ = 0;
    std::uint32_t objects_in_use_ = 0;
    std::uint32_t pages_in_use_ = 0;
    std::uint32_t most_objects_ = 0; // highest objects_in_use_ seen
    std::uint32_t allocations_ = 0;
    std::uint32_t deallocations_ = 0;
};

// Error raised by a pool.
class OAException : public std::exception
{
public:
    enum OA_EXCEPTION : int
    {
        E_NO_MEMORY = 0,
        E_NO_PAGES = 1,
        E_BAD_BOUNDARY = 2,
        E_MULTIPLE_FREE = 3,
        E_CORRUPTED_BLOCK = 4
    };

    OAException(OA_EXCEPTION errorCode, const std::string& message) : mErrorCode(errorCode), mMessage(message)
    {
    }

    OA_EXCEPTION code() const noexcept { return mErrorCode; }
    const char* what() const noexcept override { return mMessage.c_str(); }
    // "E_NO_MEMORY" ... "E_CORRUPTED_BLOCK"; null for any other code.
    const char* code_str() const noexcept;

private:
    OA_EXCEPTION mErrorCode;
    std::string mMessage;
};

// A pool of equally sized blocks. Blocks come from pages taken from the heap (or, in heap mode, each block
// is its own heap allocation); freed blocks are reused last in, first out. Free links and page links are
// pointer-sized, so an object is at least one pointer long. In debug mode blocks are filled with the
// patterns below and Free checks the address, double frees and the pad bytes, raising OAException (a refused
// free changes nothing). Objects in use and free objects are derived from the other counters when read.
// Not thread-safe: owned and used by one thread (the memory manager's pools live on the main thread).
// When LARKSPUR_POOLS_ON_HEAP is defined every pool runs in heap mode, so sanitizers see each block.
class SimpleAllocator
{
public:
    static constexpr unsigned char UNALLOCATED_PATTERN = 0xAA;
    static constexpr unsigned char ALLOCATED_PATTERN = 0xBB;
    static constexpr unsigned char FREED_PATTERN = 0xCC;
    static constexpr unsigned char PAD_PATTERN = 0xDD;
    static constexpr unsigned char ALIGN_PATTERN = 0xEE;

    // Receives the address and the size of an object.
    using DUMPCALLBACK = void (*)(const void*, std::size_t);
    using VALIDATECALLBACK = void (*)(const void*, std::size_t);

    // Computes the layout and, unless in heap mode, allocates the first page (may throw E_NO_MEMORY).
    SimpleAllocator(std::size_t objectSize, const OAConfig& config);
    ~SimpleAllocator();

    SimpleAllocator(SimpleAllocator&& other) noexcept;
    SimpleAllocator& operator=(SimpleAllocator&& other) noexcept;
    SimpleAllocator(const SimpleAllocator&) = delete;
    SimpleAllocator& operator=(const SimpleAllocator&) = delete;

    // One block; throws E_NO_MEMORY or, with a page limit reached, E_NO_PAGES.
    void* Allocate()
    {
        // Plain pools (no heap mode, debug or header) pop the free list here; the rest is out of line.
        if (mbPlain && mFreeList != nullptr)
        {
            void* block = mFreeList;
            mFreeList = NextOf(block);
            // The next allocation reads the next free block: fetch it now, as it is often cold.
            __builtin_prefetch(mFreeList);
            CountAllocation();
            return block;
        }
        return AllocateSlow();
    }
    // Gives a block back; in debug mode throws E_BAD_BOUNDARY, E_MULTIPLE_FREE or E_CORRUPTED_BLOCK.
    void Free(void* object)
    {
        if (mbPlain && object != nullptr)
        {
            SetNext(object, mFreeList);
            mFreeList = object;
            CountFree();
            return;
        }
        FreeSlow(object);
    }

    // Releases every page none of whose blocks is in use; returns how many.
    unsigned FreeEmptyPages();
    // Debug mode with pads only: calls fn for every object whose pads are damaged; returns how many.
    unsigned ValidatePages(VALIDATECALLBACK fn) const;
    // Returns the objects-in-use count; fn is not called.
    unsigned DumpMemoryInUse(DUMPCALLBACK fn) const;

    void setDebugState(bool state)
    {
        mConfig.debug_on_ = state;
        update_plain();
    }

    std::size_t getObjectSize() const { return mObjectSize; }
    std::size_t getPageSize() const { return mPageSize; }
    std::size_t getBlockStride() const { return mStride; }
    const OAConfig& getConfig() const { return mConfig; }
    const OAStats& getStats() const
    {
        mStats.objects_in_use_ = mStats.allocations_ - mStats.deallocations_;
        mStats.free_objects_ = mStats.pages_in_use_ * mConfig.objects_per_page_ - mStats.objects_in_use_;
        return mStats;
    }
    // First page of the page list (the newest), or null; for inspection.
    const void* getPageList() const { return mPageList; }
    // First block of the free list (the next one handed out), or null; for inspection.
    const void* getFreeList() const { return mFreeList; }

private:
    // Page links sit at the (aligned) start of a page.
    struct GenericObject
    {
        GenericObject* next;
    };
    // Free links sit in the first bytes of a free block, which need not be pointer-aligned.
    static void* NextOf(const void* block)
    {
        void* next;
        std::memcpy(&next, block, sizeof(next));
        return next;
    }
    static void SetNext(void* block, void* next) { std::memcpy(block, &next, sizeof(next)); }

    void* AllocateSlow();
    void FreeSlow(void* object);
    // Objects in use and free objects are derived from these counters when the statistics are read.
    void CountAllocation()
    {
        ++mStats.allocations_;
        const std::uint32_t inUse = mStats.allocations_ - mStats.deallocations_;
        if (inUse > mStats.most_objects_)
            mStats.most_objects_ = inUse;
    }
    void CountFree() { ++mStats.deallocations_; }
    void update_plain();
    void allocate_new_page();
    void release_pages() noexcept;
    void reset_empty() noexcept;
    unsigned char* first_object(GenericObject* page) const;
    bool is_in_free_list(const void* object) const;
    bool is_block_address(const void* object) const;
    bool pads_intact(const unsigned char* object) const;
    void write_header_on_allocate(unsigned char* object);
    void clear_header_on_free(unsigned char* object);

    OAConfig mConfig;
    mutable OAStats mStats;
    std::size_t mObjectSize = 0;
    std::size_t mPageSize = 0;
    std::size_t mStride = 0;
    std::size_t mFirstObjectOffset = 0;
    std::size_t mPageAlignment = 0;
    GenericObject* mPageList = nullptr;
    void* mFreeList = nullptr;
    bool mbPlain = false; // no heap mode, no debug, no header: the inline paths apply
};

} // namespace Memory
