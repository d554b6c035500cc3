#pragma once
// The engine's memory: the memory manager and its pools, the standard-library allocators over it
// (Memory::SizeAllocator, Memory::SharedPtrAllocator, Memory::String, Memory::MakeShared) and the
// engine's unique objects (wkz::MakeUnique, wkz::detail::UniquePtrDeleter).

#include "core/MemorySimpleAllocator.h"
#include "core/MemoryManager.h"
#include "core/MemoryAllocators.h"
#include "core/MemoryUnique.h"
