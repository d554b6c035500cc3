/*
 * Builds and drives a looping interpolator with three keyframes on the emissive intensity of the
 * entity's renderable. LogicInit binds the interpolator to that intensity and appends the frames.
 * Update only advances the interpolator by dt, so all of the timing lives in the frames set up at
 * LogicInit.
 */
#include "feedback/CollectibleShineCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(CollectibleShineCmp, GameLogicCmp);
GAME_CREATOR(CollectibleShineCmp);

// Written out only so the copied target pointer can be cleared; every other field is copied as the
// default constructor would copy it.
CollectibleShineCmp::CollectibleShineCmp(const CollectibleShineCmp& other)
    : GameLogicCmp(other), original_intensity(other.original_intensity), new_intensity(other.new_intensity),
      interpolation_time(other.interpolation_time), shine_interpolator(other.shine_interpolator)
{
    // The original's target belongs to the original's renderable.
    shine_interpolator.target = nullptr;
}

void CollectibleShineCmp::Load(const Json::Value& value)
{
    const char* place = "CollectibleShineCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "original_intensity", original_intensity, place);
    JsonMembers::Read(value, "new_intensity", new_intensity, place);
    // The warning fires only when the key was actually read; `!(x > 0)` also catches NaN.
    if (JsonMembers::Read(value, "interpolation_time", interpolation_time, place) &&
        !(interpolation_time > 0.0f))
        detail::LogWarning(place, "\"interpolation_time\" ", interpolation_time,
                           " is not above 0; each phase of the shine ends at once.");
}

void CollectibleShineCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<RenderableCmp> renderable = owner->getComponent<RenderableCmp>();
    if (!renderable)
    {
        detail::LogWarning("CollectibleShineCmp::LogicInit", "\"", owner->getName().c_str(),
                           "\" has no RenderableCmp; it does not shine.");
        return;
    }
    shine_interpolator.interp_function = InterpFn::SmoothStep;
    shine_interpolator.loop = true;
    // A raw pointer into the renderable, so the interpolator writes the intensity directly; the
    // renderable must outlive this component.
    shine_interpolator.target = &renderable->getEmissIntensity();
    using KeyFrame = MultiInterpolator<float>::KeyFrame;
    // With the defaults: 1.5 s rising from 1 to 4, 1.5 s falling from 4 to 1, then 1.5 s resting
    // at 1, a 4.5 s cycle that repeats because loop is set.
    shine_interpolator.frames.push_back(
        KeyFrame(interpolation_time, original_intensity, new_intensity, 0.0f));
    shine_interpolator.frames.push_back(
        KeyFrame(interpolation_time, new_intensity, original_intensity, 0.0f));
    shine_interpolator.frames.push_back(
        KeyFrame(interpolation_time, original_intensity, original_intensity, 0.0f));
}

void CollectibleShineCmp::Update(float dt)
{
    shine_interpolator.Update(dt);
}
