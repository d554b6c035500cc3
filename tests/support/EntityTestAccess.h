#pragma once
// Test access to the entity life cycle, which only the space and the scene drive in the engine.

#include <cstdint>
#include <memory>

#include <json/value.h>

#include "world/Entity.h"

class EntityTestAccess
{
public:
    static void Initialize(Entity& e, bool logicInit, bool active) { e.Initialize(logicInit, active); }
    static void InternalInit(Entity& e) { e.InternalInit(); }
    static void LogicInit(Entity& e) { e.LogicInit(); }
    static void InternalDestroy(Entity& e) { e.InternalDestroy(); }
    static void UnregisterAll(Entity& e) { e.UnregisterAll(); }
    static void LoadEntityData(Entity& e, const Json::Value& entry) { e.LoadEntityData(entry); }
    static void setID(Entity& e, std::uint32_t id) { e.setID(id); }
    static void setPrevID(Entity& e, std::uint32_t id) { e.setPrevID(id); }
    static void setSpace(Entity& e, const std::shared_ptr<Space>& space) { e.setSpace(space); }
    static bool isDirty(const Entity& e) { return e.mbDirty; }
};
