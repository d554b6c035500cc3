/*
 * Animates the maximum distance of the owner's PointLightCmp back and forth. LogicInit takes the
 * light's current distance as the lower end. Update restarts the breath in reverse after each leg
 * and writes the reach into the light every frame.
 */
#include "player/PlayerLightCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "gfx/lighting/PointLightCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PlayerLightCmp, GameLogicCmp);
GAME_CREATOR(PlayerLightCmp);

PlayerLightCmp::PlayerLightCmp(const PlayerLightCmp& other)
    : GameLogicCmp(other), reach(other.reach), from(other.from), to(other.to), breath(other.breath),
      half_breath_time(other.half_breath_time), amplitude(other.amplitude)
{
    // Points the breath at this copy's reach rather than at the source's reach.
    breath.target = &reach;
}

void PlayerLightCmp::LogicInit()
{
    std::shared_ptr<PointLightCmp> light = getComponent<PointLightCmp>();
    if (!light)
    {
        std::shared_ptr<Entity> owner = getOwner();
        detail::LogWarning("PlayerLightCmp::LogicInit", "\"", owner ? owner->getName() : Memory::String(),
                           "\" has no PointLightCmp; the light does not breathe.");
        // In this case the breath is never keyed.
        return;
    }
    const float distance = light->getAttenuation().getMaxDistance();
    from = distance;
    // Example: a distance of 10 with amplitude 0.05 breathes between 10 and 10.05.
    to = distance + amplitude;
    reach = distance;
    breath.target = &reach;
    breath.setKeyFrame(half_breath_time, from, to, 0.0f);
    breath.interp_function = InterpFn::SmoothStep;
}

void PlayerLightCmp::Update(float dt)
{
    std::shared_ptr<PointLightCmp> light = getComponent<PointLightCmp>();
    // Without a light nothing advances, which matches LogicInit's early return.
    if (!light)
        return;
    if (breath.finished)
    {
        breath.Start();
        std::swap(from, to);
        reach = from;
        breath.setKeyFrame(half_breath_time, from, to, 0.0f);
    }
    breath.Update(dt);
    light->getAttenuation().setMaxDistance(reach);
}
