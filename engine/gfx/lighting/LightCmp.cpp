/*
 * Holds what all light components share: their properties, the common document keys, their
 * membership in a layer's lighting system and the culling helpers. A copy takes every field except
 * the registration, so a clone starts unregistered. Register finds the layer by name and keeps
 * only a weak reference to it, so the light counts as registered only while that layer lives.
 * Unregister drops that reference before the subclass leaves the system, and setLayer wraps both
 * calls around a name change. The range cube and isHiddenFromCamera serve the subclasses'
 * CheckOutsideFrustum.
 */
#include "gfx/lighting/LightCmp.h"

#include <glm/gtc/quaternion.hpp>

#include "core/TypeSerializer.h"
#include "gfx/Frustum.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/OcclusionQuery.h"
#include "physics/AABB.h"
#include "physics/CollisionChecker.h"
#include "physics/Sphere.h"
#include "world/Entity.h"

RTTI_DEFINE_TYPE(LightCmp, "class LightCmp", Component);

PROPERTIES_BEGIN(LightCmp)
PROPERTY("is_static", is_static);
PROPERTY("ambient_color", ambient_color);
PROPERTY("ambient_intensity", ambient_intensity);
PROPERTY("diffuse_color", diffuse_color);
PROPERTY("diffuse_intensity", diffuse_intensity);
PROPERTY("specular_color", specular_color);
PROPERTY("specular_intensity", specular_intensity);
PROPERTY("attenuation", attenuation);
PROPERTY("shadows", shadows);
PROPERTIES_END

LightCmp::LightCmp(const LightCmp& other)
    : Component(other), is_static(other.is_static), ambient_color(other.ambient_color),
      ambient_intensity(other.ambient_intensity), diffuse_color(other.diffuse_color),
      diffuse_intensity(other.diffuse_intensity), specular_color(other.specular_color),
      specular_intensity(other.specular_intensity), attenuation(other.attenuation), shadows(other.shadows),
      layer_name(other.layer_name)
{
}

LightCmp::~LightCmp() = default;

void LightCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["static"], is_static);
    // Shadows are read only from an object. Any other value keeps the current settings.
    if (value["shadows"].isObject())
        shadows.Load(value["shadows"]);
}

void LightCmp::LoadCommon(const Json::Value& value)
{
    TypeSerializer::Load(value["layer_name"], layer_name);
    TypeSerializer::Load(value["ambient_color"], ambient_color);
    TypeSerializer::Load(value["diffuse_color"], diffuse_color);
    TypeSerializer::Load(value["specular_color"], specular_color);
}

std::shared_ptr<Gfx::Layer> LightCmp::getLayer() const
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    return ISingleton<Gfx::Graphics>::getInstance().getLayer(layer_name);
}

void LightCmp::Register()
{
    // Registering twice does nothing, so a light joins its system only once.
    if (isRegistered())
        return;
    const std::shared_ptr<Gfx::Layer> layer = getLayer();
    // Without the layer, or without graphics, the light stays unregistered, and a later Register
    // can try again.
    if (!layer)
        return;
    mRegisteredLayer = layer;
    AddTo(layer->getLightingSystem());
}

void LightCmp::Unregister()
{
    const std::shared_ptr<Gfx::Layer> layer = mRegisteredLayer.lock();
    // The weak reference is cleared before the removal, so isRegistered already reads false. The
    // light ends up unregistered even when the layer is gone.
    mRegisteredLayer.reset();
    if (layer)
        RemoveFrom(layer->getLightingSystem());
}

void LightCmp::setLayer(const std::string& layerName)
{
    if (layerName == layer_name)
        return;
    // Only a registered light is moved. An unregistered one just takes the new name for its next
    // Register.
    const bool registered = isRegistered();
    Unregister();
    layer_name = layerName;
    if (registered)
        Register();
}

glm::vec3 LightCmp::getPosition() const
{
    const std::shared_ptr<Entity> owner = getOwner();
    return owner ? owner->getWorldTransform().getTranlation() : glm::vec3(0.0f);
}

std::vector<glm::vec3> LightCmp::getRangeCube() const
{
    std::array<glm::vec3, 8> corners;
    getRangeCube(corners);
    return std::vector<glm::vec3>(corners.begin(), corners.end());
}

void LightCmp::getRangeCube(std::array<glm::vec3, 8>& corners) const
{
    if (!getOwner())
    {
        // All eight corners are zero, not a cube of size max_distance around the origin.
        corners.fill(glm::vec3(0.0f));
        return;
    }
    const glm::vec3 c = getPosition();
    const float d = attenuation.max_distance;
    // Example: at (1, 2, 3) with max_distance 2, the first corner is (3, 4, 5) and the last is
    // (-1, 0, 1).
    corners = {{{c.x + d, c.y + d, c.z + d},
                {c.x + d, c.y + d, c.z - d},
                {c.x - d, c.y + d, c.z + d},
                {c.x - d, c.y + d, c.z - d},
                {c.x + d, c.y - d, c.z + d},
                {c.x + d, c.y - d, c.z - d},
                {c.x - d, c.y - d, c.z + d},
                {c.x - d, c.y - d, c.z - d}}};
}

bool LightCmp::isHiddenFromCamera(const Frustum& frustum) const
{
    const glm::vec3 position = getPosition();
    const float d = attenuation.max_distance;
    // A sphere of radius 0 is just the camera's point, so the check asks whether that point lies
    // inside the range box.
    const Collisions::Sphere camera(frustum.getPosition(), 0.0f);
    const Collisions::AABB box(position, glm::vec3(d));
    Collisions::ContactData contact;
    if (Collisions::CollisionChecker<Collisions::Sphere, Collisions::AABB>::Check(camera, box, contact))
        return false; // the camera stands inside the light's range
    // Without graphics no query can run, and the light is treated as visible.
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return false;
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    // The "World" layer's query runs against its G-buffer depth; without that layer the light is kept.
    if (!graphics.CheckLayerExistance("World"))
        return false;
    // The query's proxy is placed at the light, unrotated and scaled by 2 × max_distance on every
    // axis, which is the full width of the range cube.
    Transform3D transform(position, glm::vec3(2.0f * d), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return !graphics.getLayer("World")->getOcclusionQuery().WasVisible(this, transform);
}
