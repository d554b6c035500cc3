#pragma once

#include <memory>
#include <optional>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Archetype;
class Entity;
class Transform3D;

namespace MovingWallDust
{
// Whether the wall moves this frame, from the movement component on it; empty when it carries none.
std::optional<bool> WallIsMoving(const Entity& wall);
// Where the effect sits: at the lower edge of the wall's -x side (left) or +x side, from the wall's own
// transform (0.45 of its scale off the centre, the offset rounded to float before it is applied).
glm::vec3 SparkPosition(const Transform3D& wall, bool left);
} // namespace MovingWallDust

// MovingWallDustCmp: sparks or dust at the foot of a moving wall. LogicInit instantiates `spark_particles`
// at the lower edge of one side of the wall (SparkPosition) with its emission off; every frame the effect
// emits exactly while the wall moves (MovingWallDust::WallIsMoving) and follows the wall while it does.
// The effect is held weakly and never destroyed by this component; one that is gone is no longer touched.
// A wall without a movement component, or an effect without a ParticleSystemCmp, is warned about once.
//
// Document: "GameLogicCmp" (the base part, "active"), "spark_particles" (an archetype name),
// "particles_to_left" (bool; also a property). Gameplay bucket; main thread only.
class MovingWallDustCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    MovingWallDustCmp() : GameLogicCmp(Gameplay) {}
    MovingWallDustCmp(const MovingWallDustCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MovingWallDustCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    std::shared_ptr<Entity> getSparkEntity() const { return spark_entity.lock(); }
    const glm::vec3& getSparkPosition() const { return spark_position; }

    bool particles_to_left = false;
    ResourceWrapper<Archetype> spark_particles;

private:
    // Switches the effect's emission; warns once when the effect has no particle system.
    void SetEmit(Entity& spark, bool emit);

    std::weak_ptr<Entity> spark_entity;
    glm::vec3 spark_position{0.0f};
    OnceWarnings mWarnings;
};
