#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "framework/InterpolatedValues.h"
#include "world/EntityReference.h"
#include "world/GameLogicCmp.h"

class PointLightCmp;

// LightUniformFlickCmp: makes the owner's point light breathe. Its radius (the attenuation's minimum
// distance) grows from `radio_min` to `radio_max` in `radio_grow_time` and shrinks back in
// `radio_shrink_time`, smoothstep-eased, starting with a growing leg; its diffuse colour moves between
// `color_start` (short radius) and `color_end` in step. The emissive intensity of every entity of
// `objects_to_interp_emissive` follows linearly in time from `min_max_emissive`.min (short radius) to .max,
// computed before the frame's advance and not on a frame that starts a leg. A leg time of 0 or below ends
// the leg at once. Without a PointLightCmp the emissive objects still breathe (the light is warned about
// once); objects without a RenderableCmp are skipped.
//
// Document: "radio_min", "radio_max", "radio_grow_time", "radio_shrink_time", "color_start", "color_end"
// (no base part). "min_max_emissive" ({"min", "max"}) and "objects_to_interp_emissive" (entity references)
// come only from property overrides, beside the six others. Gameplay bucket; main thread only.
class LightUniformFlickCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    LightUniformFlickCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy drives its own radius.
    LightUniformFlickCmp(const LightUniformFlickCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LightUniformFlickCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    bool isGrowing() const { return growing; }
    float getRadius() const { return radius; }

    float radio_grow_time = 0.15f;
    float radio_shrink_time = 0.15f;
    float radio_min = 1.0f;
    float radio_max = 1.0f;
    MinMax<float> min_max_emissive{0.5f, 1.0f};
    std::vector<EntityReference> objects_to_interp_emissive;
    glm::vec3 color_start{0.0f};
    glm::vec3 color_end{0.0f};

private:
    std::shared_ptr<PointLightCmp> Light();
    // Restarts both interpolators on a new leg.
    void StartLeg(bool grow);
    void SetEmissive(float value) const;

    bool growing = true;
    float radius = 0.0f;
    Interpolator<float> radius_interpolator;
    Interpolator<glm::vec3> color_interpolator;
    OnceWarnings mWarnings;
};
