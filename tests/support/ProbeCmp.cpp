/*
 * Implements the probes' recording and wiring. Each life-cycle override and each handler calls
 * Note, which writes one "<label>.<what>" entry to the probe's own list and the same entry to a
 * function-local static journal that every probe shares. InternalInit subscribes both handlers on
 * the owner's event handler, so a probe records events only if it had an owner at that call.
 * RegisterProbeCmp needs the factory singleton to exist already.
 */
#include "ProbeCmp.h"

#include "core/Factory.h"
#include "core/PropertySystem.h"
#include "core/TypeSerializer.h"

RTTI_DEFINE_TYPE(ProbeEvent, "struct ProbeEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ProbeCmp, "class ProbeCmp", Component);
RTTI_DEFINE_TYPE(DerivedProbeCmp, "class DerivedProbeCmp", ProbeCmp);

const char* const ProbeCmp::scComponentTypeName = "ProbeCmp";
const char* const DerivedProbeCmp::scComponentTypeName = "DerivedProbeCmp";

std::vector<std::string>& ProbeCmp::Journal()
{
    // The function-local static is built on first call and lives for the whole process, so entries
    // pile up across tests until a test clears it.
    static std::vector<std::string> journal;
    return journal;
}

void ProbeCmp::Note(const std::string& what)
{
    // With label "a" and what "LogicInit" the entry is "a.LogicInit"; an empty label gives
    // ".LogicInit".
    const std::string entry = label + "." + what;
    calls.push_back(entry);
    Journal().push_back(entry);
}

void ProbeCmp::InternalInit()
{
    Note("InternalInit");
    // Without an owner at this point no handler is registered, and the probe records no events at
    // all.
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        owner->getEventHandler().register_handler(this, &ProbeCmp::OnDestruction);
        owner->getEventHandler().register_handler(this, &ProbeCmp::OnProbe);
    }
}

void ProbeCmp::setActive(bool active)
{
    Component::setActive(active);
    Note(active ? "setActive(true)" : "setActive(false)");
}

void ProbeCmp::Load(const Json::Value& value)
{
    // A document that is not an object leaves every field as it was, including the base
    // component's state.
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["label"], label);
    TypeSerializer::Load(value["value"], this->value);
    target.Load(value["target"]);
    Component::Load(value["Component"]);
}

void ProbeCmp::OnDestruction(const EntityDestructionEvent& event)
{
    // An expired weak pointer locks to null, so this is true then only if getOwner() is also null.
    destructionNamedOwner = event.mEntity.lock() == getOwner();
    Note("EntityDestructionEvent");
}

void ProbeCmp::OnProbe(const ProbeEvent& event)
{
    Note("ProbeEvent " + std::to_string(event.number));
}

void ProbeCmp::RegisterProperties()
{
    Property::Register<ProbeCmp>("value", &ProbeCmp::value);
    Property::Register<ProbeCmp>("target", &ProbeCmp::target);
    Property::Register<ProbeCmp>("targets", &ProbeCmp::targets);
}

void RegisterProbeCmp()
{
    Factory& factory = ISingleton<Factory>::getInstance();
    factory.AddCreator<ProbeCmp>("ProbeCmp");
    factory.AddCreator<DerivedProbeCmp>("DerivedProbeCmp");
    // The check keeps the property tables to one registration per property system: a second call
    // finds "class ProbeCmp" already present and skips it.
    if (ISingleton<PropertySystem>::hasInstance() &&
        ISingleton<PropertySystem>::getInstance().getProperties(ProbeCmp::scType) == nullptr)
        ProbeCmp::RegisterProperties();
}
