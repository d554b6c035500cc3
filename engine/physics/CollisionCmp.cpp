/*
 * Implements the collider base: property registration, copying, registration with the collision
 * system and loading from its document. Register rebuilds the volume first so the system receives
 * a current one. Replace, and setCollType directly, take a registered collider out and put it back
 * so that the broad phase re-files it. mbRegistered decides whether these calls reach the system
 * at all. Group names from setCollGroup and from Load go through one check that logs an unknown
 * name and leaves the group unchanged.
 */
#include "physics/CollisionCmp.h"

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/TypeSerializer.h"
#include "physics/CollisionGroups.h"
#include "physics/CollisionSystem.h"

RTTI_DEFINE_TYPE(CollisionCmp, "class CollisionCmp", Component);

PROPERTIES_BEGIN(CollisionCmp)
PROPERTY("ghost", mbGhost);
PROPERTY("coll_type", mCollType);
PROPERTY("coll_group", mCollGroup);
PROPERTIES_END

namespace
{

// The index of a group name when it names one of the 23 groups; -1 (logged) otherwise.
int CheckedGroup(const std::string& name, const char* place)
{
    // An unknown name yields -1, which both callers read as "leave the group".
    const int index = Collisions::getCollGroupAsInt(name);
    if (Collisions::isCollGroupValid(index))
        return index;
    detail::LogWarning(place, "Unknown collision group '", name, "'; the group is not changed.");
    return -1;
}

} // namespace

// Type, ghost flag and group are copied; the registration flag and broad-phase data take their
// defaults, so a copy starts unregistered.
CollisionCmp::CollisionCmp(const CollisionCmp& other)
    : Component(other), mCollType(other.mCollType), mbGhost(other.mbGhost), mCollGroup(other.mCollGroup)
{
}

CollisionCmp& CollisionCmp::operator=(const CollisionCmp& other)
{
    // Assignment keeps the target's own registration flag and broad-phase data.
    Component::operator=(other);
    mCollType = other.mCollType;
    mbGhost = other.mbGhost;
    mCollGroup = other.mCollGroup;
    return *this;
}

CollisionCmp::~CollisionCmp() = default;

void CollisionCmp::Register()
{
    InternalUpdateBoundingVolume();
    // Without a collision system the volume is still rebuilt, but the collider stays unregistered.
    if (!CollisionSystem::hasInstance())
        return;
    CollisionSystem::getInstance().Register(std::static_pointer_cast<CollisionCmp>(SharedFromThis()));
    mbRegistered = true;
}

void CollisionCmp::Unregister()
{
    // The flag is cleared on both paths, so later calls do not reach the system for this collider.
    if (!mbRegistered || !CollisionSystem::hasInstance())
    {
        mbRegistered = false;
        return;
    }
    mbRegistered = false;
    CollisionSystem::getInstance().Unregister(std::static_pointer_cast<CollisionCmp>(SharedFromThis()));
}

void CollisionCmp::LogicDestroy()
{
    if (CollisionSystem::hasInstance())
        CollisionSystem::getInstance().ObjectAboutToDestroy(
            std::static_pointer_cast<CollisionCmp>(SharedFromThis()));
}

void CollisionCmp::Replace()
{
    // A registered collider leaves the broad phase before its volume changes; Register then
    // rebuilds the volume once more.
    if (mbRegistered)
    {
        Unregister();
        InternalUpdateBoundingVolume();
        Register();
    }
    else
        InternalUpdateBoundingVolume();
}

void CollisionCmp::UpdateStaticCollider()
{
    if (mCollType == STATIC)
        Replace();
}

void CollisionCmp::RecomputeBoundingVolume()
{
    Replace();
}

void CollisionCmp::setCollType(CollType type)
{
    if (type == mCollType)
        return;
    if (!mbRegistered)
    {
        mCollType = type;
        return;
    }
    // The broad phase files a collider by its type: take it out under the old one.
    Unregister();
    mCollType = type;
    Register();
}

void CollisionCmp::setCollGroup(const std::string& name)
{
    const int index = CheckedGroup(name, "CollisionCmp::setCollGroup");
    if (index >= 0)
        mCollGroup = index;
}

std::string CollisionCmp::getCollGroup() const
{
    return Collisions::getCollGroupAsCStr(mCollGroup);
}

void CollisionCmp::Load(const Json::Value& value)
{
    // A non-object value leaves the whole component unchanged, base state included.
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);

    std::string text;
    TypeSerializer::Load(value["coll_type"], text);
    // Only the two non-static names change the type, and they set it directly without
    // re-registering. STATIC or an empty string keeps the current type; any other string is
    // logged.
    if (text == "DYNAMIC")
        mCollType = DYNAMIC;
    else if (text == "MOVABLE_STATIC")
        mCollType = MOVABLE_STATIC;
    else if (!text.empty() && text != "STATIC")
        detail::LogRefusedValue("CollisionCmp::Load", "coll_type",
                                "\"" + text + "\" is not a collision type (STATIC, DYNAMIC, MOVABLE_STATIC)");

    text.clear();
    TypeSerializer::Load(value["coll_group"], text);
    // An empty name leaves the group without a warning.
    if (!text.empty())
    {
        const int index = CheckedGroup(text, "CollisionCmp::Load");
        if (index >= 0)
            mCollGroup = index;
    }

    TypeSerializer::Load(value["ghost"], mbGhost);
}
