#pragma once
// ComponentType: a persistable reference to a component class by its creator name ("RigidBodyCmp").
// Loading resolves the name through the factory (null, with the factory's warning, for an unknown
// name); it is never saved (Save gives null). Entity::getCmp accepts it to find a component by type.

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

class ComponentType : public IPersistable
{
public:
    // A JSON string with the class name; any other JSON type throws the JSON library's conversion error.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    const RTTI* getType() const { return mpType; }

private:
    const RTTI* mpType = nullptr;
};
