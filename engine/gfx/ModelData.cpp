#include "gfx/ModelData.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::ModelData, "class Gfx::ModelData", IBase);
RESOURCE_DEFINE_TYPES(Gfx::ModelData, "class Gfx::ModelData");

namespace Gfx
{

void ModelData::Load(const Json::Value& value)
{
    mDocument = value;
    if (value.isObject() && value["name"].isString())
        mName = value["name"].asString();
}

} // namespace Gfx
