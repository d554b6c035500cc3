/*
 * Implements mouse picking for one entity. Each frame Update finds the camera of the renderable's
 * layer, casts its ray through the mouse position, tests it in isIntersecting and sends enter,
 * exit and selection events to the owner. mbHovering and mbSelected carry the pointer state
 * between frames, and OnKeyUpEvent clears the selection. mbPickingReported limits the picking
 * warning to once per loss of the camera. The key-up handler is only attached by LogicInit, so a
 * selection can end only after LogicInit has run with an owner present.
 */
#include "app/ReactiveCmp.h"

#include <cmath>

#include <glm/glm.hpp>

#include "core/Console.h"
#include "core/Messaging.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "physics/IBoundingVolume.h"
#include "physics/OBB.h"
#include "app/ReactiveEvents.h"
#include "app/ReactiveSystem.h"
#include "physics/Ray.h"
#include "physics/RayHitData.h"
#include "physics/Sphere.h"
#include "world/Entity.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"

RTTI_DEFINE_TYPE(ReactiveCmp, "class ReactiveCmp", Component);
CREATOR_REGISTER(ReactiveCmp);

const char* const ReactiveCmp::scComponentTypeName = "ReactiveCmp";

namespace
{
// Equals the float machine epsilon and serves as the tolerance of the sphere test.
constexpr float cFloatEpsilon = 1.1920929e-7f;
} // namespace

ReactiveCmp::~ReactiveCmp() = default;

void ReactiveCmp::Register()
{
    // With no ReactiveSystem present the call does nothing, and the component's Update is then
    // never run.
    if (ISingleton<ReactiveSystem>::hasInstance())
        ISingleton<ReactiveSystem>::getInstance().Register(
            std::static_pointer_cast<ReactiveCmp>(SharedFromThis()));
}

void ReactiveCmp::Unregister()
{
    if (ISingleton<ReactiveSystem>::hasInstance())
        ISingleton<ReactiveSystem>::getInstance().Unregister(
            std::static_pointer_cast<ReactiveCmp>(SharedFromThis()));
}

void ReactiveCmp::LogicInit()
{
    // Without an owner no handler is attached, and a selection made later is never cleared by a
    // button release.
    if (const std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &ReactiveCmp::OnKeyUpEvent);
}

void ReactiveCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& button = value["mouse_button"];
    if (!button.isNull())
        mMouseButton = button.asInt();
}

std::shared_ptr<Camera> ReactiveCmp::FindCamera(const Entity& owner, const RenderableCmp& renderable)
{
    // The layer and camera lookups log every miss; a component that cannot be picked says so once, not
    // at every frame, and looks again quietly until its layer and camera are there.
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    Gfx::Graphics& graphics = ISingleton<Gfx::Graphics>::getInstance();
    const bool layerThere = graphics.CheckLayerExistance(renderable.getLayerName());
    // Once a miss has been reported, a missing layer returns at once without calling getLayer
    // again.
    if (!layerThere && mbPickingReported)
        return nullptr;
    const std::shared_ptr<Gfx::Layer> layer = renderable.getLayer();
    std::shared_ptr<Camera> camera;
    // After a report, the camera is first looked up through Graphics by name and only then taken
    // from the layer.
    if (layer && (!mbPickingReported || graphics.getCamera(layer->getCameraName())))
        camera = layer->getCamera();
    // Finding a camera resets the report, so a later loss is logged once more.
    if (camera)
        mbPickingReported = false;
    else if (!mbPickingReported)
    {
        mbPickingReported = true;
        detail::LogWarning("ReactiveCmp::Update", "Entity \"", owner.getName(),
                           "\" cannot be picked: ", layer ? "its layer '" : "there is no layer '",
                           renderable.getLayerName(), layer ? "' has no camera." : "'.");
    }
    return camera;
}

