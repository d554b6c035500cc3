#include "gfx/Material.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Material, "class Gfx::Material", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Material, "class Gfx::Material");

namespace Gfx
{

void Material::Load(const Json::Value& value)
{
    mDocument = value;
    if (value.isObject() && value["name"].isString())
        mName = value["name"].asString();
}

} // namespace Gfx
