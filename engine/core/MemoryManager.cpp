/*
 * Sets up and runs the engine's pools. Initialize measures the shared-pointer control block,
 * builds a table from each request size up to HEAP_THRESHOLD to its size class, makes one pool per
 * class and loads the per-type page sizes; Shutdown undoes this, keeping pools that still have
 * blocks in use. Small requests go to a size-class pool while the manager runs, larger ones to the
 * heap road, and over-aligned blocks to aligned operator new. Per-type pools are made on first
 * request and last until Shutdown.
 */
#include "core/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>

#include "core/Console.h"
#include "core/Setup.h"

namespace Memory
{

std::vector<MemoryManager::Allocator> MemoryManager::sSizeAllocators;
std::vector<unsigned> MemoryManager::sBlockSizeLookup;
std::unordered_map<std::type_index, MemoryManager::Allocator> MemoryManager::sTypeAllocators;
std::map<const char*, unsigned, MemoryManager::ObjectsPerPageKeyCompareer> MemoryManager::sObjectsPerPage;
std::size_t MemoryManager::sSharedCtrlBlockSize = 0;
std::size_t MemoryManager::sTotalMemInUse = 0;
std::size_t MemoryManager::sMaxMemInUse = 0;
std::size_t MemoryManager::sUntrackedMemInUse = 0;
std::size_t MemoryManager::sUntrackedAllocs = 0;
std::size_t MemoryManager::sUntrackedFrees = 0;
bool MemoryManager::sbInitialized = false;
unsigned MemoryManager::sGeneration = 0;
// Registers Initialize and Shutdown with Setup as the memory module during static initialization;
// the flag exists only so the call runs.
const bool MemoryManager::sbSetupRegistered = ::detail::Setup::AddModuleFunctions(
    &MemoryManager::Initialize, &MemoryManager::Shutdown, ::detail::Setup::MemoryModule);

namespace
{

// Whether Initialize has ever run: allocating before it is a start-up ordering fault.
bool sbEverInitialized = false;

// Pools that still had blocks in use at Shutdown. Their pages are kept (never freed, still reachable) so
// that objects destroyed later, such as statics at exit, never touch released memory.
std::vector<SimpleAllocator>& RetiredPools()
{
    // Made with new and never deleted, so the list is not destroyed with the other statics at exit
    // and the kept pools stay reachable.
    static auto* retired = new std::vector<SimpleAllocator>();
    return *retired;
}

void Retire(SimpleAllocator& pool)
{
    // A pool with no block in use is not kept; it goes when its container is cleared.
    if (pool.getStats().objects_in_use_ != 0)
        RetiredPools().push_back(std::move(pool));
}

// The 47 size classes: 4..96 by 4, 128..640 by 32, 704..1024 by 64.
std::vector<unsigned> SizeClasses()
{
    // The classes rise with gaps: a request of 97 to 128 bytes uses the 128 class, and one of 641
    // to 704 bytes the 704 class.
    std::vector<unsigned> sizes;
    sizes.reserve(47);
    for (unsigned s = 4; s <= 96; s += 4)
        sizes.push_back(s);
    for (unsigned s = 128; s <= 640; s += 32)
        sizes.push_back(s);
    for (unsigned s = 704; s <= 1024; s += 64)
        sizes.push_back(s);
    return sizes;
}

// A class page holds 8192 / size objects: 2048 in the 4-byte class, 256 in the 32-byte class, 8 in
// the 1024-byte class.
constexpr unsigned kClassPageBytes = 8192;

struct ObjectsPerPageEntry
{
    const char* name;
    unsigned count;
};

// Per-type pools whose types are made in small numbers get small pages.
const ObjectsPerPageEntry kObjectsPerPage[] = {
    {"class MinionPMCmp", 5},
    {"class CeilingDustCmp", 5},
    {"class MinionAltarFeedback", 5},
    {"class PowerTransferCmp", 5},
    {"class Gfx::StaticRenderer", 5},
    {"class SoundListenerCmp", 5},
    {"class Gfx::DeferredRenderer", 5},
    {"class ScriptableCameraControl", 5},
    {"class PlayerCameraControlCmp", 5},
    {"class Gfx::Layer", 5},
    {"class MovingWallKiller", 5},
    {"class NodePatrolingPatternCmp", 5},
    {"class CameraArcBallControllerCmp", 5},
    {"class FragileWallCmp", 5},
    {"class FPSCameraControlCmp", 5},
    {"class DirectionLightCmp", 5},
    {"class CollectibleContainerCmp", 5},
    {"class HidePiecesCmp", 5},
    {"class CameraControlSwitchCmp", 5},
    {"class Gfx::LiquidRenderer", 5},
    {"class Gfx::TextRenderer", 5},
    {"class Gfx::LavaRenderer", 5},
    {"class OptionsMenuCmp", 5},
    {"class SceneTransitionCmp", 5},
    {"class DataManagerCmp", 5},
    {"class CylindricalParticleSpawnerCmp", 5},
    {"class MoonFloodgateCmp", 5},
    {"class WaterMovementCmp", 5},
    {"class SlotSelectionMenuCmp", 5},
    {"class LimboCmp", 5},
    {"class SimulationActorCmp", 5},
    {"class FragileFloorCmp", 5},
    {"class SoundMenuCmp", 5},
    {"class GraphicsMenuCmp", 5},
    {"class CinematicPlayerSeedCmp", 5},
    {"class MainMenuCmp", 5},
    {"class ButtonFeedbackLightCmp", 5},
    {"class PlayerInRoomCmp", 5},
    {"class CinematicWaterMoveCmp", 5},
    {"class MinionPowerFeedbackCmp", 5},
    {"class LightUniformFlickCmp", 5},
    {"class AstralMovementCmp", 5},
    {"class PlayerCollFeedbackCmp", 5},
    {"class TeleportCmp", 5},
    {"class LiquidLogicCmp", 5},
    {"class LevelMusicCmp", 5},
    {"class PauseMenuCmp", 5},
    {"class ParticleEmmitterTriggerCmp", 5},
    {"class NinePuzzleCmp", 5},
    {"class DisplayMenuCmp", 5},
    {"class EnemySpawnerCmp", 5},
    {"class EnemyKillerCmp", 5},
    {"class GameExitConfirmationMenuCmp", 5},
    {"class DisplayConfirmationMenuCmp", 5},
    {"class DeleteSlotConfirmationMenuCmp", 5},
    {"class TipDealerCmp", 5},
    {"class Gfx::Font", 5},
    {"class CubeMapCamera", 5},
    {"class Camera3D", 10},
    {"class KillingFloorCmp", 10},
    {"class ReactiveTriggerCmp", 10},
    {"class AutoWaterLvlCmp", 10},
    {"class CollectibleCmp", 10},
    {"class Gfx::InstancedRenderer", 10},
    {"class PlayerHealthCmp", 10},
    {"class StrongPowerLogicCmp", 10},
    {"class MagneticPowerLogicCmp", 10},
    {"class PowerContainerCmp", 10},
    {"class LightPlayerDetectionCmp", 10},
    {"class Scene", 10},
    {"class MovingWallDustCmp", 10},
    {"class LightParticleChangeCmp", 10},
    {"class PlayerLightCmp", 10},
    {"class ToCenterParticleAnimatorCmp", 10},
    {"class NodePathCmp", 10},
    {"class CinematicAstralMovementCmp", 10},
    {"class CreditsMenuCmp", 10},
    {"class PlayerControlCmp", 10},
    {"class PlayerLifeEmissiveCmp", 10},
    {"class PowerPickableCmp", 10},
    {"class DoorCmp", 10},
};

// Records what std::allocate_shared asks for beyond the object itself.
template <typename T> struct CtrlBlockSizeChecker
{
    using value_type = T;
    explicit CtrlBlockSizeChecker(std::size_t* measured) : mMeasured(measured) {}
    template <typename V>
    CtrlBlockSizeChecker(const CtrlBlockSizeChecker<V>& other) : mMeasured(other.mMeasured)
    {
    }
    // For allocate_shared<int> the one request is the control block with the int inside it; taking
    // away the int leaves the control block's own bytes, padding included.
    T* allocate(std::size_t n)
    {
        *mMeasured = n * sizeof(T) - sizeof(int);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p); }
    template <typename V> bool operator==(const CtrlBlockSizeChecker<V>&) const { return true; }
    template <typename V> bool operator!=(const CtrlBlockSizeChecker<V>&) const { return false; }

