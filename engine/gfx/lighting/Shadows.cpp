/*
 * Registers Shadows for reflection under its enable switch and six face flags, and reads the same
 * seven fields from JSON. shadow_index is neither registered nor loaded, and Save writes an empty
 * value.
 */
#include "gfx/lighting/Shadows.h"

#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(Shadows, "struct Shadows", ISerializable);

PROPERTIES_BEGIN(Shadows)
PROPERTY("enable_shadows", enable_shadows);
PROPERTY("front", front);
PROPERTY("back", back);
PROPERTY("top", top);
PROPERTY("bottom", bottom);
PROPERTY("right", right);
PROPERTY("left", left);
PROPERTIES_END

Shadows::Shadows()
{
    // Reserves five points per face up front, so filling face_points each frame need not
    // reallocate.
    for (std::vector<glm::vec3>& points : face_points)
        points.reserve(5);
}

void Shadows::Load(const Json::Value& value)
{
    // A non-object value leaves every field unchanged.
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["enable_shadows"], enable_shadows);
    TypeSerializer::Load(value["front"], front);
    TypeSerializer::Load(value["back"], back);
    TypeSerializer::Load(value["top"], top);
    TypeSerializer::Load(value["bottom"], bottom);
    TypeSerializer::Load(value["right"], right);
    TypeSerializer::Load(value["left"], left);
}
