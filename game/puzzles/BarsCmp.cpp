/*
 * Builds the fixed parts of a bar gate when its logic starts. Every descendant named exactly "Bar"
 * gets a static base instantiated at that bar's world position and orientation. A "collider" child
 * has its scale reshaped when the gate is tilted about x. After that, the component only turns
 * activation signals into appear or disappear sounds.
 */
#include "puzzles/BarsCmp.h"

#include <utility>
#include <vector>

#include "framework/GameRegistration.h"
#include "framework/PuzzleEvents.h"
#include "gfx/RenderableCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(BarsCmp, Component);
GAME_CREATOR(BarsCmp);

void BarsCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;

    // Collect first: the bases join the space while the walk would still be running.
    std::vector<std::shared_ptr<Entity>> bars;
    owner->ApplyToAllChilds(
        [&](const std::shared_ptr<Entity>& entity)
        {
            // The match is exact, so a name such as "Bar_2" is not collected.
            if (std::string(entity->getName().c_str()) == "Bar")
                bars.push_back(entity);
        });
    for (const std::shared_ptr<Entity>& bar : bars)
    {
        // The bar's own space is preferred, with the owner's as a fallback; a bar with neither
        // gets no base.
        std::shared_ptr<Space> space = bar->getSpace();
        if (!space)
            space = owner->getSpace();
        if (!space)
            continue;
        const Transform3D& world = bar->getWorldTransform();
        std::shared_ptr<Entity> base =
            space->InstantiateArchetype("StaticGeometry.arche", world.getTranlation());
        if (!base)
            continue;
        // The world orientation is copied onto the base's local transform, next to the world
        // position it was instantiated at.
        base->getTransform().setOrientation(world.getOrientation());
        if (std::shared_ptr<RenderableCmp> renderable = base->getComponent<RenderableCmp>())
            renderable->setModel("bar_base.model");
    }

    // Any non-zero x angle counts as a tilt. Each run swaps again: scale (1, 3, 0.5) becomes (3,
    // 1, 0.5).
    if (owner->getTransform().getEulerAngles().x != 0.0f)
    {
        if (std::shared_ptr<Entity> collider = owner->getChild("collider"))
        {
            glm::vec3& scale = collider->getTransform().getScale();
            std::swap(scale.x, scale.y);
        }
    }

    // The handler is registered in LogicInit, so signals are heard only after the bases exist.
    owner->getEventHandler().register_handler(this, &BarsCmp::OnSignal);
}

void BarsCmp::OnSignal(const ReactiveButtonStateChangeEvent& event)
{
    // A true state plays "disappear", a false one "appear"; without an emitter nothing plays.
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play(event.getState() ? "disappear" : "appear", false);
}