    std::size_t* mMeasured;
};

std::string SizeClassName(unsigned size)
{
    std::ostringstream name;
    // The size is left-aligned in five places, so "Size #4    " and "Size #1024 " line up in the
    // dumps.
    name << "Size #" << std::left << std::setw(5) << size;
    return name.str();
}

} // namespace

void MemoryManager::Initialize()
{
    // A second call keeps the running pools and only warns.
    if (sbInitialized)
    {
        ::detail::LogWarning("MemoryManager::Initialize", "the memory manager is already initialized.");
        return;
    }
    Console::Init();

    {
        std::size_t measured = 0;
        // The shared int is freed at once; only the measured size stays.
        std::allocate_shared<int>(CtrlBlockSizeChecker<int>(&measured), 0);
        sSharedCtrlBlockSize = measured;
    }

    const std::vector<unsigned> sizes = SizeClasses();
    sBlockSizeLookup.assign(HEAP_THRESHOLD + 1, 0);
    unsigned index = 0;
    // The classes are at least 4 apart, so one step of index per size is enough: sizes 0 to 4 map
    // to index 0 (class 4), 5 to 8 to index 1, and 97 moves index from 23 (class 96) to 24 (class
    // 128).
    for (std::size_t s = 0; s <= HEAP_THRESHOLD; ++s)
    {
        if (s > sizes[index])
            ++index;
        sBlockSizeLookup[s] = index;
    }

    sSizeAllocators.clear();
    sSizeAllocators.reserve(sizes.size());
    for (unsigned size : sizes)
        sSizeAllocators.emplace_back(SizeClassName(size), CreateAllocator(size, kClassPageBytes / size));

    sObjectsPerPage.clear();
    // A repeated name keeps its last count.
    for (const ObjectsPerPageEntry& entry : kObjectsPerPage)
        sObjectsPerPage[entry.name] = entry.count;

    sbInitialized = true;
    sbEverInitialized = true;
    // The generation moves on at both Initialize and Shutdown, so each start and each stop gives a
    // new number.
    ++sGeneration;
}

