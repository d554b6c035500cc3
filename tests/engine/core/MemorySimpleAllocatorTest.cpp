/*
 * Exercises the fixed-size block pool. Construction lays out pages whose blocks each hold a
 * header, pads and an object. Allocate takes blocks from a free list that starts with a page's
 * highest block, and Free pushes blocks back so the last one freed is reused first. Debug
 * configurations add fill patterns and checks that turn bad frees into OAException codes, which
 * CodeOf extracts. Page-mode tests skip themselves through SKIP_WHEN_POOLS_ON_HEAP; the move,
 * heap-mode and exception-name tests have no skip and run either way.
 */
#include "core/MemorySimpleAllocator.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using Memory::HeaderBlockInfo;
using Memory::OAConfig;
using Memory::OAException;
using Memory::SimpleAllocator;

namespace
{

#ifdef LARKSPUR_POOLS_ON_HEAP
// Builds defining LARKSPUR_POOLS_ON_HEAP report each page-mode test as skipped instead of running
// it.
#define SKIP_WHEN_POOLS_ON_HEAP() GTEST_SKIP() << "pools run in heap mode in this build"
#else
// Elsewhere the macro is a no-op expression, so the call in each test still needs its semicolon.
#define SKIP_WHEN_POOLS_ON_HEAP() (void)0
#endif

// Sets the second flag, which the debug tests rely on for fill patterns and fault exceptions, with
// no alignment and no header argument; tests that need a page limit pass 1 as maxPages.
OAConfig DebugConfig(unsigned objectsPerPage, unsigned pad, unsigned maxPages = 0)
{
    return OAConfig(false, true, objectsPerPage, maxPages, pad, 0);
}

// Runs fn and returns the code of the OAException it raises (-1 when none).
template <typename Fn> int CodeOf(Fn&& fn)
{
    // Only OAException is caught; any other exception escapes to the test.
    try
    {
        fn();
    }
    catch (const OAException& e)
    {
        return e.code();
    }
    return -1;
}

} // namespace

TEST(SimpleAllocatorTest, PageLayoutWithoutAlignmentFollowsTheConfiguration)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    HeaderBlockInfo basic{HeaderBlockInfo::hbBasic, OAConfig::BASIC_HEADER_SIZE, 0};
    SimpleAllocator pool(24, OAConfig(false, false, 3, 0, 2, 0, basic));
    // stride = H + 2P + S; page = N * stride + link.
    EXPECT_EQ(pool.getBlockStride(), 5u + 4u + 24u);
    // Worked: the basic header of 5 bytes plus 2 pad bytes on each side gives 5 + 2 + 24 + 2 = 33
    // per block, and 3 * 33 + 8 = 107 bytes per page on a 64-bit target.
    EXPECT_EQ(pool.getPageSize(), 3u * 33u + sizeof(void*));
    // The first page exists right after construction, before any Allocate, with all three blocks
    // on the free list.
    EXPECT_EQ(pool.getStats().pages_in_use_, 1u);
    EXPECT_EQ(pool.getStats().free_objects_, 3u);
    // A free block must hold the pointer-sized free link.
    EXPECT_EQ(SimpleAllocator(1, OAConfig()).getObjectSize(), sizeof(void*));
}

TEST(SimpleAllocatorTest, AlignedPoolsHandOutAlignedBlocks)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    struct Case
    {
        std::size_t size;
        unsigned pad;
        HeaderBlockInfo header;
    };
    const Case cases[] = {
        {1, 0, {}},
        {5, 0, {}},
        {24, 3, {}},
        {100, 0, {HeaderBlockInfo::hbBasic, OAConfig::BASIC_HEADER_SIZE, 0}},
        {7, 1, {HeaderBlockInfo::hbExtended, 9, 2}},
    };
    for (const Case& c : cases)
    {
        // Each pool puts 4 objects on a page and asks for 16-byte alignment. None of the cases'
        // size, pad and header sums is a multiple of 16, so passing depends on the pool adding its
        // own alignment bytes.
        SimpleAllocator pool(c.size, OAConfig(false, true, 4, 0, c.pad, 16, c.header));
        for (int i = 0; i < 9; ++i) // crosses into a third page
        {
            // With 4 blocks per page, i = 0..3 come from the first page, 4..7 from the second and
            // 8 from the third, so the first block of each new page is checked too.
            const auto address = reinterpret_cast<std::uintptr_t>(pool.Allocate());
            EXPECT_EQ(address % 16, 0u) << "size " << c.size << " pad " << c.pad << " block " << i;
        }
        // A stride that is a multiple of 16 keeps every block in a page aligned once the first one
        // is.
        EXPECT_EQ(pool.getBlockStride() % 16, 0u);
    }
}

