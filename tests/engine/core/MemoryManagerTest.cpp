/*
 * Tests of the memory manager: size-class pools chosen by request size, with large requests taking
 * the heap road; per-type pools whose objects per page come from traits, a type record or a name
 * table; 16-byte or wider alignment; shared and unique objects returned to the right pool; and
 * behaviour across Shutdown and Initialize. SetUp initializes the manager and TearDown shuts it
 * down, so a test that calls Shutdown itself calls Initialize again before ending. Checks snapshot
 * the static counters (sTotalMemInUse, sUntrackedAllocs, sUntrackedFrees) before a step and
 * compare differences, since earlier allocations leave nonzero totals.
 */
#include "core/Memory.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempHome.h"
#include "core/Console.h"
#include "core/IBase.h"
#include "core/RTTI.h"

using Memory::MemoryManager;
using Memory::SimpleAllocator;

namespace
{

#ifdef LARKSPUR_POOLS_ON_HEAP
// Mirrors the LARKSPUR_POOLS_ON_HEAP build switch; when it is set, checks of pool statistics or
// block reuse are skipped or guarded.
constexpr bool kPoolsOnHeap = true;
#else
constexpr bool kPoolsOnHeap = false;
#endif

// Payloads of fixed sizes whose pool names come from the PoolTraits specialisations below.
struct SceneLike
{
    char data[40];
};
struct EntityLike
{
    char data[56];
};
struct NodeLike
{
    float bounds[6];
    NodeLike* children[8];
};
// Two 64-bit fields: a pool sized for this bare object leaves no room for a shared control block.
struct SmallFirst
{
    std::uint64_t a, b;
};
// Forces 64-byte alignment, beyond the 16 every pool block gets.
struct alignas(64) Wide
{
    char bytes[64];
};

// A type with a type record of its own, and one that only inherits it.
class LayerLike : public IBase
{
public:
    // LayerLike defines its own type record; InheritsRecord only inherits it, and its pool is
    // expected to be named "(unnamed type)".
    RTTI_DECLARE_TYPE;
    int value = 0;
};
class InheritsRecord : public LayerLike
{
};

} // namespace

RTTI_DEFINE_TYPE(LayerLike, "class Gfx::Layer", IBase);

// Scene's name is in the per-page table (10 per page) while Entity's is not (default 24);
// NodeLike's FixedObjectsPerPage of 64 takes precedence over any table value.
template <> struct Memory::PoolTraits<SceneLike> : Memory::DefaultPoolTraits<SceneLike>
{
    static const char* Name() { return "class Scene"; }
};
template <> struct Memory::PoolTraits<EntityLike> : Memory::DefaultPoolTraits<EntityLike>
{
    static const char* Name() { return "class Entity"; }
};
template <> struct Memory::PoolTraits<NodeLike> : Memory::DefaultPoolTraits<NodeLike>
{
    static const char* Name() { return "struct Collisions::Octree::Node"; }
    static constexpr unsigned FixedObjectsPerPage = 64;
};

namespace
{

class MemoryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { MemoryManager::Initialize(); }
    void TearDown() override { MemoryManager::Shutdown(); }

    // Size-class names are padded to a fixed width, such as "Size #4    "; an unknown name throws,
    // so a mistyped case fails instead of reading past the list.
    static const SimpleAllocator& SizePool(const char* name)
    {
        for (const MemoryManager::Allocator& a : MemoryManager::sSizeAllocators)
            if (a.mName == name)
                return a.mAllocator;
        throw std::runtime_error(std::string("no pool ") + name);
    }

    TempHome mHome;
};

