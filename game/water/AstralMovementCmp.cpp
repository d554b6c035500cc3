/*
 * Moves a body on a circle of the given radius to follow the water level. LogicInit builds a
 * sorted table of the levels in the scene: the water's starting height plus each altar's
 * water_level. It maps them linearly onto angles between min_angle and max_angle. A global
 * water-move event then eases current_angle to the target level's angle with a smooth step. Update
 * places the body from current_angle every frame.
 */
#include "water/AstralMovementCmp.h"

#include <algorithm>
#include <cmath>

#include "app/Scene.h"
#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "water/WaterAltarCmp.h"
#include "water/WaterEvents.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(AstralMovementCmp, InteractiveObjectCmp);
GAME_CREATOR(AstralMovementCmp);

PROPERTIES_BEGIN(AstralMovementCmp)
GUARDED_PROPERTY("radius", radius);
GUARDED_PROPERTY("min_angle", min_angle);
GUARDED_PROPERTY("max_angle", max_angle);
GUARDED_PROPERTY("horizontal_angle", horizontal_angle);
GUARDED_PROPERTY("current_angle", current_angle);
PROPERTIES_END

namespace
{
constexpr float DEG_TO_RAD = 0.017453292f;
} // namespace

AstralMovementCmp::AstralMovementCmp(const AstralMovementCmp& other)
    : GameLogicCmp(other), radius(other.radius), current_angle(other.current_angle),
      horizontal_angle(other.horizontal_angle), min_angle(other.min_angle), max_angle(other.max_angle),
      mLevels(other.mLevels), mAngles(other.mAngles), mAngleInterp(other.mAngleInterp)
{
    // The copied interpolator still points at the source's current_angle, so it is repointed to
    // make the copy animate its own field.
    mAngleInterp.target = &current_angle;
}

void AstralMovementCmp::Load(const Json::Value& value)
{
    const char* place = "AstralMovementCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "radius", radius, place);
    JsonMembers::Read(value, "min_angle", min_angle, place);
    JsonMembers::Read(value, "max_angle", max_angle, place);
    // The document key is "horiz_angle", not the property name; current_angle is neither read nor
    // written here.
    JsonMembers::Read(value, "horiz_angle", horizontal_angle, place);
}

Json::Value AstralMovementCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["radius"] = radius;
    value["min_angle"] = min_angle;
    value["max_angle"] = max_angle;
    value["horiz_angle"] = horizontal_angle;
    return value;
}

void AstralMovementCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &AstralMovementCmp::OnWaterMoveStarted);
}

void AstralMovementCmp::LogicInit()
{
    mAngleInterp.active = false;
    mAngleInterp.finished = false;
    mAngleInterp.target = &current_angle;
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> ownSpace = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = ownSpace ? ownSpace->getScene() : nullptr;
    // Without a scene, the level and angle tables keep their previous contents and no placement
    // happens here.
    if (!scene)
        return;
    mLevels.clear();
    mAngles.clear();
    bool waterFound = false;
    float initialLevel = 0.0f;
    for (const auto& space : scene->getSpaces())
    {
        // Only the first space holding an object named "water" sets the starting level, while
        // altars are gathered from every space.
        if (!waterFound)
            if (std::shared_ptr<Entity> water = space->getObject("water"))
            {
                waterFound = true;
                initialLevel = water->getWorldTransform().getTranlation().y;
            }
        for (const std::shared_ptr<Entity>& altar : space->getAllObjects("water_altar"))
        {
            std::shared_ptr<WaterAltarCmp> cmp = altar->getComponent<WaterAltarCmp>();
            if (!cmp)
            {
                detail::LogWarning("AstralMovementCmp::LogicInit", "The entity \"", altar->getName().c_str(),
                                   "\" (id ", altar->getPrevID(), ") has no WaterAltarCmp; it is skipped.");
                continue;
            }
            // Altar levels are deduplicated by exact float equality. The water's starting level is
            // appended afterwards without a check, so it may appear twice.
            if (std::find(mLevels.begin(), mLevels.end(), cmp->water_level) == mLevels.end())
                mLevels.push_back(cmp->water_level);
        }
    }
    if (!waterFound)
    {
        detail::LogWarning("AstralMovementCmp::LogicInit", "The moving moon expects water in the level.");
        return;
    }
    mLevels.push_back(initialLevel);
    std::sort(mLevels.begin(), mLevels.end());
    const float lowest = mLevels.front();
    const float highest = mLevels.back();
    // Fewer than two distinct levels give no scale: the table stays empty and the body keeps its angle.
    if (highest > lowest)
        for (float level : mLevels)
            mAngles.push_back((level - lowest) * (1.0f / (highest - lowest)) * (max_angle - min_angle) +
                              min_angle);
    if (const float* angle = AngleOf(initialLevel))
        current_angle = *angle;
    Place();
}

const float* AstralMovementCmp::AngleOf(float level) const
{
    // With no water, no levels, or a single distinct level, there is no matching angle, so every
    // caller leaves current_angle alone.
    if (mAngles.size() != mLevels.size())
        return nullptr;
    for (std::size_t i = mLevels.size(); i-- > 0;)
        if (mLevels[i] == level)
            return &mAngles[i];
    return nullptr;
}

void AstralMovementCmp::OnWaterMoveStarted(const WaterMoveStartedEvent& event)
{
    if (event.start_level == event.target_level)
        return;
    const float* target = AngleOf(event.target_level);
    if (!target)
        return;
    // A known start level snaps the angle first, so the ease begins from that level's angle;
    // otherwise it starts from the body's current angle.
    if (const float* start = AngleOf(event.start_level))
        current_angle = *start;
    mAngleInterp.interp_function = InterpFn::SmoothStep;
    mAngleInterp.target = &current_angle;
    mAngleInterp.setKeyFrame(event.move_time, current_angle, *target, 0.0f);
    mAngleInterp.Start();
}

void AstralMovementCmp::Update(float dt)
{
    if (mAngleInterp.active)
        mAngleInterp.Update(dt);
    // Placing every frame, not only while easing, keeps the position in step with current_angle
    // however it was set.
    Place();
}

void AstralMovementCmp::Place()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // current_angle is the elevation above the horizontal: 90 puts the body at (0, radius, 0), and
    // 0 puts it on the horizontal circle toward horizontal_angle.
    const float elevation = (90.0f - current_angle) * DEG_TO_RAD;
    const float azimuth = horizontal_angle * DEG_TO_RAD;
    glm::vec3& position = owner->getTransform().getTranlation();
    // horizontal_angle turns in the x-z plane from +x toward +z, and the owner's translation is
    // written in place.
    position.x = radius * std::sin(elevation) * std::cos(azimuth);
    position.y = radius * std::cos(elevation);
    position.z = radius * std::sin(elevation) * std::sin(azimuth);
}
