// Resource manager speed: scanning a data folder of 5,000 files, and resolving handles by name.
// The data folder is generated in the temporary directory when the program starts.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/Memory.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "world/ResourceWrapper.h"

namespace
{
constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100; // 5,000 files
constexpr int kLookups = 100000;

struct DataFolder
{
    std::string path;
    std::vector<std::string> names; // resource names in mixed letter case, as documents write them

    DataFolder()
    {
        // mkdtemp rewrites the trailing XXXXXX of the pattern in place, so the pattern is kept in
        // a mutable string and its buffer is passed through data().
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        for (int folder = 0; folder < kFolders; ++folder)
        {
            const std::string dir = path + "/folder" + std::to_string(folder);
            std::filesystem::create_directories(dir);
            for (int file = 0; file < kFilesPerFolder; ++file)
            {
                // For folder 2 and file 5, the stem is "Resource_2_5".
                const std::string stem = "Resource_" + std::to_string(folder) + "_" + std::to_string(file);
                // Three files in four are JSON documents, one in four a ".meta" companion.
                const bool meta = file % 4 == 3;
                std::ofstream(dir + "/" + stem + (meta ? ".png.meta" : ".json"))
                    << "{ \"value\" : " << file << " }";
                // Only the JSON files get a name, which is 75 per folder and 3,750 in all.
                // Odd-numbered files keep the stem. Even-numbered ones become "RESOURCE_" plus the
                // stem minus its nine-character "Resource_" prefix, so "Resource_2_4" turns into
                // "RESOURCE_2_4".
                if (!meta)
                    names.push_back(file % 2 ? stem : "RESOURCE_" + stem.substr(9));
            }
        }
    }
    ~DataFolder()
    {
        std::error_code ignored;
        // The error_code overload reports failure through the code instead of throwing, so the
        // destructor cannot throw.
        std::filesystem::remove_all(path, ignored);
    }
};

DataFolder& Data()
{
    // The folder is built on the first call and removed when static objects are destroyed at
    // program exit.
    static DataFolder data;
    return data;
}

void BM_ScanDataFolder(benchmark::State& state)
{
    const std::string folder = Data().path;
    for (auto _ : state)
    {
        // A fresh manager is made on each iteration, so every scan starts empty. The shutdown runs
        // with timing paused.
        ResourceManager& manager = ISingleton<ResourceManager>::InitializeInstance();
        manager.ScanAndCreateResources(folder.c_str());
        benchmark::DoNotOptimize(manager.getResourceCollection(JsonResource::scType));
        state.PauseTiming();
        ISingleton<ResourceManager>::ShutdownInstance();
        state.ResumeTiming();
    }
    // The item count includes the .meta files, at 5,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_ScanDataFolder)->Unit(benchmark::kMillisecond);

// 100,000 handles assigned by name (case-insensitive lookup), per iteration.
void BM_HandleLookups(benchmark::State& state)
{
    // The scan runs once, before the timed loop, so only the lookups are measured.
    ResourceManager& manager = ISingleton<ResourceManager>::InitializeInstance();
    manager.ScanAndCreateResources(Data().path.c_str());
    const std::vector<std::string>& names = Data().names;
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            // The index wraps over the 3,750 names, so 100,000 lookups go around them about 26
            // times.
            ResourceWrapper<JsonResource> handle(names[static_cast<std::size_t>(i) % names.size()], true);
            benchmark::DoNotOptimize(handle);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    ISingleton<ResourceManager>::ShutdownInstance();
}
BENCHMARK(BM_HandleLookups)->Unit(benchmark::kMillisecond);

// 100,000 dereferences of resolved handles whose content is loaded, per iteration.
void BM_HandleGet(benchmark::State& state)
{
    ResourceManager& manager = ISingleton<ResourceManager>::InitializeInstance();
    manager.ScanAndCreateResources(Data().path.c_str());
    // Every handle is resolved and loaded before the loop, so the timed part measures only get()
    // on handles that are already loaded.
    std::vector<ResourceWrapper<JsonResource>> handles;
    for (const std::string& name : Data().names)
    {
        handles.emplace_back(name, true);
        benchmark::DoNotOptimize(handles.back().get()); // loads the document once
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(handles[static_cast<std::size_t>(i) % handles.size()].get());
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    // The handles are released before the manager is shut down.
    handles.clear();
    ISingleton<ResourceManager>::ShutdownInstance();
}
BENCHMARK(BM_HandleGet)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Memory::MemoryManager::Initialize();
    // The data folder is generated here, after the memory manager starts, so its cost lands in no
    // benchmark's timing.
    Data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Memory::MemoryManager::Shutdown();
    return 0;
}
