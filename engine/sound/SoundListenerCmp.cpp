/*
 * Loads the listener's isCamera flag. Once a frame, it turns the owning entity's world transform
 * into the back end's listener orientation and position.
 */
#include "sound/SoundListenerCmp.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Console.h"
#include "sound/SoundSystem.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(SoundListenerCmp, "class SoundListenerCmp", SoundCmp);
CREATOR_REGISTER(SoundListenerCmp);

// Registers isCamera as a property under the same key the document uses.
PROPERTIES_BEGIN(SoundListenerCmp)
PROPERTY("isCamera", mbIsCamera);
PROPERTIES_END

const char* const SoundListenerCmp::scComponentTypeName = "SoundListenerCmp";

void SoundListenerCmp::Load(const Json::Value& value)
{
    Component::Load(value);
    if (!value.isObject())
        return;
    const Json::Value& camera = value["isCamera"];
    if (camera.isBool())
        mbIsCamera = camera.asBool();
    else if (!camera.isNull())
        detail::LogWarning("SoundListenerCmp::Load", "\"isCamera\" is not a bool; skipped");
}

void SoundListenerCmp::Update()
{
    const std::shared_ptr<Entity> owner = getOwner();
    // Without an owner or a sound system, the listener keeps its previous values.
    if (!owner || !ISingleton<SoundSystem>::hasInstance())
        return;
    const Transform3D& world = owner->getWorldTransform();
    const glm::mat3 rotation = glm::mat3_cast(world.getOrientation());
    // The orientation rotates local +z and +y; with no rotation, forward is (0, 0, 1) and up is
    // (0, 1, 0). Normalising keeps both at unit length.
    const glm::vec3 forward = glm::normalize(rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 up = glm::normalize(rotation * glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3& position = world.getTranlation();
    SoundSystem& sound = ISingleton<SoundSystem>::getInstance();
    sound.setListenerForward(forward.x, forward.y, forward.z);
    sound.setListenerUp(up.x, up.y, up.z);
    sound.setListenerPos(position.x, position.y, position.z);
}
