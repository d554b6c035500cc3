/*
 * Drives a looping back-and-forth interpolation of life_value and copies the result into the
 * emissive intensity of the owner's life light every frame. LogicInit primes the interpolator,
 * Update starts the reverse leg whenever one finishes, and StopPulse clears both flags so that
 * Update's early return holds from then on.
 */
#include "player/PlayerLifeEmissiveCmp.h"

#include "framework/GameRegistration.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlayerLifeEmissiveCmp, GameLogicCmp);
GAME_CREATOR(PlayerLifeEmissiveCmp);

PlayerLifeEmissiveCmp::PlayerLifeEmissiveCmp(const PlayerLifeEmissiveCmp& other)
    : GameLogicCmp(other), life_value(other.life_value), from_intensity(other.from_intensity),
      to_intensity(other.to_intensity), life_interpolator(other.life_interpolator), half_time(other.half_time)
{
    // The copied interpolator still points at the source's life_value, so it is retargeted here to
    // make the copy animate its own field.
    life_interpolator.target = &life_value;
}

std::shared_ptr<Entity> PlayerLifeEmissiveCmp::FindLifeLight() const
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return nullptr;
    std::shared_ptr<Entity> light = owner->getChild("Life");
    // Null when there is no owner or when neither child exists.
    return light ? light : owner->getChild("Minion_Life");
}

void PlayerLifeEmissiveCmp::LogicInit()
{
    // Only when a light exists are the intensities reset to 0.5 and 1.0; without one the fields
    // keep their values, but the interpolator is still keyed below.
    if (std::shared_ptr<Entity> light = FindLifeLight())
    {
        if (std::shared_ptr<RenderableCmp> renderable = light->getComponent<RenderableCmp>())
            renderable->getEmissIntensity() = 0.5f;
        from_intensity = 0.5f;
        to_intensity = 1.0f;
        life_value = 0.5f;
    }
    life_interpolator.target = &life_value;
    life_interpolator.setKeyFrame(half_time, from_intensity, to_intensity, 0.0f);
    life_interpolator.interp_function = InterpFn::SmoothStep;
}

void PlayerLifeEmissiveCmp::Update(float dt)
{
    if (life_interpolator.finished)
    {
        life_interpolator.Start();
        // Swapping reverses the leg. Example: after a leg from 0.5 to 1.0, the next leg starts at
        // 1.0 and runs to 0.5.
        std::swap(from_intensity, to_intensity);
        life_value = from_intensity;
        life_interpolator.setKeyFrame(half_time, from_intensity, to_intensity, 0.0f);
    }
    if (!life_interpolator.active)
        return;
    life_interpolator.Update(dt);
    if (std::shared_ptr<Entity> light = FindLifeLight())
        if (std::shared_ptr<RenderableCmp> renderable = light->getComponent<RenderableCmp>())
            renderable->getEmissIntensity() = life_value;
}

void PlayerLifeEmissiveCmp::StopPulse()
{
    life_interpolator.active = false;
    life_interpolator.finished = false;
}
