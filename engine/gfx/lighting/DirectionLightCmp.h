#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/lighting/LightCmp.h"

// DirectionLightCmp: a sun, light along `Direction` (world space) everywhere. Its document reads no
// attenuation, so its range stays 0 unless a property override or code sets one; a sun without a range
// is never culled (a range cube of zero size would hide it from every test). ViewWidth and ViewHeight
// size its shadow projection; Cascaded asks for cascaded shadows. Document: "Component", "layer_name",
// the three colours, "direction", "cascaded_shadow". Main thread only.
class DirectionLightCmp : public LightCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;

    DirectionLightCmp() = default;
    DirectionLightCmp(const DirectionLightCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "DirectionLightCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // With a range: as the spot light's test. Without one: never outside.
    bool CheckOutsideFrustum(const Frustum& frustum) override;

    glm::vec3 Direction{0.0f};
    float ViewHeight = 5.0f;
    float ViewWidth = 5.0f;
    bool Cascaded = true;
    std::int32_t cascade_layer = 0;

protected:
    void AddTo(Gfx::LightingSystem& system) override;
    void RemoveFrom(Gfx::LightingSystem& system) override;
};
