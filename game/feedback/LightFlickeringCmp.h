#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class PointLightCmp;

// LightFlickeringCmp: makes the owner's point light flicker like a flame. Its radius (the attenuation's
// minimum distance) runs linearly from `radio_min_start` up to a random peak (up to 1.5 above) and back,
// `radio_time` seconds a leg, with a fresh peak for every rise; its diffuse colour runs from `color_start`
// to a darker colour (green and blue 0.05 lower) and back, `color_time` seconds a leg. The first update
// starts "light_sound" once through the owner's SoundEmitterCmp, when it has one (looked for until found).
// The light is fetched every frame; without a PointLightCmp nothing runs (warned once).
//
// Document: "GameLogicCmp" (base part), "color_start", "radio_min_start", "radio_time", "color_time"; the
// same four as properties. Gameplay bucket; main thread only.
class LightFlickeringCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    LightFlickeringCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy drives its own radius.
    LightFlickeringCmp(const LightFlickeringCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LightFlickeringCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    float getPeak() const { return peak; }
    float getRadius() const { return radius; }

    float radio_time = 0.15f;
    float radio_min_start = 1.0f;
    float color_time = 0.3f;
    glm::vec3 color_start{0.88f, 0.56f, 0.12f};

private:
    std::shared_ptr<PointLightCmp> Light();
    // radio_min_start plus a random rise of up to 1.49993.
    float DrawPeak() const;

    float radius = 0.0f;
    float peak = 0.0f;
    Interpolator<float> radius_interpolator;
    glm::vec3 dim_color{0.0f};
    Interpolator<glm::vec3> color_interpolator;
    bool sound_started = false;
    OnceWarnings mWarnings;
};
