#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class Entity;
class CheckpointTakenEvent;
class CheckpointLoadEvent;

// PowerContainerCmp: the five power slots of a character (protagonist or minion), on its "body" entity.
// Each slot has a state (0 not held, 1 held but in use, 2 available), a name (also its member in the
// checkpoint entry) and the model parts that show the power; the parts are shown exactly while the
// state is 2. LogicInit names the slots, finds the parts under the character root by name (the
// protagonist is the character that has a "Speed" part) and applies the presets of a few scenes. The
// powers ask hasPower / isPowerAvailable; pickups, transfers and the strong power set the states.
// Checkpoints save and restore the states (category "active_powers"). No update, no JSON keys.
// Main thread only.
class PowerContainerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    enum PowerIndex : int
    {
        RUN = 0,
        JUMP = 1,
        STRONG = 2,
        HEAVY = 3,
        MIGHT = 4
    };
    static constexpr int POWER_COUNT = 5;

    struct PowerSlot
    {
        // Stores the state; shows the parts (and all their descendants) for 2, hides them otherwise.
        void setState(const int& newState);
        // Hides the part and its descendants and keeps it weakly; an empty pointer is ignored.
        void AddPart(std::shared_ptr<Entity> part);

        int state = 0;
        std::string name;
        std::vector<std::weak_ptr<Entity>> parts;
    };

    PowerContainerCmp() : GameLogicCmp(Gameplay) {}
    PowerContainerCmp(const PowerContainerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PowerContainerCmp"; }

    void InternalInit() override;
    void LogicInit() override;

    // False for an index outside 0..4; otherwise the slot's state is not 0.
    bool hasPower(const PowerIndex& index) const;
    // False for JUMP, HEAVY and an index outside 0..4; otherwise the slot's state is 2.
    bool isPowerAvailable(const PowerIndex& index) const;
    // setState on the slot of the index; nothing for an index outside 0..4.
    void setPowerState(const PowerIndex& index, const int& state);

    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);

    PowerSlot slots[POWER_COUNT];
};