TEST(SimpleAllocatorTest, NewestBlockFirstAndLastFreedReusedFirst)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    SimpleAllocator pool(16, OAConfig(false, false, 4));
    // With 4 blocks per page, the first allocation is the block at index 3, three strides past the
    // page's link pointer.
    auto* first = static_cast<unsigned char*>(pool.Allocate());
    auto* second = static_cast<unsigned char*>(pool.Allocate());
    // The last block of the page comes first, then its neighbour below.
    EXPECT_EQ(first - second, static_cast<std::ptrdiff_t>(pool.getBlockStride()));
    EXPECT_EQ(static_cast<const unsigned char*>(pool.getPageList()) + sizeof(void*) +
                  3 * pool.getBlockStride(),
              first);

    // Freeing second and then first pushes each onto the head of the free list, so first is on top
    // and comes back before second.
    pool.Free(second);
    pool.Free(first);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.Allocate(), second);
    // Allocations and frees are counted cumulatively (4 and 2), while most_objects_ is the peak in
    // use, which never went above 2.
    EXPECT_EQ(pool.getStats().allocations_, 4u);
    EXPECT_EQ(pool.getStats().deallocations_, 2u);
    EXPECT_EQ(pool.getStats().most_objects_, 2u);
}

TEST(SimpleAllocatorTest, DebugFreeRejectsBadAddresses)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    struct Case
    {
        const char* what;
        int expected;
        void (*act)(SimpleAllocator&);
    };
    // Each lambda drives a fresh pool into one fault, and the table pairs it with the code that
    // Free or Allocate must raise.
    const Case cases[] = {
        {"double free", OAException::E_MULTIPLE_FREE,
         [](SimpleAllocator& p)
         {
             void* block = p.Allocate();
             p.Free(block);
             p.Free(block);
         }},
        {"middle of a block", OAException::E_BAD_BOUNDARY,
         [](SimpleAllocator& p) { p.Free(static_cast<char*>(p.Allocate()) + 4); }},
        {"foreign address", OAException::E_BAD_BOUNDARY,
         [](SimpleAllocator& p)
         {
             // An address in no page of the pool gets E_BAD_BOUNDARY, the same code as an address
             // inside a block.
             static char outside[64];
             p.Free(outside);
         }},
        {"one byte past the object", OAException::E_CORRUPTED_BLOCK,
         [](SimpleAllocator& p)
         {
             char* block = static_cast<char*>(p.Allocate());
             // Index getObjectSize() is the first byte of the right pad, so the pad no longer
             // matches its pattern when Free checks it.
             block[p.getObjectSize()] = 0;
             p.Free(block);
         }},
        {"one byte before the object", OAException::E_CORRUPTED_BLOCK,
         [](SimpleAllocator& p)
         {
             char* block = static_cast<char*>(p.Allocate());
             // Index -1 is the last byte of the 2-byte left pad.
             block[-1] = 0;
             p.Free(block);
         }},
        {"page limit reached", OAException::E_NO_PAGES,
         [](SimpleAllocator& p)
         {
             // The pool is capped at one page of 4 blocks, so the fifth Allocate would need a
             // second page and throws.
             for (int i = 0; i < 5; ++i)
                 p.Allocate();
         }},
    };
    for (const Case& c : cases)
    {
        // Uses 16-byte objects, 4 per page, 2 pad bytes on each side and a one-page limit. A new
        // pool per case keeps one fault from affecting the next case.
        SimpleAllocator pool(16, DebugConfig(4, 2, 1));
        EXPECT_EQ(CodeOf([&] { c.act(pool); }), c.expected) << c.what;
    }
}

TEST(SimpleAllocatorTest, RefusedFreeLeavesPoolUsable)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    SimpleAllocator pool(16, DebugConfig(4, 1));
    char* block = static_cast<char*>(pool.Allocate());
    // A free one byte into the block throws before anything changes: the in-use count stays 1, and
    // the block can still be freed and handed out again.
    EXPECT_THROW(pool.Free(block + 1), OAException);
    EXPECT_EQ(pool.getStats().objects_in_use_, 1u);
    pool.Free(block);
    EXPECT_EQ(pool.getStats().objects_in_use_, 0u);
    EXPECT_EQ(pool.Allocate(), block);
}

