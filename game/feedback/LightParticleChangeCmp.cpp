/*
 * Varies the emit rate of the owner's particle system at random, once every UPDATES_PER_CHANGE
 * updates. CheckRange keeps emit_min no greater than emit_max; it runs at LogicInit and again
 * before every change, so property edits are caught. RateFor maps a 15-bit random draw evenly onto
 * that inclusive range. Update then hands the result to the system's emitter.
 */
#include "feedback/LightParticleChangeCmp.h"

#include <cstdint>
#include <utility>

#include "core/Random.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/ParticleSystemCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(LightParticleChangeCmp, GameLogicCmp);
GAME_CREATOR(LightParticleChangeCmp);

PROPERTIES_BEGIN(LightParticleChangeCmp)
GUARDED_PROPERTY("emit_min", emit_min);
GUARDED_PROPERTY("emit_max", emit_max);
PROPERTIES_END

void LightParticleChangeCmp::Load(const Json::Value& value)
{
    const char* place = "LightParticleChangeCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    if (value["GameLogicCmp"].isObject())
        Component::Load(value["GameLogicCmp"]);
    JsonMembers::Read(value, "emit_min", emit_min, place);
    JsonMembers::Read(value, "emit_max", emit_max, place);
}

void LightParticleChangeCmp::CheckRange()
{
    // Equal bounds are allowed and give a constant rate.
    if (emit_max >= emit_min)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    mWarnings.Warn("range", "LightParticleChangeCmp::CheckRange", "\"emit_max\" ", emit_max, " of \"",
                   owner ? owner->getName().c_str() : "", "\" is below \"emit_min\" ", emit_min,
                   "; the two are swapped.");
    // Swapping once makes later checks pass, so the warning and the swap do not repeat unless the
    // range is inverted again.
    std::swap(emit_min, emit_max);
}

int LightParticleChangeCmp::RateFor(int draw) const
{
    // In 64 bits, so that no range of int overflows; the divisor is at least 1.
    const std::int64_t span = static_cast<std::int64_t>(emit_max) - emit_min + 1;
    // For example, emit_min 10 and emit_max 20 give a span of 11 and a divisor of 32767 / 11 + 1 =
    // 2979. A draw of 0 then gives 10, and a draw of 32767 gives 10 + 10 = 20.
    const std::int64_t divisor = Random::RAND15_MAX / span + 1;
    return static_cast<int>(emit_min + draw / divisor);
}

void LightParticleChangeCmp::LogicInit()
{
    CheckRange();
}

void LightParticleChangeCmp::Update(float)
{
    // The counter climbs to 50 and resets, so the rate changes on the 50th, 100th and later
    // updates, and the first 49 updates leave it alone.
    if (++update_counter != UPDATES_PER_CHANGE)
        return;
    update_counter = 0;
    // Checked again here because the properties can invert the range after LogicInit.
    CheckRange();
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<ParticleSystemCmp> system = owner ? owner->getComponent<ParticleSystemCmp>() : nullptr;
    if (!system)
    {
        if (owner)
            mWarnings.Warn("system", "LightParticleChangeCmp::Update", "\"", owner->getName().c_str(),
                           "\" has no ParticleSystemCmp to vary.");
        return;
    }
    system->getEmitter()->setEmitRate(RateFor(Random::Rand15()));
}