bool Aligned(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST_F(MemoryManagerTest, InitializeOpensTheLogAndShutdownClosesIt)
{
    // rfind at position 0 is a prefix test: the log file must sit under the temporary home.
    EXPECT_EQ(Console::mLogFilepath.rfind(mHome.path(), 0), 0u) << Console::mLogFilepath;
    EXPECT_TRUE(Console::spFile.is_open());
    MemoryManager::Shutdown();
    EXPECT_FALSE(Console::spFile.is_open());
    EXPECT_FALSE(MemoryManager::isInitialized());
    // Re-initialised because TearDown calls Shutdown.
    MemoryManager::Initialize();
}

TEST_F(MemoryManagerTest, BuildsTheSizeClassPools)
{
    ASSERT_EQ(MemoryManager::sSizeAllocators.size(), 47u);
    ASSERT_EQ(MemoryManager::sBlockSizeLookup.size(), 1025u);
    // Each expected count is 8192 divided by the class size, rounded down: 8192 / 96 = 85.3 gives
    // 85, 8192 / 704 = 11.6 gives 11.
    const std::pair<const char*, unsigned> cases[] = {
        {"Size #4    ", 2048}, {"Size #96   ", 85}, {"Size #128  ", 64},
        {"Size #640  ", 12},   {"Size #704  ", 11}, {"Size #1024 ", 8},
    };
    for (const auto& [name, perPage] : cases)
        EXPECT_EQ(SizePool(name).getConfig().objects_per_page_, perPage) << name;
    EXPECT_EQ(MemoryManager::sSizeAllocators.front().mName, "Size #4    ");
    EXPECT_EQ(MemoryManager::sSizeAllocators.back().mName, "Size #1024 ");
    // The measured control-block overhead of a shared object is plausible.
    EXPECT_GE(MemoryManager::sSharedCtrlBlockSize, 2 * sizeof(int));
}

TEST_F(MemoryManagerTest, RequestsGoToTheSmallestClassThatFits)
{
    struct Case
    {
        std::size_t size;
        const char* pool; // null: heap road
    };
    // Each size maps to the smallest class at least that big (0 to 4, 5 to 8, 97 to 128, 641 to
    // 704), but 1024 itself already takes the heap road even though a 1024 class exists.
    const Case cases[] = {
        {0, "Size #4    "},    {4, "Size #4    "},   {5, "Size #8    "},   {96, "Size #96   "},
        {97, "Size #128  "},   {640, "Size #640  "}, {641, "Size #704  "}, {961, "Size #1024 "},
        {1023, "Size #1024 "}, {1024, nullptr},      {5000, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::size_t total = MemoryManager::sTotalMemInUse;
        const std::size_t untracked = MemoryManager::sUntrackedAllocs;
        SimpleAllocator* pool = MemoryManager::getAllocator(c.size);
        // Snapshot taken only when a pool exists; heap-road sizes have no pool counters.
        const unsigned allocations = pool != nullptr ? pool->getStats().allocations_ : 0;

        char* block = MemoryManager::Allocate(c.size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Aligned(block, 16));
        // The requested size is counted, not the class size.
        EXPECT_EQ(MemoryManager::sTotalMemInUse, total + c.size);
        if (c.pool == nullptr)
        {
            EXPECT_EQ(pool, nullptr);
            EXPECT_EQ(MemoryManager::sUntrackedAllocs, untracked + 1);
        }
        else
        {
            EXPECT_EQ(pool, &SizePool(c.pool));
            // In heap mode the pool is chosen but its counters do not move.
            if (!kPoolsOnHeap)
            {
                EXPECT_EQ(pool->getStats().allocations_, allocations + 1);
                EXPECT_EQ(MemoryManager::sUntrackedAllocs, untracked);
            }
        }
        std::memset(block, 0x5A, c.size); // the whole request is usable
        MemoryManager::Deallocate(block, c.size);
        EXPECT_EQ(MemoryManager::sTotalMemInUse, total);
    }
}

TEST_F(MemoryManagerTest, BlocksOfEveryRoadAreAlignedTo16)
{
    std::vector<std::pair<char*, std::size_t>> blocks;
    // Sizes span several classes and the heap road; three blocks each rule out a lucky first
    // address.
    for (std::size_t size : {1u, 4u, 8u, 12u, 20u, 24u, 40u, 100u, 97u, 200u, 1000u, 1023u, 1024u, 3000u})
        for (int i = 0; i < 3; ++i)
            blocks.emplace_back(MemoryManager::Allocate(size), size);
    for (const auto& [block, size] : blocks)
    {
        EXPECT_TRUE(Aligned(block, 16)) << size;
        MemoryManager::Deallocate(block, size);
    }

    // Objects made through MakeShared and MakeUnique must meet the same 16-byte alignment as raw
    // blocks.
    auto scene = Memory::MakeShared<SceneLike>();
    auto layer = Memory::MakeShared<LayerLike>();
    auto unique = wkz::MakeUnique<EntityLike>();
    EXPECT_TRUE(Aligned(scene.get(), 16));
    EXPECT_TRUE(Aligned(layer.get(), 16));
    EXPECT_TRUE(Aligned(unique.get(), 16));

    // A type aligned beyond 16 is served with its own alignment.
    auto wideShared = Memory::MakeShared<Wide>();
    auto wideUnique = wkz::MakeUnique<Wide>();
    std::vector<Wide, Memory::SizeAllocator<Wide>> wideVector(3);
    EXPECT_TRUE(Aligned(wideShared.get(), 64));
    EXPECT_TRUE(Aligned(wideUnique.get(), 64));
    EXPECT_TRUE(Aligned(wideVector.data(), 64));
}

TEST_F(MemoryManagerTest, ObjectsPerPageComeFromTheTypeNameTable)
{
    EXPECT_EQ(MemoryManager::sObjectsPerPage.size(), 81u);
    // Keys compare by text, not by address.
    char sceneName[] = "class Scene";
    // Lookups compare text: a writable local copy of "class Scene" still finds 10, while "Scene"
    // without its prefix and null both get the default 24.
    const std::pair<const char*, unsigned> names[] = {
        {sceneName, 10u},        {"class DoorCmp", 10u}, {"class CubeMapCamera", 5u},
        {"class Gfx::Font", 5u}, {"class Door", 24u},    {"Scene", 24u},
        {nullptr, 24u},
    };
    for (const auto& [name, perPage] : names)
        EXPECT_EQ(MemoryManager::getObjectsPerPage(name), perPage) << (name ? name : "null");

    struct Case
    {
        const char* what;
        const SimpleAllocator& pool;
        unsigned perPage;
        const char* poolName;
    };
    const Case cases[] = {
        {"named by traits, in the table", MemoryManager::getTypeAllocator<SceneLike>(), 10, "class Scene"},
        {"named by its type record", MemoryManager::getTypeAllocator<LayerLike>(), 5, "class Gfx::Layer"},
        {"not in the table", MemoryManager::getTypeAllocator<EntityLike>(), 24, "class Entity"},
        {"record inherited only", MemoryManager::getTypeAllocator<InheritsRecord>(), 24, "(unnamed type)"},
        {"fixed count", MemoryManager::getTypeAllocator<NodeLike>(), 64, "struct Collisions::Octree::Node"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pool.getConfig().objects_per_page_, c.perPage) << c.what;
        bool found = false;
        // Finds the pool by address in sTypeAllocators to read the name it was registered under.
        for (const auto& entry : MemoryManager::sTypeAllocators)
            if (&entry.second.mAllocator == &c.pool)
            {
                found = true;
                EXPECT_EQ(entry.second.mName, c.poolName) << c.what;
            }
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(MemoryManagerTest, SharedObjectLivesInItsTypePoolUntilTheLastWeakReference)
{
    if (kPoolsOnHeap)
        GTEST_SKIP() << "pools run in heap mode in this build";
    std::shared_ptr<SceneLike> scene = Memory::MakeShared<SceneLike>();
    std::weak_ptr<SceneLike> weak = scene;
    const SimpleAllocator& pool = MemoryManager::getTypeAllocator<SceneLike>();
    // One pool block holds both the control block and the object, so the block is at least their
    // sum.
    EXPECT_GE(pool.getObjectSize(), MemoryManager::sSharedCtrlBlockSize + sizeof(SceneLike));

    EXPECT_EQ(pool.getStats().objects_in_use_, 1u);
    // Object and control block are one pool block.
    const auto* page = static_cast<const unsigned char*>(pool.getPageList());
    const auto* object = reinterpret_cast<const unsigned char*>(scene.get());
    // The object lies inside the first page but past its start.
    EXPECT_GT(object, page);
    EXPECT_LT(object, page + pool.getPageSize());

    scene.reset();
    // The last strong reference is gone, yet the block stays in use while the weak reference
    // lives.
    EXPECT_EQ(pool.getStats().objects_in_use_, 1u);
    weak.reset();
    EXPECT_EQ(pool.getStats().objects_in_use_, 0u);
}

TEST_F(MemoryManagerTest, SharedRequestLargerThanAnEarlierPoolFallsBackToSizeClasses)
{
    // The pool is first made for bare objects, too small for a control block as well.
    SimpleAllocator& pool = MemoryManager::getTypeAllocator<SmallFirst>(0);
    EXPECT_EQ(pool.getObjectSize(), sizeof(SmallFirst));
    const std::size_t total = MemoryManager::sTotalMemInUse;
    {
        auto shared = Memory::MakeShared<SmallFirst>(SmallFirst{1, 2});
        EXPECT_EQ(shared->b, 2u);
        // The shared request needs room for a control block, so it bypasses this pool and the
        // pool's allocation count stays 0.
        EXPECT_EQ(pool.getStats().allocations_, 0u);
        // The pool keeps its first size.
        EXPECT_EQ(&MemoryManager::getTypeAllocator<SmallFirst>(64), &pool);
    }
    EXPECT_EQ(MemoryManager::sTotalMemInUse, total);
}

// A base pointer frees the derived object: the right block goes back with the right size.
template <typename Base, typename Derived> void ExpectBlockReturnsThroughBase()
{
    // The address is taken before the move so the reuse check can compare against it.
    const std::size_t total = MemoryManager::sTotalMemInUse;
    wkz::UniquePtr<Derived> derived = wkz::MakeUnique<Derived>();
    void* block = derived.get();
    wkz::UniquePtr<Base> base = std::move(derived);
    // The tracked total grows by sizeof(Derived), so freeing through Base must hand back that same
    // size for the total to return.
    EXPECT_EQ(MemoryManager::sTotalMemInUse, total + sizeof(Derived));
    base.reset();
    EXPECT_EQ(MemoryManager::sTotalMemInUse, total);
    if (!kPoolsOnHeap)
    {
        // The freed block is the next one its class hands out.
        char* again = MemoryManager::Allocate(sizeof(Derived));
        EXPECT_EQ(again, block);
        MemoryManager::Deallocate(again, sizeof(Derived));
    }
}

// Counts derived destructors run through base pointers; the test resets it before use.
int sDestroyed = 0;
struct PolyBase
{
    virtual ~PolyBase() = default;
    int a = 0;
};
struct PolyDerived : PolyBase
{
    ~PolyDerived() override { ++sDestroyed; }
    char big[300];
};
struct PolyOther
{
    virtual ~PolyOther() = default;
    double d = 0;
};
// With two non-empty bases, one base subobject cannot sit at the block's start, so freeing through
// PolyOther exercises an offset pointer.
struct PolyBoth : PolyBase, PolyOther
{
    ~PolyBoth() override { ++sDestroyed; }
    char big[100];
};
struct PlainA
{
    int a = 0;
};
struct PlainB
{
    double b[3] = {};
};
// Non-polymorphic bases: freeing through PlainB must still return the whole PlainBoth block.
struct PlainBoth : PlainA, PlainB
{
    char big[150];
};

TEST_F(MemoryManagerTest, UniqueObjectsAreFreedThroughTheirBaseDeleter)
{
    sDestroyed = 0;
    ExpectBlockReturnsThroughBase<PolyBase, PolyDerived>();
    ExpectBlockReturnsThroughBase<PolyOther, PolyBoth>();
    // Checked before the plain case, which has no counting destructor.
    EXPECT_EQ(sDestroyed, 2);
    ExpectBlockReturnsThroughBase<PlainB, PlainBoth>();
}

TEST_F(MemoryManagerTest, ThrowingConstructorReturnsItsBlock)
{
    struct Throws
    {
        Throws() { throw std::logic_error("no"); }
        char bytes[64];
    };
    const std::size_t total = MemoryManager::sTotalMemInUse;
    // The block taken for the failed construction goes back, leaving the total unchanged.
    EXPECT_THROW(wkz::MakeUnique<Throws>(), std::logic_error);
    EXPECT_EQ(MemoryManager::sTotalMemInUse, total);
}

TEST_F(MemoryManagerTest, FixedCountTypesComeFromTheirOwnPool)
{
    auto node = wkz::MakeUnique<NodeLike>();
    if (kPoolsOnHeap)
        GTEST_SKIP() << "pools run in heap mode in this build";
    const SimpleAllocator& pool = MemoryManager::getTypeAllocator<NodeLike>();
    // A unique object carries no control block, so the pool's object size is exactly
    // sizeof(NodeLike).
    EXPECT_EQ(pool.getObjectSize(), sizeof(NodeLike));
    EXPECT_EQ(pool.getStats().objects_in_use_, 1u);
    node.reset();
    EXPECT_EQ(pool.getStats().objects_in_use_, 0u);
}

TEST_F(MemoryManagerTest, ContainersAndStringsReturnEverything)
{
    const std::size_t total = MemoryManager::sTotalMemInUse;
    {
        std::vector<int, Memory::SizeAllocator<int>> numbers;
        // 2000 ints need 8000 bytes, well past the 1024-byte limit of the size classes.
        for (int i = 0; i < 2000; ++i) // grows through the classes onto the heap road
            numbers.push_back(i);
        Memory::String text(300, 'x');
        text += text;
        EXPECT_EQ(numbers[1999], 1999);
        EXPECT_EQ(text.size(), 600u);
        EXPECT_GT(MemoryManager::sTotalMemInUse, total);
    }
    EXPECT_EQ(MemoryManager::sTotalMemInUse, total);
    // The peak stays recorded after everything is freed, at least the 8000 bytes the vector
    // reached.
    EXPECT_GE(MemoryManager::sMaxMemInUse, total + 2000 * sizeof(int));
}

TEST_F(MemoryManagerTest, ReleasesAfterShutdownAreSafe)
{
    auto shared = Memory::MakeShared<SceneLike>();
    auto unique = wkz::MakeUnique<EntityLike>();
    auto node = wkz::MakeUnique<NodeLike>();
    char* small = MemoryManager::Allocate(40);
    char* large = MemoryManager::Allocate(4096);
    const std::size_t frees = MemoryManager::sUntrackedFrees;

    MemoryManager::Shutdown();
    // Pooled blocks are ignored (their pages stay valid); heap blocks still go back to the heap.
    shared.reset();
    unique.reset();
    node.reset();
    MemoryManager::Deallocate(small, 40);
    MemoryManager::Deallocate(large, 4096);
    // Normally only the 4096-byte block came from the heap, giving one untracked free; in heap
    // mode all five releases are counted.
    EXPECT_EQ(MemoryManager::sUntrackedFrees, frees + (kPoolsOnHeap ? 5 : 1));
    MemoryManager::Initialize();
}

TEST_F(MemoryManagerTest, DumpStatisticsListsTotalsAndEveryPool)
{
    // Makes sure Scene's pool exists, with room for a control block, so the dump has a type pool
    // to list.
    MemoryManager::getTypeAllocator<SceneLike>(MemoryManager::sSharedCtrlBlockSize);
    std::ostringstream out;
    MemoryManager::DumpStatistics(out);
    const std::string text = out.str();
    for (const char* expected : {"Memory in use: ", "Untracked allocations: ", "Size #4    : ",
                                 "Size #1024 : ", "class Scene: objects per page 10"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

    // An unwritable path is reported, not fatal.
    testing::internal::CaptureStdout();
    // A path under a folder that does not exist cannot be opened; the dump prints a warning to
    // stdout and returns.
    MemoryManager::DumpStatistics((mHome.path() + "/missing/folder/stats.txt").c_str());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING MemoryManager::DumpStatistics: "),
              std::string::npos);
}

} // namespace