void ReactiveCmp::Update()
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const std::shared_ptr<RenderableCmp> renderable = owner->getComponent<RenderableCmp>();
    if (!renderable)
        return;

    // A missing layer or camera counts as no hit this frame.
    bool hit = false;
    if (const std::shared_ptr<Camera> camera = FindCamera(*owner, *renderable))
    {
        // Without an Input system the ray is cast through (0,0).
        const glm::vec2 mouse = ISingleton<Input>::hasInstance()
                                    ? ISingleton<Input>::getInstance().getMousePos()
                                    : glm::vec2(0.0f);
        hit = isIntersecting(camera->getRay(mouse));
    }

    // Trace: hit in frame 1 gives MouseEnterEvent and returns; a hit in frame 2 with the button
    // triggered gives MouseSelectionEvent; a miss in frame 3 gives MouseExitEvent. Leaving does
    // not clear mbSelected; only the button release in OnKeyUpEvent does.
    if (!hit)
    {
        if (mbHovering)
        {
            mbHovering = false;
            owner->HandleEvent(MouseExitEvent());
        }
        return;
    }
    if (!mbHovering)
    {
        mbHovering = true;
        owner->HandleEvent(MouseEnterEvent());
        return;
    }
    if (Input::isMouseTriggered(mMouseButton))
    {
        mbSelected = true;
        owner->HandleEvent(MouseSelectionEvent());
    }
}

void ReactiveCmp::OnKeyUpEvent(const KeyUpEvent& event)
{
    // A release of another button, or any release with nothing selected, is ignored; the pointer
    // position plays no part.
    if (!mbSelected || !event.isMouseButton(mMouseButton))
        return;
    mbSelected = false;
    if (const std::shared_ptr<Entity> owner = getOwner())
        owner->HandleEvent(MouseSelectionOverEvent());
}

bool ReactiveCmp::isIntersecting(const Ray& ray) const
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return false;
    RayHitData hit;

    const std::shared_ptr<CollisionCmp> collider = owner->getComponent<CollisionCmp>();
    // Without a collider the owner's world transform is tested as a box.
    if (!collider)
        return ray.IntersectBox(owner->getWorldTransform(), hit);

    // The bounding volume is brought up to date before it is read.
    collider->InternalUpdateBoundingVolume();
    const Transform3D& world = owner->getWorldTransform();
    const Collisions::IBoundingVolume& volume = collider->getBoundingVolume();
    switch (volume.getType())
    {
    case Collisions::AABB_TYPE:
        // An AABB collider is tested against the world transform, not against the volume's own
        // data.
        return ray.IntersectBox(world, hit);
    case Collisions::OBB_TYPE:
    {
        const Collisions::OBB& box = static_cast<const Collisions::OBB&>(volume);
        return ray.IntersectOBB(box.getCentre(), box.getHalfExtents(), box.getRotation(), hit);
    }
    case Collisions::SPHERE_TYPE:
    {
        const Collisions::Sphere& sphere = static_cast<const Collisions::Sphere&>(volume);
        // d is the distance along the ray to the centre's projection, and q is the squared
        // distance from the centre to the line when the direction has unit length. Example: origin
        // (0,0,0), direction (0,0,1), centre (0,0,5), radius 1 gives d=5, q=0, e=1 and t=4, a hit.
        // With the centre at (0,0,0.5) the origin is inside, so t=d+e=1.5, still a hit. With the
        // centre at (0,0,-5), t=-4, a miss.
        const glm::vec3 toCentre = sphere.getCentre() - ray.getOrigin();
        const float d = glm::dot(ray.getDirection(), toCentre);
        const float q = glm::dot(toCentre, toCentre) - d * d;
        const float r2 = sphere.getRadius() * sphere.getRadius();
        if (q > r2)
            return false;
        const float e = std::sqrt(r2 - q);
        const float t = d > e + cFloatEpsilon ? d - e : d + e;
        return t > cFloatEpsilon;
    }
    default:
        // Any other volume type never counts as hit.
        return false;
    }
}