void MemoryManager::Shutdown()
{
    if (!sbInitialized)
        return;
    sbInitialized = false;
    ++sGeneration;
    // Pools are retired before their containers are cleared, so any pool with live blocks keeps
    // its pages.
    for (auto& entry : sTypeAllocators)
        Retire(entry.second.mAllocator);
    sTypeAllocators.clear();
    sBlockSizeLookup.clear();
    for (Allocator& a : sSizeAllocators)
        Retire(a.mAllocator);
    sSizeAllocators.clear();
    // Console goes down last, after the pools, as it came up first in Initialize.
    Console::ShutDown();
}

void* MemoryManager::AllocateHeapRoadRetry(std::size_t size)
{
    for (;;)
    {
        // malloc(0) may return null, so a zero request asks for one byte. On failure the installed
        // new-handler runs and the request is retried, as operator new does; with no handler the
        // call throws std::bad_alloc.
        if (void* p = std::malloc(size == 0 ? 1 : size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

char* MemoryManager::AllocateSlow(std::size_t size)
{
#ifndef LARKSPUR_POOLS_ON_HEAP
    if (size < HEAP_THRESHOLD && sbInitialized)
    {
        // The block has the class size, but CountIn and the matching release count the requested
        // size, so the in-use figures show requested bytes, not class bytes.
        char* block = static_cast<char*>(sSizeAllocators[sBlockSizeLookup[size]].mAllocator.Allocate());
        CountIn(size);
        return block;
    }
    // A small request is an error only before the first Initialize; after Shutdown it falls
    // through to the heap road.
    if (size < HEAP_THRESHOLD && !sbEverInitialized)
        ::detail::ThrowRuntimeError("MemoryManager::Allocate",
                                    "%zu bytes requested before the memory manager was initialized.", size);
#endif
    return static_cast<char*>(AllocateHeapRoad(size));
}

void MemoryManager::DeallocateSlow(void* p, std::size_t size)
{
    if (p == nullptr)
        return;
#ifndef LARKSPUR_POOLS_ON_HEAP
    if (size < HEAP_THRESHOLD)
    {
        if (!sbInitialized)
            return; // released at exit: its pool is gone
        // The size must be the one given at allocation, so the lookup finds the same class pool.
        sSizeAllocators[sBlockSizeLookup[size]].mAllocator.Free(p);
        sTotalMemInUse -= size;
        return;
    }
#endif
    FreeHeapRoad(p, size);
}

void* MemoryManager::AllocateOverAligned(std::size_t bytes, std::size_t alignment)
{
    void* p = ::operator new(bytes, std::align_val_t(alignment));
    // An over-aligned block counts both as untracked and in the total in use.
    sUntrackedMemInUse += bytes;
    ++sUntrackedAllocs;
    CountIn(bytes);
    return p;
}

void MemoryManager::FreeOverAligned(void* p, std::size_t bytes, std::size_t alignment)
{
    if (p == nullptr)
        return;
    ::operator delete(p, std::align_val_t(alignment));
    sUntrackedMemInUse -= bytes;
    ++sUntrackedFrees;
    sTotalMemInUse -= bytes;
}

SimpleAllocator MemoryManager::CreateAllocator(std::size_t objectSize, unsigned objectsPerPage)
{
    const OAConfig config(false, false, objectsPerPage, 0, 0, static_cast<std::uint32_t>(BLOCK_ALIGNMENT));
    return SimpleAllocator(objectSize, config);
}

SimpleAllocator* MemoryManager::getAllocator(std::size_t size)
{
    // Null for sizes that take the heap road, and while the manager is stopped.
    if (size >= HEAP_THRESHOLD || !sbInitialized)
        return nullptr;
    return &sSizeAllocators[sBlockSizeLookup[size]].mAllocator;
}

unsigned MemoryManager::getObjectsPerPage(const char* typeName)
{
    if (typeName == nullptr)
        return DEFAULT_OBJECTS_PER_PAGE;
    const auto found = sObjectsPerPage.find(typeName);
    return found != sObjectsPerPage.end() ? found->second : static_cast<unsigned>(DEFAULT_OBJECTS_PER_PAGE);
}

SimpleAllocator& MemoryManager::getTypeAllocator(std::type_index type, const char* name,
                                                 std::size_t objectSize, unsigned fixedObjectsPerPage)
{
    // Shutdown clears this map, so once the manager has stopped no pool is found here and the
    // request reaches the error below.
    auto found = sTypeAllocators.find(type);
    if (found != sTypeAllocators.end())
        return found->second.mAllocator;
    if (!sbInitialized)
        ::detail::ThrowRuntimeError(
            "MemoryManager::getTypeAllocator",
            "a type pool for \"%s\" was requested while the memory manager is not running.",
            name != nullptr ? name : "(unnamed type)");
    // A non-zero fixed count wins over the name table; a null name gets the default count.
    const unsigned perPage = fixedObjectsPerPage != 0 ? fixedObjectsPerPage : getObjectsPerPage(name);
    // Keyed by the type itself; the name only labels the pool and picks its page size.
    auto inserted = sTypeAllocators.emplace(
        type, Allocator(name != nullptr ? name : "(unnamed type)", CreateAllocator(objectSize, perPage)));
    return inserted.first->second.mAllocator;
}

void MemoryManager::ShowDebugGUI(bool*) {}

void MemoryManager::DumpStatistics(const char* filepath)
{
    std::ofstream file(filepath);
    if (!file)
    {
        ::detail::LogWarning("MemoryManager::DumpStatistics", "Unable to open \"", filepath, "\".");
        return;
    }
    DumpStatistics(file);
}

void MemoryManager::DumpStatistics(std::ostream& out)
{
    // Memory from the system counts whole pages of the live pools plus untracked blocks, while
    // memory in use counts requested bytes; retired pools are left out.
    std::size_t fromSystem = sUntrackedMemInUse;
    auto pages = [&](const SimpleAllocator& pool)
    { fromSystem += static_cast<std::size_t>(pool.getStats().pages_in_use_) * pool.getPageSize(); };
    for (const Allocator& a : sSizeAllocators)
        pages(a.mAllocator);
    for (const auto& entry : sTypeAllocators)
        pages(entry.second.mAllocator);

    out << "Memory requested from the system: " << fromSystem << " bytes\n"
        << "Memory in use: " << sTotalMemInUse << " bytes\n"
        << "Maximum memory in use: " << sMaxMemInUse << " bytes\n"
        << "Untracked memory in use: " << sUntrackedMemInUse << " bytes\n"
        << "Untracked allocations: " << sUntrackedAllocs << ", releases: " << sUntrackedFrees << "\n";

    // One line per pool, taken from the pool's own counters and configuration.
    auto dump = [&](const Allocator& a)
    {
        const OAStats& s = a.mAllocator.getStats();
        out << a.mName << ": objects per page " << a.mAllocator.getConfig().objects_per_page_
            << ", page size " << s.page_size_ << ", object size " << s.object_size_ << ", free "
            << s.free_objects_ << ", in use " << s.objects_in_use_ << ", pages " << s.pages_in_use_
            << ", most " << s.most_objects_ << ", allocations " << s.allocations_ << ", deallocations "
            << s.deallocations_ << "\n";
    };
    out << "Size pools:\n";
    for (const Allocator& a : sSizeAllocators)
        dump(a);
    out << "Type pools:\n";
    for (const auto& entry : sTypeAllocators)
        dump(entry.second);
}

} // namespace Memory
