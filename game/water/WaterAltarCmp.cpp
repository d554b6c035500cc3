/*
 * Runs the altar as a touch-and-interact switch for the level's water. Collision events on the
 * owner drive two things. Start and end of contact retarget a glow interpolator, which Update
 * writes into the roulette's emissive intensity each frame. Persisted contact with INTERACT calls
 * Use, which marks the altar busy and hands itself to the water's WaterMovementCmp. The water
 * later clears the flag through setBusy; until then Update spins the roulette and Use refuses new
 * requests.
 */
#include "water/WaterAltarCmp.h"

#include "app/Scene.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "platform/Input.h"
#include "player/PlayerControlCmp.h"
#include "water/WaterMovementCmp.h"
#include "water/WaterQueries.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(WaterAltarCmp, InteractiveObjectCmp);
GAME_CREATOR(WaterAltarCmp);

PROPERTIES_BEGIN(WaterAltarCmp)
GUARDED_PROPERTY("water_level", water_level);
GUARDED_PROPERTY("water_move_velocity", water_move_velocity);
GUARDED_PROPERTY("water_linear_movement", water_linear_movement);
PROPERTIES_END

namespace
{
// Bits of mWarned, one per kind of warning, so each kind is logged at most once per altar.
constexpr unsigned MISSING_WATER = 1u << 0;
constexpr unsigned MISSING_ROULETTE = 1u << 1;
constexpr unsigned MISSING_MOVEMENT = 1u << 2;
constexpr unsigned BAD_VELOCITY = 1u << 3;

// The tag sits on the touching collider entity; OnCollisionPersisted looks for the
// PlayerControlCmp on its parent.
bool IsPlayer(const std::shared_ptr<Entity>& entity)
{
    return entity && entity->getTags().hasTag("Player");
}
} // namespace

WaterAltarCmp::WaterAltarCmp(const WaterAltarCmp& other)
    : GameLogicCmp(other), water_level(other.water_level), water_move_velocity(other.water_move_velocity),
      water_linear_movement(other.water_linear_movement),
      roulette_rotation_speed(other.roulette_rotation_speed), mbBusy(other.mbBusy), mWater(other.mWater),
      mGlow(other.mGlow), mGlowInterp(other.mGlowInterp), mWarned(other.mWarned)
{
    // Re-aims the copied interpolator at this object's own mGlow, so animating the copy never
    // writes into the source altar's field.
    mGlowInterp.target = &mGlow;
}

void WaterAltarCmp::Load(const Json::Value& value)
{
    const char* place = "WaterAltarCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "water_level", water_level, place);
    JsonMembers::Read(value, "water_move_velocity", water_move_velocity, place);
    JsonMembers::Read(value, "roulette_rotation_speed", roulette_rotation_speed, place);
    JsonMembers::Read(value, "water_linear_movement", water_linear_movement, place);
}

Json::Value WaterAltarCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["water_level"] = water_level;
    value["water_move_velocity"] = water_move_velocity;
    value["water_linear_movement"] = water_linear_movement;
    return value;
}

void WaterAltarCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &WaterAltarCmp::OnCollisionPersisted);
        handler.register_handler(this, &WaterAltarCmp::OnCollisionEnded);
        handler.register_handler(this, &WaterAltarCmp::OnCollisionStarted);
    }
}

// Const so the lookup helpers can warn, which is why mWarned is mutable. A bit already set
// silences later calls with it: Update asks for the roulette every frame but logs its absence only
// the first time.
void WaterAltarCmp::WarnOnce(unsigned bit, const char* what) const
{
    if (mWarned & bit)
        return;
    mWarned |= bit;
    std::shared_ptr<Entity> owner = getOwner();
    detail::LogWarning("WaterAltarCmp", "The water altar \"", owner ? owner->getName().c_str() : "", "\" ",
                       what);
}

std::shared_ptr<Entity> WaterAltarCmp::Roulette() const
{
    std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getChild("water_altar_roulette") : nullptr;
}

// Called in LogicInit and on every Update, hence the once-only warning; it returns null when the
// child or its RenderableCmp is missing, and callers then skip the glow and the spin.
std::shared_ptr<RenderableCmp> WaterAltarCmp::RouletteRenderable() const
{
    std::shared_ptr<Entity> roulette = Roulette();
    std::shared_ptr<RenderableCmp> renderable = roulette ? roulette->getComponent<RenderableCmp>() : nullptr;
    if (!renderable)
        WarnOnce(MISSING_ROULETTE,
                 "has no child \"water_altar_roulette\" with a RenderableCmp; it neither glows "
                 "nor spins.");
    return renderable;
}

void WaterAltarCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Found once here; Use locks this weak reference later, so a water that is gone by then makes
    // Use do nothing.
    mWater = WaterQueries::FindWater(*owner);
    if (mWater.expired())
        detail::LogWarning("WaterAltarCmp::LogicInit", "WARNING: Water Altar expects water in the level");
    // The glow starts idle and is written at once, so the roulette shows 1 before the first
    // Update; the interpolator stays inactive until a contact starts it.
    mGlow = scIdleGlow;
    if (std::shared_ptr<RenderableCmp> renderable = RouletteRenderable())
        renderable->getEmissIntensity() = mGlow;
    mGlowInterp.target = &mGlow;
    mGlowInterp.interp_function = InterpFn::SmoothStep;
    mGlowInterp.active = false;
    mGlowInterp.finished = false;
    mbBusy = false;
}

void WaterAltarCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    if (!IsPlayer(event.getOtherEntity()))
        return;
    // Always rises from the idle value, not the current one, to scTouchedGlow over scGlowTime.
    mGlowInterp.setKeyFrame(scGlowTime, scIdleGlow, scTouchedGlow, 0.0f);
    mGlowInterp.Start();
}

void WaterAltarCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    if (!IsPlayer(event.getOtherEntity()))
        return;
    // Falls from wherever the glow is now. Its length is scGlowTime minus the time the running
    // interpolation has elapsed: leaving 0.4 s into the 1 s rise gives a 0.6 s fall.
    mGlowInterp.setKeyFrame(scGlowTime - mGlowInterp.elapsed, mGlow, scIdleGlow, 0.0f);
    mGlowInterp.Start();
}

void WaterAltarCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!IsPlayer(other))
        return;
    std::shared_ptr<Entity> root = other->getParent();
    std::shared_ptr<PlayerControlCmp> controller = root ? root->getComponent<PlayerControlCmp>() : nullptr;
    // All three are needed: a parent with a PlayerControlCmp, its control active, and INTERACT
    // this frame. Persisted contact arrives every frame, so INTERACT seen on several frames calls
    // Use each time, and the busy check in Use keeps that to one request.
    if (!controller || !controller->isControlActive() || !Input::CheckAction("INTERACT"))
        return;
    Use();
}

void WaterAltarCmp::Use()
{
    if (mbBusy)
        return;
    std::shared_ptr<Entity> water = mWater.lock();
    if (!water)
        return;
    std::shared_ptr<WaterMovementCmp> movement = water->getComponent<WaterMovementCmp>();
    if (!movement)
    {
        WarnOnce(MISSING_MOVEMENT, "finds a \"water\" without a WaterMovementCmp; it does nothing.");
        return;
    }
    // The negated test also warns on NaN. The request still goes ahead, and the water then makes
    // the move immediate.
    if (!(water_move_velocity > 0.0f))
        WarnOnce(BAD_VELOCITY, "has a water_move_velocity of 0 or below; the water moves at once.");
    // Set before the request, because StartLevelChange keeps this altar as requester and clears
    // the flag only when the move finishes or another altar replaces it.
    mbBusy = true;
    movement->StartLevelChange(water_level, water_move_velocity, water_linear_movement,
                               std::static_pointer_cast<WaterAltarCmp>(SharedFromThis()));
}

void WaterAltarCmp::Update(float dt)
{
    std::shared_ptr<RenderableCmp> renderable = RouletteRenderable();
    // The angle step is roulette_rotation_speed times dt, so 5 at a 0.02 s frame turns by 0.1 in
    // RotateZ's unit.
    if (mbBusy && renderable)
        Roulette()->getTransform().RotateZ(roulette_rotation_speed * dt);
    mGlowInterp.Update(dt);
    if (renderable)
        renderable->getEmissIntensity() = mGlow;
    // Clearing both flags once the glow has finished leaves the interpolator idle, ready for the
    // next Start from a collision event.
    if (mGlowInterp.finished)
    {
        mGlowInterp.active = false;
        mGlowInterp.finished = false;
    }
}