TEST(SimpleAllocatorTest, DebugModeFillsPatterns)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    // With two blocks per page, the first Allocate returns the upper block, so the block one
    // stride below is the page's other, never-used block.
    SimpleAllocator pool(12, DebugConfig(2, 2));
    auto* block = static_cast<unsigned char*>(pool.Allocate());
    auto* other = block - pool.getBlockStride(); // still unallocated
    const std::size_t size = pool.getObjectSize();
    auto all = [](const unsigned char* p, std::size_t n, unsigned char v)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != v)
                return false;
        return true;
    };
    EXPECT_TRUE(all(block, size, SimpleAllocator::ALLOCATED_PATTERN));
    // Free blocks carry the free link in their first pointer-sized bytes.
    EXPECT_TRUE(all(other + sizeof(void*), size - sizeof(void*), SimpleAllocator::UNALLOCATED_PATTERN));
    // Both 2-byte pads around an allocated block hold PAD_PATTERN.
    EXPECT_TRUE(all(block - 2, 2, SimpleAllocator::PAD_PATTERN));
    EXPECT_TRUE(all(block + size, 2, SimpleAllocator::PAD_PATTERN));
    pool.Free(block);
    // Free refills the bytes past the new link with FREED_PATTERN rather than UNALLOCATED_PATTERN.
    EXPECT_TRUE(all(block + sizeof(void*), size - sizeof(void*), SimpleAllocator::FREED_PATTERN));
}

TEST(SimpleAllocatorTest, HeadersRecordAllocationNumberAndUseCount)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    {
        HeaderBlockInfo basic{HeaderBlockInfo::hbBasic, OAConfig::BASIC_HEADER_SIZE, 0};
        // The basic header takes 5 bytes in front of the object: a 4-byte allocation number at
        // block - 5, then a flag byte at block - 1 whose low bit is set while the block is in use.
        SimpleAllocator pool(8, OAConfig(false, false, 4, 0, 0, 0, basic));
        pool.Allocate();
        auto* block = static_cast<unsigned char*>(pool.Allocate());
        std::uint32_t number;
        std::memcpy(&number, block - 5, 4);
        EXPECT_EQ(number, 2u);
        EXPECT_EQ(block[-1] & 1, 1);
        // Free zeroes both the number and the whole flag byte.
        pool.Free(block);
        std::memcpy(&number, block - 5, 4);
        EXPECT_EQ(number, 0u);
        EXPECT_EQ(block[-1], 0);
    }
    {
        // additional bytes (3), use count (2), number (4), flag (1)
        HeaderBlockInfo extended{HeaderBlockInfo::hbExtended, 10, 3};
        // With one block per page, the second Allocate must hand back the freed block, whose
        // header keeps counting uses across the Free.
        SimpleAllocator pool(8, OAConfig(false, false, 1, 0, 0, 0, extended));
        auto* block = static_cast<unsigned char*>(pool.Allocate());
        pool.Free(block);
        EXPECT_EQ(pool.Allocate(), block);
        std::uint16_t uses;
        // With 10 header bytes and the 3 additional ones first, the 2-byte use count starts 10 - 3
        // = 7 bytes before the object; it counts both allocations.
        std::memcpy(&uses, block - 7, 2);
        EXPECT_EQ(uses, 2u);
    }
    {
        // A header size too small for its kind is raised, so headers never overlap the previous object.
        HeaderBlockInfo tooSmall{HeaderBlockInfo::hbBasic, 1, 0};
        SimpleAllocator pool(8, OAConfig(false, false, 4, 0, 0, 0, tooSmall));
        // The requested size of 1 is raised to BASIC_HEADER_SIZE in the stored config.
        EXPECT_EQ(pool.getConfig().hblock_info_.size_, OAConfig::BASIC_HEADER_SIZE);
    }
}

TEST(SimpleAllocatorTest, FreeEmptyPagesReleasesOnlyUnusedPages)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    // Two 16-byte objects per page, so five allocations fill two pages and take one block of a
    // third.
    SimpleAllocator pool(16, OAConfig(false, false, 2));
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) // three pages
        blocks.push_back(pool.Allocate());
    pool.Free(blocks[0]);
    pool.Free(blocks[1]); // the first page is empty again
    pool.Free(blocks[2]); // the second page keeps blocks[3]
    // Only the first page has no block in use; the second still holds blocks[3] and the third
    // holds blocks[4].
    EXPECT_EQ(pool.FreeEmptyPages(), 1u);
    // Releasing the page also takes its two blocks off the free list, which is why only 2 free
    // objects remain.
    EXPECT_EQ(pool.getStats().pages_in_use_, 2u);
    EXPECT_EQ(pool.getStats().free_objects_, 2u); // blocks[2] and the unused block of the third page
    EXPECT_EQ(pool.Allocate(), blocks[2]);
    // With blocks[2] back in use, every remaining page holds a live block, so nothing is released.
    EXPECT_EQ(pool.FreeEmptyPages(), 0u);
}

