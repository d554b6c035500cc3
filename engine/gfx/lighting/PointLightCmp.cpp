#include "gfx/lighting/PointLightCmp.h"

#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(PointLightCmp, "class PointLightCmp", LightCmp);
CREATOR_REGISTER(PointLightCmp);

void PointLightCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["static"], is_static);
    TypeSerializer::Load(value["layer_name"], layer_name);
    TypeSerializer::Load(value["ambient_color"], ambient_color);
    TypeSerializer::Load(value["diffuse_color"], diffuse_color);
    TypeSerializer::Load(value["specular_color"], specular_color);
    if (value["attenuation"].isObject())
        attenuation.Load(value["attenuation"]);
}
