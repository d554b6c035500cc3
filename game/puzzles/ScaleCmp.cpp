/*
 * Sets the scale beam's pose. Tilt turns the beam to exactly plus or minus max_inclination_degrees
 * about z, depending on which side the given platform lies. LevelAxes then counter-rotates each
 * platform-axis child so the hanging platforms stay level.
 */
#include "puzzles/ScaleCmp.h"

#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(ScaleCmp, InteractiveObjectCmp);
GAME_CREATOR(ScaleCmp);

PROPERTIES_BEGIN(ScaleCmp)
GUARDED_PROPERTY("max_inclination_degrees", max_inclination_degrees);
PROPERTIES_END

void ScaleCmp::Load(const Json::Value& value)
{
    if (!JsonMembers::IsDocument(value, "ScaleCmp::Load"))
        return;
    Component::Load(value["Component"]);
    JsonMembers::Read(value, "max_inclination_degrees", max_inclination_degrees, "ScaleCmp::Load");
}

Json::Value ScaleCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["max_inclination_degrees"] = max_inclination_degrees;
    return value;
}

void ScaleCmp::LevelAxes()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const float z = owner->getTransform().getEulerAngles().z;
    owner->ApplyToAllChilds(
        [z](const std::shared_ptr<Entity>& child)
        {
            if (!child->getTags().hasTag("ScalePlatformAxis"))
                return;
            Transform3D& t = child->getTransform();
            // This sets the child's local z angle to -z and cancels the beam's tilt: with the beam
            // at 15 and an axis at 0, the axis turns by -15.
            t.RotateZ(-z - t.getEulerAngles().z);
        });
}

void ScaleCmp::Tilt(const std::shared_ptr<Entity>& platform)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || !platform)
        return;
    const glm::vec3 p = owner->getWorldPosInLocal(platform->getWorldTransform().getTranlation());
    Transform3D& beam = owner->getTransform();
    const float target = p.x > beam.getTranlation().x ? -max_inclination_degrees : max_inclination_degrees;
    // RotateZ takes a delta, so the difference lands the beam on the limit. With max 20, the beam
    // at 20 and the platform at greater x, it turns by -40 to -20.
    beam.RotateZ(target - beam.getEulerAngles().z);
    LevelAxes();
}
