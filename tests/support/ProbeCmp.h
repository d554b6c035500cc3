#pragma once
// ProbeCmp: a test component that records what the engine does to it.
//
// Every life-cycle call and every event it receives is appended, as "<label>.<what>", to its own list
// (`calls`) and to one journal shared by all probes (ProbeCmp::Journal), so a test can check the order
// across entities. It listens on its owner for EntityDestructionEvent and ProbeEvent from InternalInit.
//
// Document: {"label": "a", "value": 3, "target": 7, "Component": {"active": false}}.
// Registered properties ("class ProbeCmp"): "value" (int), "target" (EntityReference, {"entity_id": N}),
// "targets" (array of EntityReference).
//
// Never registered by the engine: a test calls RegisterProbeCmp() after the factory and the property
// system exist. It adds the creators "ProbeCmp" and "DerivedProbeCmp" (a subclass, for type-chain
// lookups) and, once per property system, the property tables.

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/Event.h"
#include "core/Memory.h"
#include "world/Component.h"
#include "world/Entity.h"
#include "world/EntityReference.h"

// An event a test sends to an entity; probes record it with its number ("a.ProbeEvent 5").
struct ProbeEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
    explicit ProbeEvent(int n = 0) : number(n) {}
    int number;
};

class ProbeCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    static const char* const scComponentTypeName;

    ProbeCmp() = default;
    ProbeCmp(const ProbeCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    void Register() override { Note("Register"); }
    void InternalInit() override;
    void LogicInit() override { Note("LogicInit"); }
    void LogicDestroy() override { Note("LogicDestroy"); }
    void Unregister() override { Note("Unregister"); }
    void setActive(bool active) override;

    void Load(const Json::Value& value) override;

    void OnDestruction(const EntityDestructionEvent& event);
    void OnProbe(const ProbeEvent& event);

    // Calls of every probe in order; cleared by tests.
    static std::vector<std::string>& Journal();
    static void RegisterProperties();

    std::string label;
    int value = 0;
    EntityReference target;
    std::vector<EntityReference, Memory::SizeAllocator<EntityReference>> targets;
    std::vector<std::string> calls;
    // Set by OnDestruction: whether the event named this probe's owner.
    bool destructionNamedOwner = false;

protected:
    void Note(const std::string& what);
};

class DerivedProbeCmp : public ProbeCmp
{
public:
    RTTI_DECLARE_TYPE;
    static const char* const scComponentTypeName;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }
};

// Creators and property tables of the probes (see above). Needs the factory; the property tables are
// added only when a property system exists.
void RegisterProbeCmp();
