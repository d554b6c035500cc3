/*
 * A component whose Load only makes a named model resource load. It passes any embedded
 * "Component" object to the base, then resolves "model_file" through a temporary handle that is
 * dropped at return.
 */
#include "gfx/ModelLoaderCmp.h"

#include "gfx/ModelData.h"
#include "world/ResourceWrapper.h"

RTTI_DEFINE_TYPE(Gfx::ModelLoaderCmp, "class Gfx::ModelLoaderCmp", Component);
CREATOR_REGISTER_AS(Gfx::ModelLoaderCmp, "ModelLoaderCmp");

namespace Gfx
{

void ModelLoaderCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    ResourceWrapper<ModelData> model;
    const Json::Value& file = value["model_file"];
    if (!file.isNull())
        model.Load(file);
    model.get();
}

} // namespace Gfx
