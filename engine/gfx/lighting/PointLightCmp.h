#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "gfx/lighting/LightCmp.h"

// PointLightCmp: a light shining from its entity in every direction, as far as its attenuation's
// maximum distance. Document: "static", "layer_name", "ambient_color", "diffuse_color",
// "specular_color", "attenuation" (each only when present). Main thread only.
class PointLightCmp : public LightCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    PointLightCmp() = default;
    PointLightCmp(const PointLightCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PointLightCmp"; }

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }
};
