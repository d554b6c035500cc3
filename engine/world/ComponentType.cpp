/*
 * Resolves a component type from its JSON class name through the factory.
 */
#include "world/ComponentType.h"

#include "core/Factory.h"

void ComponentType::Load(const Json::Value& value)
{
    const char* name = value.asCString();
    mpType = ISingleton<Factory>::getInstance().getTypeRTTI(name);
}
