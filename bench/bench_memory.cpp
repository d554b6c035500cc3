// Pool allocation against the C heap: size classes (16 to 1024 bytes) and per-type shared objects.
// Each iteration takes a batch of blocks and gives them all back, so free lists and heap bins both work.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/Memory.h"

namespace
{

// Blocks each iteration holds at once in every benchmark here; all 64 are live before any is
// returned, and items processed is iterations times this.
constexpr int kBatch = 64;

// Times the manager's size-based path for the byte size given as the benchmark argument.
// Deallocate is handed the same size the block was allocated with.
void BM_PoolAllocateFree(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    char* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            // DoNotOptimize keeps each pointer observable, so the allocation cannot be removed as
            // unused.
            blocks[i] = Memory::MemoryManager::Allocate(size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        // ClobberMemory is a compiler barrier, so the allocations are not moved past the frees
        // that follow.
        benchmark::ClobberMemory();
        // Blocks go back newest first. The malloc baselines use the same order, so both sides see
        // the same pattern.
        for (int i = kBatch - 1; i >= 0; --i)
            Memory::MemoryManager::Deallocate(blocks[i], size);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Baseline for BM_PoolAllocateFree: the same batch of 64 at the same size, through malloc and
// free.
void BM_MallocFree(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = std::malloc(size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        benchmark::ClobberMemory();
        for (int i = kBatch - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// A component-sized object.
struct Component
{
    float transform[16];
    void* owner;
    int flags;
};

// Pooled shared objects against std::make_shared in BM_MakeSharedHeap. Each reset drops the only
// owner, so every object is released inside the timed loop.
void BM_TypePoolShared(benchmark::State& state)
{
    // Declared outside the loop; every slot is reset by the end of each iteration, so each
    // assignment fills an empty pointer.
    std::shared_ptr<Component> objects[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            objects[i] = Memory::MakeShared<Component>();
        benchmark::ClobberMemory();
        for (int i = kBatch - 1; i >= 0; --i)
            objects[i].reset();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MakeSharedHeap(benchmark::State& state)
{
    std::shared_ptr<Component> objects[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            objects[i] = std::make_shared<Component>();
        benchmark::ClobberMemory();
        for (int i = kBatch - 1; i >= 0; --i)
            objects[i].reset();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Takes Component-sized blocks straight from the type's allocator, with no construction and no
// shared control block, so the pool's cost shows apart from shared_ptr's.
void BM_TypePoolRaw(benchmark::State& state)
{
    // The allocator is looked up once, before timing, so the lookup is not part of the measured
    // time.
    Memory::SimpleAllocator& pool = Memory::MemoryManager::getTypeAllocator<Component>();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = Memory::MemoryManager::AllocateInternal(pool);
            benchmark::DoNotOptimize(blocks[i]);
        }
        benchmark::ClobberMemory();
        for (int i = kBatch - 1; i >= 0; --i)
            Memory::MemoryManager::FreeInternal(pool, blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Malloc baseline for BM_TypePoolRaw at sizeof(Component).
void BM_MallocFreeComponent(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = std::malloc(sizeof(Component));
            benchmark::DoNotOptimize(blocks[i]);
        }
        benchmark::ClobberMemory();
        for (int i = kBatch - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Ours and malloc side by side at each size, so that both see the same load: the size classes up to
// 1000 bytes, then the heap road (1 KB, 2 KB, 4 KB, 64 KB).
#define SIDE_BY_SIDE(size)                                                                                   \
    BENCHMARK(BM_PoolAllocateFree)->Arg(size);                                                               \
    BENCHMARK(BM_MallocFree)->Arg(size)
// Each line registers the pool run and the malloc run back to back with the same argument.
SIDE_BY_SIDE(16);
SIDE_BY_SIDE(32);
SIDE_BY_SIDE(64);
SIDE_BY_SIDE(128);
SIDE_BY_SIDE(256);
SIDE_BY_SIDE(512);
SIDE_BY_SIDE(1000);
SIDE_BY_SIDE(1024);
SIDE_BY_SIDE(2048);
SIDE_BY_SIDE(4096);
SIDE_BY_SIDE(65536);
BENCHMARK(BM_TypePoolShared);
BENCHMARK(BM_MakeSharedHeap);
BENCHMARK(BM_TypePoolRaw);
BENCHMARK(BM_MallocFreeComponent);

} // namespace

int main(int argc, char** argv)
{
    // The manager opens the log in the user data folder: keep it out of the real one.
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
    // mkdtemp rewrites the trailing X's of pattern in place, which needs the writable buffer that
    // std::string::data gives.
    const std::string home = ::mkdtemp(pattern.data());
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    // The manager is up before any benchmark runs and is shut down only after benchmark::Shutdown.
    // Every pool benchmark above calls into it.
    Memory::MemoryManager::Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Memory::MemoryManager::Shutdown();

    // The error_code overload keeps a failed removal from throwing at exit.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
