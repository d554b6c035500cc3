/*
 * Pushes the owner's rigid body toward `target` with `max_move_force` every frame, along the
 * horizontal direction only. With "orient" set it also turns the owner to face the target at the
 * owner's own height, so it never tilts. A missing body or owner skips the frame.
 */
#include "enemies/SeekBehaviorCmp.h"

#include "enemies/EnemyGeometry.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "physics/RigidBodyCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(SeekBehaviorCmp, SteeringBehaviourCmp);
GAME_CREATOR(SeekBehaviorCmp);

void SeekBehaviorCmp::Load(const Json::Value& value)
{
    const char* place = "SeekBehaviorCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "max_move_force", max_move_force, place);
    JsonMembers::Read(value, "orient", orient, place);
}

void SeekBehaviorCmp::Update(float)
{
    std::shared_ptr<RigidBodyCmp> body = BodyOrWarn("SeekBehaviorCmp::Update");
    std::shared_ptr<Entity> owner = getOwner();
    if (!body || !owner)
        return;
    const glm::vec3 p = owner->getWorldTransform().getTranlation();
    body->ApplyForce(max_move_force * EnemyGeometry::HorizontalUnit(p, target));
    if (orient)
        owner->getTransform().LookAtCorrectedX(glm::vec3(target.x, p.y, target.z), 1.0f);
}
