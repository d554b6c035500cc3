/*
 * Loads a spot light from its document, adds it to or removes it from a lighting system, and
 * decides each frame whether it can be skipped. Load reads the component block, the shared light
 * fields and attenuation, then the cone fields. AddTo passes the system a shared pointer of the
 * derived type, and RemoveFrom removes the light by address.
 */
#include "gfx/lighting/SpotLightCmp.h"

#include "core/TypeSerializer.h"
#include "gfx/Frustum.h"
#include "gfx/lighting/LightingSystem.h"

RTTI_DEFINE_TYPE(SpotLightCmp, "class SpotLightCmp", LightCmp);
CREATOR_REGISTER(SpotLightCmp);

PROPERTIES_BEGIN(SpotLightCmp)
PROPERTY("direction", direction);
PROPERTY("inner_angle", inner_angle);
PROPERTY("outer_angle", outer_angle);
PROPERTIES_END

void SpotLightCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    LoadCommon(value);
    if (value["attenuation"].isObject())
        attenuation.Load(value["attenuation"]);
    TypeSerializer::Load(value["direction"], direction);
    TypeSerializer::Load(value["inner_angle"], inner_angle);
    TypeSerializer::Load(value["outer_angle"], outer_angle);
}

void SpotLightCmp::AddTo(Gfx::LightingSystem& system)
{
    system.AddLight(std::static_pointer_cast<SpotLightCmp>(SharedFromThis()));
}

void SpotLightCmp::RemoveFrom(Gfx::LightingSystem& system)
{
    system.RemoveLight(this);
}

bool SpotLightCmp::CheckOutsideFrustum(const Frustum& frustum)
{
    std::array<glm::vec3, 8> corners;
    getRangeCube(corners);
    // Short-circuit: isHiddenFromCamera runs only when no frustum plane rejects the range cube.
    return frustum.isOutside(corners.data(), corners.size()) || isHiddenFromCamera(frustum);
}
