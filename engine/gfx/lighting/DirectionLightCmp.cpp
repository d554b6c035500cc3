/*
 * Registers the sun with the type system and the factory, lists its editable properties, reads its
 * document and adds the light to, or removes it from, the directional lists of a lighting system.
 */
#include "gfx/lighting/DirectionLightCmp.h"

#include "core/TypeSerializer.h"
#include "gfx/Frustum.h"
#include "gfx/lighting/LightingSystem.h"

RTTI_DEFINE_TYPE(DirectionLightCmp, "class DirectionLightCmp", LightCmp);
CREATOR_REGISTER(DirectionLightCmp);

PROPERTIES_BEGIN(DirectionLightCmp)
PROPERTY("Cascaded", Cascaded);
PROPERTY("Direction", Direction);
PROPERTY("ViewHeight", ViewHeight);
PROPERTY("ViewWidth", ViewWidth);
PROPERTIES_END

void DirectionLightCmp::Load(const Json::Value& value)
{
    // A document that is not an object leaves every field as it was.
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    LoadCommon(value);
    TypeSerializer::Load(value["direction"], Direction);
    TypeSerializer::Load(value["cascaded_shadow"], Cascaded);
}

void DirectionLightCmp::AddTo(Gfx::LightingSystem& system)
{
    // The cast keeps the same object under shared ownership, typed as a sun for the directional
    // list.
    system.AddLight(std::static_pointer_cast<DirectionLightCmp>(SharedFromThis()));
}

void DirectionLightCmp::RemoveFrom(Gfx::LightingSystem& system)
{
    system.RemoveLight(this);
}

bool DirectionLightCmp::CheckOutsideFrustum(const Frustum& frustum)
{
    if (attenuation.max_distance <= 0.0f)
        return false;
    std::array<glm::vec3, 8> corners;
    getRangeCube(corners);
    // The occlusion test runs only when the range cube is not already outside the frustum.
    return frustum.isOutside(corners.data(), corners.size()) || isHiddenFromCamera(frustum);
}