TEST(SimpleAllocatorTest, ValidatePagesReportsDamagedPads)
{
    SKIP_WHEN_POOLS_ON_HEAP();
    // Two pad bytes per side with 16-byte objects, so a[16] is the first byte of a's right pad.
    SimpleAllocator pool(16, DebugConfig(4, 2));
    char* a = static_cast<char*>(pool.Allocate());
    pool.Allocate();
    // With nullptr there is no callback; the call only returns how many damaged blocks it found.
    EXPECT_EQ(pool.ValidatePages(nullptr), 0u);
    a[16] = 1;
    // reported is static so the lambda can reach it without capturing anything.
    static const void* reported = nullptr;
    EXPECT_EQ(pool.ValidatePages([](const void* p, std::size_t) { reported = p; }), 1u);
    // The callback receives the object address of the damaged block, not the address of its pad.
    EXPECT_EQ(reported, a);
    // Without pads there is nothing to check.
    SimpleAllocator plain(16, DebugConfig(4, 0));
    EXPECT_EQ(plain.ValidatePages(nullptr), 0u);
}

TEST(SimpleAllocatorTest, MovedFromPoolIsEmpty)
{
    // No skip here, so this runs in both build modes.
    SimpleAllocator source(32, OAConfig(false, false, 8));
    void* block = source.Allocate();
    SimpleAllocator target(std::move(source));
    // The moved-from pool owns no page, its config is back to 24 objects per page instead of the 8
    // it was built with, and its counters start from zero.
    EXPECT_EQ(source.getPageList(), nullptr);
    EXPECT_EQ(source.getConfig().objects_per_page_, 24u);
    EXPECT_EQ(source.getStats().allocations_, 0u);
    // The live block's count moves with the pages, so target can free a block that source handed
    // out.
    EXPECT_EQ(target.getStats().objects_in_use_, 1u);
    target.Free(block);

    SimpleAllocator assigned(8, OAConfig());
    // Move assignment replaces the 8-byte pool's state with target's, object size included, and
    // empties target the same way as the move constructor.
    assigned = std::move(target);
    EXPECT_EQ(assigned.getObjectSize(), 32u);
    EXPECT_EQ(target.getPageList(), nullptr);
}

TEST(SimpleAllocatorTest, HeapModeKeepsStatisticsWithoutPages)
{
    // With the first config flag set the pool holds no pages, yet it still counts live blocks and
    // the peak.
    SimpleAllocator pool(40, OAConfig(true));
    EXPECT_EQ(pool.getStats().pages_in_use_, 0u);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    // With no callback, DumpMemoryInUse just returns how many blocks are live: 2 here and 0 after
    // both frees.
    EXPECT_EQ(pool.DumpMemoryInUse(nullptr), 2u);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.getStats().most_objects_, 2u);
    EXPECT_EQ(pool.DumpMemoryInUse(nullptr), 0u);
}

TEST(SimpleAllocatorTest, ExceptionCodeNames)
{
    // Each known code maps to its enumerator's name through code_str.
    const std::pair<int, const char*> cases[] = {
        {OAException::E_NO_MEMORY, "E_NO_MEMORY"},
        {OAException::E_NO_PAGES, "E_NO_PAGES"},
        {OAException::E_BAD_BOUNDARY, "E_BAD_BOUNDARY"},
        {OAException::E_MULTIPLE_FREE, "E_MULTIPLE_FREE"},
        {OAException::E_CORRUPTED_BLOCK, "E_CORRUPTED_BLOCK"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(OAException(static_cast<OAException::OA_EXCEPTION>(code), "m").code_str(), name);
    // 9 is none of the listed codes: code_str gives nullptr, while what() still returns the
    // message.
    const OAException other(static_cast<OAException::OA_EXCEPTION>(9), "message");
    EXPECT_EQ(other.code_str(), nullptr);
    EXPECT_STREQ(other.what(), "message");
}
