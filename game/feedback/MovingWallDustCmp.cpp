/*
 * Keeps a particle effect at a wall's lower edge that emits only while the wall moves. LogicInit
 * instantiates the effect archetype at SparkPosition, switches its emission off and warns when
 * WallIsMoving finds no movement component. Update asks WallIsMoving each frame, sets emission to
 * match and, while the wall moves, places the effect at the recomputed position. The effect is
 * held only through a weak pointer, so its lifetime belongs to the space.
 */
#include "feedback/MovingWallDustCmp.h"

#include <utility>

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "gfx/ParticleSystemCmp.h"
#include "hazards/DirectionalMovementCmp.h"
#include "hazards/MovingPlatformCmp.h"
#include "world/Archetype.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(MovingWallDustCmp, GameLogicCmp);
GAME_CREATOR(MovingWallDustCmp);

PROPERTIES_BEGIN(MovingWallDustCmp)
GUARDED_PROPERTY("particles_to_left", particles_to_left);
PROPERTIES_END

namespace MovingWallDust
{
// MovingPlatformCmp is checked first, so it decides when a wall carries both components.
std::optional<bool> WallIsMoving(const Entity& wall)
{
    // A platform is active exactly while it travels and switches itself off on arrival.
    if (std::shared_ptr<MovingPlatformCmp> platform = wall.getComponent<MovingPlatformCmp>())
        return platform->isActive();
    // A wall driven by a signal moves while its movement runs.
    if (std::shared_ptr<DirectionalMovementCmp> mover = wall.getComponent<DirectionalMovementCmp>())
        return mover->isMoving();
    return std::nullopt;
}

glm::vec3 SparkPosition(const Transform3D& wall, bool left)
{
    const glm::vec3& position = wall.getTranlation();
    const glm::vec3& scale = wall.getScale();
    // Example: a wall at (10, 5, 0) with scale (4, 2, 1), left side: dx 1.8, dy 0.9, giving (8.2,
    // 4.1, 0).
    const float dx = static_cast<float>(0.45 * static_cast<double>(scale.x));
    const float dy = static_cast<float>(0.45 * static_cast<double>(scale.y));
    return glm::vec3(left ? position.x - dx : position.x + dx, position.y - dy, position.z);
}
} // namespace MovingWallDust

void MovingWallDustCmp::Load(const Json::Value& value)
{
    const char* place = "MovingWallDustCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    // Only an object under "GameLogicCmp" reaches the base loader; any other value leaves the base
    // part as it was.
    if (value["GameLogicCmp"].isObject())
        Component::Load(value["GameLogicCmp"]);
    JsonMembers::ReadName(value, "spark_particles", spark_particles, place);
    JsonMembers::Read(value, "particles_to_left", particles_to_left, place);
}

void MovingWallDustCmp::SetEmit(Entity& spark, bool emit)
{
    if (std::shared_ptr<ParticleSystemCmp> system = spark.getComponent<ParticleSystemCmp>())
        system->getEmitter()->setEmit(emit);
    else
        mWarnings.Warn("system", "MovingWallDustCmp::SetEmit", "the effect \"", spark.getName().c_str(),
                       "\" has no ParticleSystemCmp; it cannot emit.");
}

void MovingWallDustCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    // Without an owner or a space nothing is instantiated, and Update then finds no effect and
    // does nothing.
    if (!space)
        return;
    const Entity& wall = *owner;
    spark_position = MovingWallDust::SparkPosition(wall.getTransform(), particles_to_left);
    // An archetype that does not exist is warned about by the space and leaves no effect.
    std::shared_ptr<Entity> spark = space->InstantiateArchetype(spark_particles, spark_position);
    // Weak: a destroyed effect reads as gone in Update instead of being kept alive here.
    spark_entity = spark;
    if (spark)
        SetEmit(*spark, false);
    // An empty optional warns; a wall that merely stands still holds false and does not.
    if (!MovingWallDust::WallIsMoving(wall))
        mWarnings.Warn("movement", "MovingWallDustCmp::LogicInit", "the wall \"", wall.getName().c_str(),
                       "\" has no movement component; its effect never emits.");
}

void MovingWallDustCmp::Update(float)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> spark = spark_entity.lock();
    if (!owner || !spark)
        return;
    const Entity& wall = *owner;
    // value_or(false) keeps the effect of a wall without a movement component silent.
    const bool moving = MovingWallDust::WallIsMoving(wall).value_or(false);
    SetEmit(*spark, moving);
    // A stopped wall leaves the effect where it last was.
    if (!moving)
        return;
    spark_position = MovingWallDust::SparkPosition(wall.getTransform(), particles_to_left);
    // Writes the translation through the returned reference, moving the effect itself.
    spark->getTransform().getTranlation() = spark_position;
}
