/*
 * Makes the owner's point light breathe between radio_min and radio_max with smooth-step easing.
 * Grow and shrink legs take their own durations, and the diffuse colour moves between color_start
 * and color_end in step with them. StartLeg restarts both interpolators in one direction and
 * records it in growing. While a leg runs, Update also sets the emissive intensity of the listed
 * objects linearly between the two emissive bounds, using the radius interpolator's elapsed
 * fraction. The light is looked up on every frame and the colour target is reset to match.
 */
#include "feedback/LightUniformFlickCmp.h"

#include <algorithm>

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(LightUniformFlickCmp, GameLogicCmp);
GAME_CREATOR(LightUniformFlickCmp);

PROPERTIES_BEGIN(LightUniformFlickCmp)
GUARDED_PROPERTY("radio_grow_time", radio_grow_time);
GUARDED_PROPERTY("radio_shrink_time", radio_shrink_time);
GUARDED_PROPERTY("radio_min", radio_min);
GUARDED_PROPERTY("radio_max", radio_max);
GUARDED_PROPERTY("min_max_emissive", min_max_emissive);
GUARDED_PROPERTY("objects_to_interp_emissive", objects_to_interp_emissive);
GUARDED_PROPERTY("color_start", color_start);
GUARDED_PROPERTY("color_end", color_end);
PROPERTIES_END

LightUniformFlickCmp::LightUniformFlickCmp(const LightUniformFlickCmp& other)
    : GameLogicCmp(other), radio_grow_time(other.radio_grow_time), radio_shrink_time(other.radio_shrink_time),
      radio_min(other.radio_min), radio_max(other.radio_max), min_max_emissive(other.min_max_emissive),
      objects_to_interp_emissive(other.objects_to_interp_emissive), color_start(other.color_start),
      color_end(other.color_end), growing(other.growing), radius(other.radius),
      radius_interpolator(other.radius_interpolator), color_interpolator(other.color_interpolator),
      mWarnings(other.mWarnings)
{
    // The copied interpolator still targets the source's radius, so it is repointed to this copy's
    // own field.
    radius_interpolator.target = &radius;
}

void LightUniformFlickCmp::Load(const Json::Value& value)
{
    const char* place = "LightUniformFlickCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // The emissive bounds and the object list are not read here; they are set only through the
    // properties.
    JsonMembers::Read(value, "radio_min", radio_min, place);
    JsonMembers::Read(value, "radio_max", radio_max, place);
    JsonMembers::Read(value, "radio_grow_time", radio_grow_time, place);
    JsonMembers::Read(value, "radio_shrink_time", radio_shrink_time, place);
    JsonMembers::Read(value, "color_start", color_start, place);
    JsonMembers::Read(value, "color_end", color_end, place);
}

std::shared_ptr<PointLightCmp> LightUniformFlickCmp::Light()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<PointLightCmp> light = owner ? owner->getComponent<PointLightCmp>() : nullptr;
    // Keyed "light", so the missing-light warning appears once despite the lookup on every frame.
    if (owner && !light)
        mWarnings.Warn("light", "LightUniformFlickCmp::Light", "\"", owner->getName().c_str(),
                       "\" has no PointLightCmp to breathe.");
    return light;
}

void LightUniformFlickCmp::LogicInit()
{
    std::shared_ptr<PointLightCmp> light = Light();
    // The cycle starts at radio_min with a grow leg. The first colour leg also uses the grow time,
    // so colour and radius finish together.
    radius = radio_min;
    radius_interpolator.target = &radius;
    radius_interpolator.setKeyFrame(radio_grow_time, radio_min, radio_max, 0.0f);
    radius_interpolator.interp_function = InterpFn::SmoothStep;
    color_interpolator.target = light ? &light->diffuse_color : nullptr;
    color_interpolator.setKeyFrame(radio_grow_time, color_start, color_end, glm::vec3(0.0f));
    color_interpolator.interp_function = InterpFn::SmoothStep;
}

void LightUniformFlickCmp::StartLeg(bool grow)
{
    growing = grow;
    const float time = grow ? radio_grow_time : radio_shrink_time;
    radius_interpolator.Start();
    // Growing runs from radio_min to radio_max over radio_grow_time, and shrinking runs back over
    // radio_shrink_time; the colour follows the same direction and time.
    radius_interpolator.setKeyFrame(time, grow ? radio_min : radio_max, grow ? radio_max : radio_min, 0.0f);
    color_interpolator.Start();
    color_interpolator.setKeyFrame(time, grow ? color_start : color_end, grow ? color_end : color_start,
                                   glm::vec3(0.0f));
}

void LightUniformFlickCmp::SetEmissive(float value) const
{
    // References whose entity is gone or has no RenderableCmp are skipped.
    for (const EntityReference& reference : objects_to_interp_emissive)
    {
        std::shared_ptr<Entity> entity = reference.getEntity();
        if (std::shared_ptr<RenderableCmp> renderable =
                entity ? entity->getComponent<RenderableCmp>() : nullptr)
            renderable->getEmissIntensity() = value;
    }
}

void LightUniformFlickCmp::Update(float dt)
{
    if (radius_interpolator.finished)
    {
        // The direction comes from where the radius ended: reaching radio_max starts a shrink, and
        // reaching radio_min starts a grow.
        if (radius >= radio_max)
            StartLeg(false);
        else if (radius <= radio_min)
            StartLeg(true);
    }
    else
    {
        // Linear in time, not eased; a leg of no time counts as over.
        const float time = radius_interpolator.key_frame.time;
        // For example, a leg of time 0.5 with 0.2 elapsed gives t = 0.4. While shrinking, x = 0.6,
        // so emissive bounds of 0 and 3 give 1.8. The elapsed value is read before this frame's
        // Update, so it trails by one frame.
        const float t = time > 0.0f ? std::clamp(radius_interpolator.elapsed / time, 0.0f, 1.0f) : 1.0f;
        const float x = growing ? t : 1.0f - t;
        SetEmissive((1.0f - x) * min_max_emissive.min + x * min_max_emissive.max);
    }
    std::shared_ptr<PointLightCmp> light = Light();
    // The radius advances even without a light, so the cycle keeps its timing and resumes once a
    // light appears.
    radius_interpolator.Update(dt);
    if (light)
        light->getAttenuation().setMinDistance(radius);
    color_interpolator.target = light ? &light->diffuse_color : nullptr;
    color_interpolator.Update(dt);
}
