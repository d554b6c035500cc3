#include "hazards/DirectionalMovementCmp.h"

#include <utility>

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/PuzzleEvents.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(DirectionalMovementCmp, GameLogicCmp);
GAME_CREATOR(DirectionalMovementCmp);

PROPERTIES_BEGIN(DirectionalMovementCmp)
GUARDED_PROPERTY("time", time);
GUARDED_PROPERTY("dir", dir);
GUARDED_PROPERTY("predir", predir);
GUARDED_PROPERTY("pretime", pretime);
GUARDED_PROPERTY("premove", premove);
GUARDED_PROPERTY("inverted", inverted);
PROPERTIES_END

namespace
{
const glm::vec3 NO_CENTRE(0.0f);
} // namespace

void DirectionalMovementCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &DirectionalMovementCmp::OnButtonStateChange);
}

void DirectionalMovementCmp::ClampDuration(float& duration, const char* key) const
{
    if (duration >= 0.0f)
        return;
    std::shared_ptr<Entity> owner = getOwner();
    detail::LogWarning("DirectionalMovementCmp::LogicInit", "\"", key, "\" of \"",
                       owner ? owner->getName().c_str() : "", "\" is negative (", duration, "); 0 is used.");
    duration = 0.0f;
}

void DirectionalMovementCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    ClampDuration(time, "time");
    ClampDuration(pretime, "pretime");
    glm::vec3& position = owner->getTransform().getTranlation();
    const glm::vec3 placed = position;
    home_position = inverted ? placed + dir : placed;
    away_position = inverted ? placed : placed + dir;
    if (premove)
    {
        position = home_position + predir;
        // Waits there: neither running nor finished until the first signal.
        mover.Start();
        mover.active = false;
        mover.finished = false;
    }
    // The mover drives a copy that Update writes back through the entity, so that its world transform
    // (and the collider with it) follows.
    mPosition = position;
    mover.target = &mPosition;
    mover.setKeyFrame(time, away_position, home_position, NO_CENTRE);
    mover.interp_function = InterpFn::SmoothStep;
    // Without a pre-move the entity settles at home at once.
    if (mover.active)
        mover.Update(time + 1.0f);
    position = mPosition;
    going_out = false;
}

void DirectionalMovementCmp::Update(float dt)
{
    if (mover.finished)
    {
        premove = false;
        return;
    }
    mover.Update(dt);
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getTransform().getTranlation() = mPosition;
}

void DirectionalMovementCmp::OnButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    if (premove)
    {
        // The first signal starts the way home; later ones during it change nothing.
        mover.setKeyFrame(pretime, home_position + predir, home_position, NO_CENTRE);
        mover.active = true;
        mover.finished = false;
        return;
    }
    if (mover.finished)
    {
        if (going_out)
            mover.setKeyFrame(time, away_position, home_position, NO_CENTRE);
        else
            mover.setKeyFrame(time, home_position, away_position, NO_CENTRE);
        mover.Start();
    }
    else
    {
        // Turns back from where it is: the smooth step is symmetric, so the mirrored elapsed time
        // continues from the same point.
        const float travelled = mover.elapsed;
        std::swap(mover.key_frame.start, mover.key_frame.end);
        mover.Start();
        mover.setKeyFrame(time, mover.key_frame.start, mover.key_frame.end, NO_CENTRE);
        mover.elapsed = time - travelled;
    }
    going_out = !going_out;
}
