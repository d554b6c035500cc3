#include "platform/GLFunctions.h"

#include <SDL.h>

#define LARKSPUR_GL_DEFINE_POINTER(type, name) type larkspur_##name = nullptr;
LARKSPUR_GL_FUNCTIONS(LARKSPUR_GL_DEFINE_POINTER)
#undef LARKSPUR_GL_DEFINE_POINTER

namespace Gfx
{
namespace
{

// One row of the table: the name to look up and where its pointer lives. Every pointer is a function
// pointer of its own type; a void* is converted to it through the slot's own storage.
struct GLEntry
{
    const char* name;
    void (*store)(void* proc);
    bool (*loaded)();
};

#define LARKSPUR_GL_ENTRY(type, name)                                                                        \
    {#name, [](void* proc) { larkspur_##name = reinterpret_cast<type>(proc); },                              \
     []() { return larkspur_##name != nullptr; }},
const GLEntry kEntries[] = {LARKSPUR_GL_FUNCTIONS(LARKSPUR_GL_ENTRY)};
#undef LARKSPUR_GL_ENTRY

constexpr std::size_t kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);

} // namespace

int LoadGLFunctions(GLProcLookup lookup)
{
    if (lookup == nullptr)
        return -1;
    int failed = 0;
    for (const GLEntry& entry : kEntries)
    {
        void* proc = lookup(entry.name);
        entry.store(proc);
        if (proc == nullptr)
            ++failed;
    }
    return failed == static_cast<int>(kEntryCount) ? -1 : failed;
}

std::size_t getGLFunctionCount()
{
    return kEntryCount;
}

const char* getGLFunctionName(std::size_t i)
{
    return i < kEntryCount ? kEntries[i].name : nullptr;
}

bool isGLFunctionLoaded(std::size_t i)
{
    return i < kEntryCount && kEntries[i].loaded();
}

bool HasCurrentGLContext()
{
    // Without the video subsystem SDL has no context to report (and would note an error).
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace Gfx
