#pragma once
// Test access to the parts of a space that the scene drives (one definition for every test program).

#include <memory>

#include <json/value.h>

#include "world/Space.h"

class SpaceTestAccess
{
public:
    using IdentifierMap = Space::IdentifierMap;

    static void Load(Space& s, const Json::Value& entry, IdentifierMap& identifiers)
    {
        s.Load(entry, identifiers);
    }
    static void InternalInit(Space& s) { s.InternalInit(); }
    static void LogicInit(Space& s, bool logicInit, bool active) { s.LogicInit(logicInit, active); }
    static void ClearDestroyedEntities(Space& s) { s.ClearDestroyedEntities(); }
    static void AddEntity(Space& s, const std::shared_ptr<Entity>& e) { s.AddEntity(e); }
    static void RegisterEntity(Space& s, const std::shared_ptr<Entity>& e) { s.RegisterEntity(e); }
    static void RemoveEntity(Space& s, const std::shared_ptr<Entity>& e) { s.RemoveEntity(e); }
};
