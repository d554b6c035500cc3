#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/lighting/LightCmp.h"

// SpotLightCmp: a cone of light from its entity along `direction` (world space), full inside
// inner_angle and fading out to outer_angle (degrees), as far as its range. Document: "Component",
// "layer_name", the three colours, "attenuation", "direction", "inner_angle", "outer_angle". Main thread.
class SpotLightCmp : public LightCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;

    SpotLightCmp() = default;
    SpotLightCmp(const SpotLightCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "SpotLightCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Outside when its range cube lies behind one frustum plane, or when the camera is outside its range
    // box and the occlusion query sees none of it.
    bool CheckOutsideFrustum(const Frustum& frustum) override;

    glm::vec3 direction{0.0f};
    float inner_angle = 25.0f;
    float outer_angle = 35.0f;

protected:
    void AddTo(Gfx::LightingSystem& system) override;
    void RemoveFrom(Gfx::LightingSystem& system) override;
};
