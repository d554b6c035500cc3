#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "gfx/lighting/LightCmp.h"

// PointLightCmp: a light shining from its entity in every direction, as far as its range. Document:
// "static", "shadows", "layer_name", "ambient_color", "diffuse_color", "specular_color", "attenuation"
// (each only when present). Its frustum test also marks which faces of its shadow cube lie outside the
// view (Shadows::culled_faces). Main thread only.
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

    // Outside when its range cube lies behind one frustum plane, or (with the graphics system's
    // non-visible light culling) when the camera is outside its range box and the occlusion query sees
    // none of it. Then, with shadow side culling, rebuilds the six faces' points and flags the faces
    // outside the view, counting each in the graphics statistics.
    bool CheckOutsideFrustum(const Frustum& frustum) override;

protected:
    void AddTo(Gfx::LightingSystem& system) override;
    void RemoveFrom(Gfx::LightingSystem& system) override;
};
