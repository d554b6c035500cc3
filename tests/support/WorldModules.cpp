/*
 * Brings up the engine's singletons in a fixed order and tears them down in the reverse order. A
 * file-static flag records whether the memory manager was started here, so that only in that case
 * is it shut down. StopWorldModules clears the flag, so start and stop calls pair up.
 */
#include "support/WorldModules.h"

#include "core/EventDispatcher.h"
#include "core/EventSystem.h"
#include "core/Factory.h"
#include "core/Memory.h"
#include "core/PropertySystem.h"
#include "world/Component.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/EntitySystem.h"
#include "world/ResourceManager.h"
#include "world/Transform3D.h"

namespace
{
// Whether StartWorldModules started the memory manager (else it already ran and is left as it is).
bool sbStartedMemory = false;
} // namespace

void StartWorldModules()
{
    sbStartedMemory = !Memory::MemoryManager::isInitialized();
    if (sbStartedMemory)
        Memory::MemoryManager::Initialize();
    Messaging::EventDispatcher::InitializeInstance();
    Messaging::detail::EventSystem::InitializeInstance();
    ISingleton<Factory>::InitializeInstance();
    ISingleton<ResourceManager>::InitializeInstance();
    ISingleton<PropertySystem>::InitializeInstance();
    // Registers the property tables of the engine's object types once the property system exists
    // and before the entity system starts.
    Component::_Register_Properties_Checker();
    Entity::_Register_Properties_Checker();
    Transform3D::_Register_Properties_Checker();
    EntityReference::_Register_Properties_Checker();
    ISingleton<EntitySystem>::InitializeInstance();
}

void StopWorldModules()
{
    // Shutdown mirrors the start order, so each module stops while the modules started before it
    // are still running.
    ISingleton<EntitySystem>::ShutdownInstance();
    ISingleton<PropertySystem>::ShutdownInstance();
    ISingleton<ResourceManager>::ShutdownInstance();
    ISingleton<Factory>::ShutdownInstance();
    Messaging::detail::EventSystem::ShutdownInstance();
    Messaging::EventDispatcher::ShutdownInstance();
    if (sbStartedMemory)
        Memory::MemoryManager::Shutdown();
    sbStartedMemory = false;
}
