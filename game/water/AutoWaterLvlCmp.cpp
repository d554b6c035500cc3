/*
 * Keeps its entity floating on the level's water. From LogicInit and then on each Update, it sets
 * only the entity's local y to the water's y less scSink times the entity's own scale y. LogicInit
 * also makes the box colliders of its children MOVABLE_STATIC. Without water it warns once and
 * leaves the entity where it is.
 */
#include "water/AutoWaterLvlCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "physics/BoxColliderCmp.h"
#include "water/WaterQueries.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(AutoWaterLvlCmp, InteractiveObjectCmp);
GAME_CREATOR(AutoWaterLvlCmp);

void AutoWaterLvlCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    for (const std::shared_ptr<Entity>& child : owner->getAllChilds())
        if (std::shared_ptr<BoxColliderCmp> box = child->getComponent<BoxColliderCmp>())
            box->setCollType(MOVABLE_STATIC);
    FollowWater();
}

void AutoWaterLvlCmp::Update(float)
{
    FollowWater();
}

void AutoWaterLvlCmp::FollowWater()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<Entity> water = WaterQueries::FindWater(*owner);
    if (!water)
    {
        if (!mbWarned)
            detail::LogWarning("AutoWaterLvlCmp::FollowWater", "The object \"", owner->getName().c_str(),
                               "\" expects an entity \"water\" in the level; it stays where it is.");
        mbWarned = true;
        return;
    }
    Transform3D& transform = owner->getTransform();
    // For example, water at y 5 and a scale y of 2 give 5 − 0.4 × 2 = 4.2.
    transform.getTranlation().y = water->getTransform().getTranlation().y - scSink * transform.getScale().y;
}
