/*
 * Switches the listed component types of its entity and the entity's descendants on and off when
 * that entity receives region activation or deactivation events. InternalInit hooks both handlers
 * into the owner's event handler, LogicInit joins a region through the SimulationRegionSystem
 * singleton and LogicDestroy leaves it, and Load fills the type list that ChangeState walks. The
 * last state received is kept in mbRegionActive.
 */
#include "app/SimulationRegionOptimizerCmp.h"

#include "gfx/RenderableCmp.h"
#include "world/Entity.h"
#include "physics/SimulationRegionEvents.h"
#include "app/SimulationRegionSystem.h"

RTTI_DEFINE_TYPE(SimulationRegionOptimizerCmp, "class SimulationRegionOptimizerCmp", Component);
CREATOR_REGISTER(SimulationRegionOptimizerCmp);

const char* const SimulationRegionOptimizerCmp::scComponentTypeName = "SimulationRegionOptimizerCmp";

// The joined region id is not copied and keeps its default scNoId, so a copy joins through its own
// LogicInit, and a RemoveObject for it returns at once.
SimulationRegionOptimizerCmp::SimulationRegionOptimizerCmp(const SimulationRegionOptimizerCmp& other)
    : Component(other), mTypes(other.mTypes), mbRegionActive(other.mbRegionActive)
{
}

SimulationRegionOptimizerCmp::~SimulationRegionOptimizerCmp() = default;

void SimulationRegionOptimizerCmp::InternalInit()
{
    const std::shared_ptr<Entity> owner = getOwner();
    // Without an owner no handler is registered, so region events never reach this component.
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_handler(this, &SimulationRegionOptimizerCmp::OnSimulationRegionActivationEvent);
    handler.register_handler(this, &SimulationRegionOptimizerCmp::OnSimulationRegionDeactivationEvent);
}

void SimulationRegionOptimizerCmp::LogicInit()
{
    // With no system instance the optimizer joins nothing, and LogicDestroy likewise removes
    // nothing.
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().AddObject(
            std::static_pointer_cast<SimulationRegionOptimizerCmp>(SharedFromThis()));
}

void SimulationRegionOptimizerCmp::LogicDestroy()
{
    if (ISingleton<SimulationRegionSystem>::hasInstance())
        ISingleton<SimulationRegionSystem>::getInstance().RemoveObject(
            std::static_pointer_cast<SimulationRegionOptimizerCmp>(SharedFromThis()));
}

void SimulationRegionOptimizerCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    const Json::Value& names = value["cmps_to_optimize"];
    if (!names.isArray())
        return;
    // The list is replaced only after both checks pass: a missing or non-array "cmps_to_optimize"
    // keeps the earlier list.
    mTypes.clear();
    for (const Json::Value& name : names)
    {
        ComponentType type;
        type.Load(name);
        mTypes.push_back(type);
    }
}

void SimulationRegionOptimizerCmp::OnSimulationRegionActivationEvent(const SimRegionActivationEvent&)
{
    ChangeState(true);
}

void SimulationRegionOptimizerCmp::OnSimulationRegionDeactivationEvent(const SimRegionDeactivationEvent&)
{
    ChangeState(false);
}

void SimulationRegionOptimizerCmp::ChangeState(bool on)
{
    // The flag is recorded even when there is no owner to switch.
    mbRegionActive = on;
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // The lambda walks a local copy, so a change to mTypes while components are switched does not
    // affect this pass.
    const TypeList types = mTypes;
    auto switchEntity = [&types, on](const std::shared_ptr<Entity>& entity)
    {
        for (const ComponentType& type : types)
        {
            if (type.getType() == nullptr)
                continue; // a name the factory does not know
            // Renderables are matched by the address of their type record and shown or hidden
            // through setVisible; every other type goes through setActive, and an entity lacking
            // the type is skipped.
            if (type.getType() == &RenderableCmp::scType)
            {
                if (const std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>())
                    renderable->setVisible(on);
            }
            else if (const std::shared_ptr<Component> component = entity->getCmp(type))
                component->setActive(on);
        }
    };
    // The owner is switched first, then every child through ApplyToAllChilds.
    switchEntity(owner);
    owner->ApplyToAllChilds(switchEntity);
}
