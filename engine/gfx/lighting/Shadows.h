#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// Shadows: how a light casts shadows. shadow_index is the layer of its baked map (-1: none); the six face
// flags say which faces of a point light's cube map (+X, -X, +Y, -Y, +Z, -Z) are rendered, and
// culled_faces / face_points hold the per-frame face test of PointLightCmp::CheckOutsideFrustum.
// JSON: "enable_shadows", "front", "back", "top", "bottom", "right", "left". Main thread only.
struct Shadows : public ISerializable, public IPersistable
{
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    Shadows();

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    bool enable_shadows = true;
    std::int32_t shadow_index = -1;
    bool right = true;
    bool left = true;
    bool top = true;
    bool bottom = true;
    bool front = true;
    bool back = true;
    std::array<bool, 6> culled_faces{};
    std::array<std::vector<glm::vec3>, 6> face_points;
};
