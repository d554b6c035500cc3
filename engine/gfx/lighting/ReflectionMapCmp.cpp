/*
 * Connects the probe component to the reflection system of the layer named "World". Register and
 * Unregister each look that system up again on every call, and the first layer with that name is
 * the one used.
 */
#include "gfx/lighting/ReflectionMapCmp.h"

#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/lighting/ReflectionSystem.h"

RTTI_DEFINE_TYPE(ReflectionMapCmp, "class ReflectionMapCmp", Component);
CREATOR_REGISTER(ReflectionMapCmp);

namespace
{
// The reflection system of layer "World", or null in a scene without one.
Gfx::ReflectionSystem* WorldReflections()
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    for (const std::shared_ptr<Gfx::Layer>& layer : ISingleton<Gfx::Graphics>::getInstance().getLayers())
        if (layer->getName() == "World")
            return &layer->getLightingSystem().getReflectionSystem();
    return nullptr;
}
} // namespace

ReflectionMapCmp::~ReflectionMapCmp() = default;

void ReflectionMapCmp::Register()
{
    if (Gfx::ReflectionSystem* reflections = WorldReflections())
        reflections->AddMap(std::static_pointer_cast<ReflectionMapCmp>(SharedFromThis()));
}

void ReflectionMapCmp::Unregister()
{
    if (Gfx::ReflectionSystem* reflections = WorldReflections())
        reflections->RemoveMap(this);
}
