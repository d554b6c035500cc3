/*
 * Makes the owner's point light flicker with two interpolators that restart themselves whenever a
 * leg ends. The radius interpolator writes into the member radius, which Update copies to the
 * light's attenuation. The colour interpolator writes straight into the light's diffuse colour.
 * LogicInit sets up both first legs. Update then picks each next leg's direction from where the
 * last one ended, and it draws a new random peak before every rise. The light is looked up again
 * on every call, so the colour target is reset each frame.
 */
#include "feedback/LightFlickeringCmp.h"

#include "core/Random.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/lighting/PointLightCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(LightFlickeringCmp, GameLogicCmp);
GAME_CREATOR(LightFlickeringCmp);

PROPERTIES_BEGIN(LightFlickeringCmp)
GUARDED_PROPERTY("radio_time", radio_time);
GUARDED_PROPERTY("radio_min_start", radio_min_start);
GUARDED_PROPERTY("color_time", color_time);
GUARDED_PROPERTY("color_start", color_start);
PROPERTIES_END

namespace
{
// 1 / (32767 / 1.5 + 1): a 15-bit draw times this rises up to 1.49993.
constexpr float PEAK_STEP = 4.5775669e-5f;
// Subtracted from color_start to get the dim colour; the default (0.88, 0.56, 0.12) dims to (0.88,
// 0.51, 0.07).
const glm::vec3 DIMMING(0.0f, 0.05f, 0.05f);
} // namespace

LightFlickeringCmp::LightFlickeringCmp(const LightFlickeringCmp& other)
    : GameLogicCmp(other), radio_time(other.radio_time), radio_min_start(other.radio_min_start),
      color_time(other.color_time), color_start(other.color_start), radius(other.radius), peak(other.peak),
      radius_interpolator(other.radius_interpolator), dim_color(other.dim_color),
      color_interpolator(other.color_interpolator), sound_started(other.sound_started),
      mWarnings(other.mWarnings)
{
    // The copied interpolator still targets the source's radius, so it is repointed to this copy's
    // own field.
    radius_interpolator.target = &radius;
}

void LightFlickeringCmp::Load(const Json::Value& value)
{
    const char* place = "LightFlickeringCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // The base part is loaded only when it is an object; a missing or malformed one leaves the
    // base as it was.
    if (value["GameLogicCmp"].isObject())
        Component::Load(value["GameLogicCmp"]);
    JsonMembers::Read(value, "color_start", color_start, place);
    JsonMembers::Read(value, "radio_min_start", radio_min_start, place);
    JsonMembers::Read(value, "radio_time", radio_time, place);
    JsonMembers::Read(value, "color_time", color_time, place);
}

std::shared_ptr<PointLightCmp> LightFlickeringCmp::Light()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<PointLightCmp> light = owner ? owner->getComponent<PointLightCmp>() : nullptr;
    if (owner && !light)
        mWarnings.Warn("light", "LightFlickeringCmp::Light", "\"", owner->getName().c_str(),
                       "\" has no PointLightCmp to flicker.");
    return light;
}

float LightFlickeringCmp::DrawPeak() const
{
    // Rand15 gives 0 to 32767, which scales to a rise of 0 to 1.49993. With the default minimum of
    // 1.0, a draw of 16384 gives a peak of about 1.75.
    return radio_min_start + static_cast<float>(Random::Rand15()) * PEAK_STEP;
}

void LightFlickeringCmp::LogicInit()
{
    std::shared_ptr<PointLightCmp> light = Light();
    // Radius starts at the light's current minimum distance, but the first key frame begins at
    // radio_min_start, so the first rise runs from there.
    radius = light ? light->getAttenuation().getMinDistance() : radio_min_start;
    peak = DrawPeak();
    radius_interpolator.target = &radius;
    radius_interpolator.setKeyFrame(radio_time, radio_min_start, peak, 0.0f);
    radius_interpolator.interp_function = InterpFn::Lerp;

    dim_color = color_start - DIMMING;
    // Without a light the colour interpolator has no target; Update never reaches it in that case
    // and re-targets it once a light exists.
    color_interpolator.target = light ? &light->diffuse_color : nullptr;
    color_interpolator.setKeyFrame(color_time, color_start, dim_color, glm::vec3(0.0f));
    color_interpolator.interp_function = InterpFn::Lerp;
}

void LightFlickeringCmp::Update(float dt)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // sound_started is set only after an emitter is found, so the lookup repeats on every frame
    // until one appears.
    if (!sound_started)
        if (std::shared_ptr<SoundEmitterCmp> emitter = owner->getComponent<SoundEmitterCmp>())
        {
            // A missing alias is the emitter's one warning: the sound is not tried again.
            emitter->Play("light_sound", false);
            sound_started = true;
        }

    std::shared_ptr<PointLightCmp> light = Light();
    if (!light)
        return;
    if (radius_interpolator.finished)
    {
        radius_interpolator.Start();
        // The next leg is chosen from where the radius ended: at or past the peak it falls back to
        // the minimum, otherwise it rises to a freshly drawn peak. For example, 1.0 rises to 1.7,
        // falls to 1.0, then rises to a new peak.
        if (radius >= peak)
            radius_interpolator.setKeyFrame(radio_time, peak, radio_min_start, 0.0f);
        else
        {
            peak = DrawPeak();
            radius_interpolator.setKeyFrame(radio_time, radio_min_start, peak, 0.0f);
        }
    }
    if (color_interpolator.finished)
    {
        color_interpolator.Start();
        // Only the green channel decides the direction; it is at or below the dim value after a
        // dimming leg, so the next leg brightens.
        if (light->diffuse_color.y <= dim_color.y)
            color_interpolator.setKeyFrame(color_time, dim_color, color_start, glm::vec3(0.0f));
        else
            color_interpolator.setKeyFrame(color_time, color_start, dim_color, glm::vec3(0.0f));
    }
    radius_interpolator.Update(dt);
    light->getAttenuation().setMinDistance(radius);
    // Re-targeted every frame because the light is fetched anew and may be a different component
    // than the one LogicInit saw.
    color_interpolator.target = &light->diffuse_color;
    color_interpolator.Update(dt);
}
