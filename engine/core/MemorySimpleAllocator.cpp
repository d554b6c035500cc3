/*
 * Manages a pool of equal-sized blocks carved from aligned pages. The constructor works out one
 * block layout: an optional header, pads on both sides, the object itself, and alignment gaps. It
 * then creates the first page unless heap mode is on. Each page begins with a link to the next
 * page. Each free block stores the next free block in its first bytes, so allocation pops from
 * that list and freeing pushes onto it. Debug mode fills every region with patterns and checks
 * them on free. Move operations hand over the page and free lists and leave the source empty, so
 * only one pool ever releases those pages.
 */
#include "core/MemorySimpleAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Memory
{

namespace
{
// Both the page link and a free block's next pointer occupy this many bytes, so no object can be
// smaller.
constexpr std::size_t kLinkSize = sizeof(void*);
// The extended header is laid out as additional_ bytes, then this fixed part, in the order written
// by write_header_on_allocate.
constexpr std::uint32_t kExtendedFixedBytes = 2 + 4 + 1; // use count, allocation number, flags

// Returns the bytes needed to raise offset to the next multiple of alignment. For example, offset
// 8 with alignment 16 gives (16-8)%16 = 8, and offset 32 gives (16-0)%16 = 0. An alignment of 0 or
// 1 returns 0, which also avoids a modulo by zero.
std::size_t PaddingTo(std::size_t offset, std::size_t alignment)
{
    if (alignment <= 1)
        return 0;
    return (alignment - offset % alignment) % alignment;
}

// The smallest header that holds what the pool writes for its kind.
std::uint32_t RequiredHeaderSize(const HeaderBlockInfo& info)
{
    // Any other kind writes nothing into the header, so the configured size is kept as it is.
    switch (info.type_)
    {
    case HeaderBlockInfo::hbBasic:
        return OAConfig::BASIC_HEADER_SIZE;
    case HeaderBlockInfo::hbExtended:
        return info.additional_ + kExtendedFixedBytes;
    default:
        return 0;
    }
}
} // namespace

// Returns null for a code not listed here.
const char* OAException::code_str() const noexcept
{
    switch (mErrorCode)
    {
    case E_NO_MEMORY:
        return "E_NO_MEMORY";
    case E_NO_PAGES:
        return "E_NO_PAGES";
    case E_BAD_BOUNDARY:
        return "E_BAD_BOUNDARY";
    case E_MULTIPLE_FREE:
        return "E_MULTIPLE_FREE";
    case E_CORRUPTED_BLOCK:
        return "E_CORRUPTED_BLOCK";
    }
    return nullptr;
}

SimpleAllocator::SimpleAllocator(std::size_t objectSize, const OAConfig& config) : mConfig(config)
{
#ifdef LARKSPUR_POOLS_ON_HEAP
    mConfig.heap_mode_ = true;
#endif
    // Raised to 1 because the page size subtracts one from this count, and zero would wrap around.
    if (mConfig.objects_per_page_ == 0)
        mConfig.objects_per_page_ = 1;
    // A header smaller than what its kind writes would let the header overwrite the neighbouring block.
    mConfig.hblock_info_.size_ =
        std::max(mConfig.hblock_info_.size_, RequiredHeaderSize(mConfig.hblock_info_));

    mObjectSize = std::max(objectSize, kLinkSize);
    const std::size_t header = mConfig.hblock_info_.size_;
    const std::size_t pad = mConfig.pad_bytes_;
    const std::size_t block = header + 2 * pad + mObjectSize;
    const std::size_t alignment = mConfig.alignment_;

    // The gap after the page link that puts the first object on the alignment. For example, an
    // 8-byte link with no header and no pad at alignment 16 gives a gap of 8, so the first object
    // sits at offset 16.
    mConfig.left_align_size_ = static_cast<std::uint32_t>(PaddingTo(kLinkSize + header + pad, alignment));
    // The gap after each block that makes the stride a multiple of the alignment. For example, a
    // 24-byte block at alignment 16 gets 8 bytes, giving a stride of 32.
    mConfig.inter_align_size_ = static_cast<std::uint32_t>(PaddingTo(block, alignment));

    const std::size_t perPage = mConfig.objects_per_page_;
    mStride = mConfig.inter_align_size_ + block;
    mFirstObjectOffset = kLinkSize + mConfig.left_align_size_ + header + pad;
    // Counts every block, the gaps between blocks (none after the last one), the leading gap and
    // the link. For example, 24 blocks of 24 bytes at alignment 16 give 24*24 + 23*8 + 8 + 8 =
    // 776.
    mPageSize =
        perPage * block + (perPage - 1) * mConfig.inter_align_size_ + mConfig.left_align_size_ + kLinkSize;
    // The page start must suit the object alignment as well as the page link, since all object
    // offsets are multiples of the alignment.
    mPageAlignment = std::max<std::size_t>(alignment, alignof(std::max_align_t));

    mStats.page_size_ = static_cast<std::uint32_t>(mPageSize);
    mStats.object_size_ = static_cast<std::uint32_t>(mObjectSize);

    // Must run after heap_mode_ is settled, because the flag depends on it.
    update_plain();
    if (!mConfig.heap_mode_)
        allocate_new_page();
}

void SimpleAllocator::update_plain()
{
    const std::uint32_t kind = mConfig.hblock_info_.type_;
    // True only when the pool needs nothing beyond the free-list pop and push: no heap mode, no
    // debug fills, and no header to write.
    mbPlain = !mConfig.heap_mode_ && !mConfig.debug_on_ && kind != HeaderBlockInfo::hbBasic &&
              kind != HeaderBlockInfo::hbExtended;
}

SimpleAllocator::~SimpleAllocator()
{
    // Blocks still handed out lie inside these pages and become invalid.
    release_pages();
}

SimpleAllocator::SimpleAllocator(SimpleAllocator&& other) noexcept
    : mConfig(other.mConfig), mStats(other.mStats), mObjectSize(other.mObjectSize),
      mPageSize(other.mPageSize), mStride(other.mStride), mFirstObjectOffset(other.mFirstObjectOffset),
      mPageAlignment(other.mPageAlignment), mPageList(other.mPageList), mFreeList(other.mFreeList),
      mbPlain(other.mbPlain)
{
    // Emptying the source means its destructor releases nothing.
    other.reset_empty();
}

SimpleAllocator& SimpleAllocator::operator=(SimpleAllocator&& other) noexcept
{
    if (this != &other)
    {
        // Self-move is skipped, since it would release the very pages it then copies.
        release_pages();
        mConfig = other.mConfig;
        mStats = other.mStats;
        mObjectSize = other.mObjectSize;
        mPageSize = other.mPageSize;
        mStride = other.mStride;
        mFirstObjectOffset = other.mFirstObjectOffset;
        mPageAlignment = other.mPageAlignment;
        mPageList = other.mPageList;
        mFreeList = other.mFreeList;
        mbPlain = other.mbPlain;
        other.reset_empty();
    }
    return *this;
}

void SimpleAllocator::reset_empty() noexcept
{
    mConfig = OAConfig();
    mStats = OAStats();
    mObjectSize = 0;
    mPageSize = 0;
    mStride = 0;
    mFirstObjectOffset = 0;
    mPageAlignment = 0;
    mPageList = nullptr;
    mFreeList = nullptr;
    mbPlain = false;
}

// Deletes with the same alignment the pages were created with. The free list is cleared because
// every free block lived in those pages.
void SimpleAllocator::release_pages() noexcept
{
    while (mPageList != nullptr)
    {
        GenericObject* next = mPageList->next;
        ::operator delete(mPageList, std::align_val_t(mPageAlignment));
        mPageList = next;
    }
    mFreeList = nullptr;
}

unsigned char* SimpleAllocator::first_object(GenericObject* page) const
{
    return reinterpret_cast<unsigned char*>(page) + mFirstObjectOffset;
}

void SimpleAllocator::allocate_new_page()
{
    // The page counter moves only after the memory is obtained, so a failed page leaves the
    // statistics unchanged.
    void* memory = ::operator new(mPageSize, std::align_val_t(mPageAlignment), std::nothrow);
    if (memory == nullptr)
        throw OAException(OAException::E_NO_MEMORY,
                          "allocate_new_page: No system memory available. Couldn't allocate a new page.");
    GenericObject* page = static_cast<GenericObject*>(memory);

    ++mStats.pages_in_use_;

    const std::size_t header = mConfig.hblock_info_.size_;
    const std::size_t pad = mConfig.pad_bytes_;
    if (mConfig.debug_on_)
    {
        unsigned char* bytes = static_cast<unsigned char*>(memory);
        // Alignment gaps, cleared headers, pads and unallocated patterns are written in block
        // order. No gap follows the last block because the page ends there.
        std::memset(bytes + kLinkSize, ALIGN_PATTERN, mConfig.left_align_size_);
        for (std::uint32_t i = 0; i < mConfig.objects_per_page_; ++i)
        {
            unsigned char* object = first_object(page) + i * mStride;
            std::memset(object - pad - header, 0, header);
            std::memset(object - pad, PAD_PATTERN, pad);
            std::memset(object, UNALLOCATED_PATTERN, mObjectSize);
            std::memset(object + mObjectSize, PAD_PATTERN, pad);
            if (i + 1 < mConfig.objects_per_page_)
                std::memset(object + mObjectSize + pad, ALIGN_PATTERN, mConfig.inter_align_size_);
        }
    }
    else if (header != 0)
    {
        // Headers start cleared even without debug fills (the extended header keeps a use count).
        for (std::uint32_t i = 0; i < mConfig.objects_per_page_; ++i)
            std::memset(first_object(page) + i * mStride - pad - header, 0, header);
    }

    // The new page goes to the head of the page list.
    page->next = mPageList;
    mPageList = page;

    // The last block of the newest page is handed out first.
    for (std::uint32_t i = 0; i < mConfig.objects_per_page_; ++i)
    {
        void* block = first_object(page) + i * mStride;
        SetNext(block, mFreeList);
        mFreeList = block;
    }
}

// In heap mode each object is a separate new, with no pages or headers. Otherwise the free list is
// popped, and a page is added when the list is empty. A max_pages_ of zero means no limit.
void* SimpleAllocator::AllocateSlow()
{
    if (mConfig.heap_mode_)
    {
        void* object = ::operator new(mObjectSize, std::nothrow);
        if (object == nullptr)
            throw OAException(OAException::E_NO_MEMORY,
                              "Allocate: No system memory available. Using c++ new for allocation.");
        CountAllocation();
        return object;
    }

    if (mFreeList == nullptr)
    {
        if (mConfig.max_pages_ != 0 && mStats.pages_in_use_ >= mConfig.max_pages_)
            throw OAException(OAException::E_NO_PAGES, "Allocate: The allocator has not free pages.");
        allocate_new_page();
    }

    unsigned char* object = static_cast<unsigned char*>(mFreeList);
    mFreeList = NextOf(object);
    CountAllocation();

    // The header records the allocation counter as it stands after CountAllocation.
    write_header_on_allocate(object);
    if (mConfig.debug_on_)
        std::memset(object, ALLOCATED_PATTERN, mObjectSize);
    return object;
}

// A null pointer is ignored. Heap mode deletes the object directly, with no checks.
void SimpleAllocator::FreeSlow(void* pointer)
{
    if (pointer == nullptr)
        return;
    unsigned char* object = static_cast<unsigned char*>(pointer);

    if (mConfig.heap_mode_)
    {
        CountFree();
        ::operator delete(pointer);
        return;
    }

    // Checked before the counters move, so a refused free leaves the statistics as they were.
    if (mConfig.debug_on_)
    {
        // The checks run in this order: the pointer must be a block start, must not already be
        // free, and must have intact pads.
        if (!is_block_address(object))
            throw OAException(OAException::E_BAD_BOUNDARY, "Free: Adress out of bound.");
        if (is_in_free_list(object))
            throw OAException(OAException::E_MULTIPLE_FREE, "Free: The memory has already been freed.");
        if (!pads_intact(object))
            throw OAException(OAException::E_CORRUPTED_BLOCK, "Free: The memory is corrupted.");
        std::memset(object, FREED_PATTERN, mObjectSize);
    }

    CountFree();
    // SetNext then overwrites the first bytes of the object, so the freed pattern survives only
    // after the link.
    clear_header_on_free(object);
    SetNext(object, mFreeList);
    mFreeList = object;
}

// Walks every page. The result is true only when the pointer lies in a page's object area at an
// exact multiple of the stride. For example, with a stride of 32, offset 64 is accepted and offset
// 40 is not.
bool SimpleAllocator::is_block_address(const void* pointer) const
{
    const unsigned char* object = static_cast<const unsigned char*>(pointer);
    for (GenericObject* page = mPageList; page != nullptr; page = page->next)
    {
        const unsigned char* first = first_object(page);
        if (object < first)
            continue;
        const std::size_t distance = static_cast<std::size_t>(object - first);
        if (distance < mConfig.objects_per_page_ * mStride)
            return distance % mStride == 0;
    }
    return false;
}

// Linear in the free list's length, which adds this cost to every debug free.
bool SimpleAllocator::is_in_free_list(const void* object) const
{
    for (const void* block = mFreeList; block != nullptr; block = NextOf(block))
        if (block == object)
            return true;
    return false;
}

// With zero pads this always returns true.
bool SimpleAllocator::pads_intact(const unsigned char* object) const
{
    const std::size_t pad = mConfig.pad_bytes_;
    for (std::size_t i = 1; i <= pad; ++i)
        if (object[-static_cast<std::ptrdiff_t>(i)] != PAD_PATTERN)
            return false;
    for (std::size_t i = 0; i < pad; ++i)
        if (object[mObjectSize + i] != PAD_PATTERN)
            return false;
    return true;
}

// In an extended header, the 2-byte use count after the additional bytes grows on every allocation
// and is kept on free. A 4-byte allocation number and a flag byte follow, and the flag's low bit
// marks the block in use. memcpy is used because header bytes need not be aligned.
void SimpleAllocator::write_header_on_allocate(unsigned char* object)
{
    const HeaderBlockInfo& info = mConfig.hblock_info_;
    if (info.type_ != HeaderBlockInfo::hbBasic && info.type_ != HeaderBlockInfo::hbExtended)
        return;
    unsigned char* header = object - mConfig.pad_bytes_ - info.size_;
    if (info.type_ == HeaderBlockInfo::hbExtended)
    {
        std::uint16_t uses;
        std::memcpy(&uses, header + info.additional_, sizeof(uses));
        ++uses;
        std::memcpy(header + info.additional_, &uses, sizeof(uses));
        header += info.additional_ + sizeof(uses);
    }
    const std::uint32_t number = mStats.allocations_;
    std::memcpy(header, &number, sizeof(number));
    header[sizeof(number)] |= 0x01;
}

// Clears only the allocation number and the flag byte, so the extended use count survives.
void SimpleAllocator::clear_header_on_free(unsigned char* object)
{
    const HeaderBlockInfo& info = mConfig.hblock_info_;
    if (info.type_ != HeaderBlockInfo::hbBasic && info.type_ != HeaderBlockInfo::hbExtended)
        return;
    unsigned char* header = object - mConfig.pad_bytes_ - info.size_;
    if (info.type_ == HeaderBlockInfo::hbExtended)
        header += info.additional_ + sizeof(std::uint16_t);
    std::memset(header, 0, sizeof(std::uint32_t) + 1);
}

// For each page, counts the free-list blocks inside it. A page whose blocks are all free is
// unlinked from the free list and from the page list, then released. The cost is pages times
// free-list length.
unsigned SimpleAllocator::FreeEmptyPages()
{
    unsigned freed = 0;
    GenericObject** link = &mPageList;
    while (*link != nullptr)
    {
        GenericObject* page = *link;
        const unsigned char* first = first_object(page);
        const unsigned char* end = first + mConfig.objects_per_page_ * mStride;
        auto inPage = [&](const void* block)
        {
            const unsigned char* p = static_cast<const unsigned char*>(block);
            return p >= first && p < end;
        };

        std::uint32_t freeInPage = 0;
        for (const void* block = mFreeList; block != nullptr; block = NextOf(block))
            if (inPage(block))
                ++freeInPage;

        if (freeInPage != mConfig.objects_per_page_)
        {
            // The link pointer advances only when the page is kept. After a removal, *link already
            // names the following page.
            link = &page->next;
            continue;
        }

        // Unlink the page's blocks from the free list, keeping the order of the others.
        void* previous = nullptr;
        void* block = mFreeList;
        while (block != nullptr)
        {
            void* next = NextOf(block);
            if (inPage(block))
            {
                if (previous == nullptr)
                    mFreeList = next;
                else
                    SetNext(previous, next);
            }
            else
                previous = block;
            block = next;
        }
        *link = page->next;
        ::operator delete(page, std::align_val_t(mPageAlignment));
        --mStats.pages_in_use_;
        ++freed;
    }
    return freed;
}

unsigned SimpleAllocator::ValidatePages(VALIDATECALLBACK fn) const
{
    // Without debug fills and pads there is nothing to compare, so 0 is reported.
    if (!mConfig.debug_on_ || mConfig.pad_bytes_ == 0 || mConfig.heap_mode_)
        return 0;
    unsigned damaged = 0;
    for (GenericObject* page = mPageList; page != nullptr; page = page->next)
    {
        for (std::uint32_t i = 0; i < mConfig.objects_per_page_; ++i)
        {
            // Free blocks are checked too, because their pads keep the pattern from page creation.
            const unsigned char* object = first_object(page) + i * mStride;
            if (!pads_intact(object))
            {
                ++damaged;
                if (fn != nullptr)
                    fn(object, mObjectSize);
            }
        }
    }
    return damaged;
}

unsigned SimpleAllocator::DumpMemoryInUse(DUMPCALLBACK) const
{
    const OAStats& stats = getStats();
    // Taking the smaller of the two counts keeps the result from exceeding the pool's own in-use
    // count.
    return std::min(stats.allocations_ - stats.deallocations_, stats.objects_in_use_);
}

} // namespace Memory
