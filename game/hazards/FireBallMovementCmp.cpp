#include "hazards/FireBallMovementCmp.h"

#include "core/Random.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(FireBallMovementCmp, GameLogicCmp);
GAME_CREATOR(FireBallMovementCmp);

namespace
{
// A 15-bit draw scaled onto [0, 180] degrees.
constexpr float DEGREES_PER_DRAW = 0.0054933317f;

float RandomStartAngle()
{
    return static_cast<float>(Random::Rand15()) * DEGREES_PER_DRAW - 90.0f;
}
} // namespace

void FireBallMovementCmp::Load(const Json::Value& value)
{
    const char* place = "FireBallMovementCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "rot", rot, place);
}

void FireBallMovementCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // Two separate draws, X first: the order of the calls is part of the seeded sequence.
    const float aboutX = RandomStartAngle();
    const float aboutY = RandomStartAngle();
    owner->getTransform().RotateX(aboutX);
    owner->getTransform().RotateY(aboutY);
}

void FireBallMovementCmp::Update(float)
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        owner->getTransform().RotateX(rot);
        owner->getTransform().RotateY(rot);
    }
}
