/*
 * Tracks five power slots per character and keeps each slot's model parts visible exactly while
 * its state is 2. LogicInit names the RUN, STRONG and MIGHT slots, collects the parts from the
 * parent entity using the protagonist or the minion name table, and presets states for a few
 * scenes. setState is the single path that changes a slot together with its visibility. The two
 * global checkpoint handlers registered in InternalInit write the states into "active_powers" and
 * restore them through the same setState.
 */
#include "player/PowerContainerCmp.h"

#include <json/value.h>

#include "app/Application.h"
#include "app/Scene.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "gfx/RenderableCmp.h"
#include "player/HidePiecesCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(PowerContainerCmp, GameLogicCmp);
GAME_CREATOR(PowerContainerCmp);

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "active_powers";

bool IsSlotIndex(int index)
{
    // Guards every slot lookup, so an index outside 0..4 is rejected before the array is indexed.
    return index >= 0 && index < PowerContainerCmp::POWER_COUNT;
}

void SetVisible(const std::shared_ptr<Entity>& entity, bool visible)
{
    if (std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>())
        renderable->setVisible(visible);
}

void SetTreeVisible(const std::shared_ptr<Entity>& part, bool visible)
{
    SetVisible(part, visible);
    // Covers the part itself and each entity that ApplyToAllChilds visits below it.
    part->ApplyToAllChilds([visible](const std::shared_ptr<Entity>& child) { SetVisible(child, visible); });
}

// The model parts of each slot, for the protagonist and for the minion.
const std::vector<std::string> PLAYER_PARTS[PowerContainerCmp::POWER_COUNT] = {
    {"Speed"},
    {},
    {"Strong_Top_Left_Pt", "Strong_Top_Right_Pt", "Weight_Left", "Weight_Right"},
    {},
    {"Might"}};
// Entries 1 and 3 (JUMP and HEAVY) are empty in both tables, so those slots have no parts to show.
const std::vector<std::string> MINION_PARTS[PowerContainerCmp::POWER_COUNT] = {
    {"Minion_Speed"},
    {},
    {"Minion_Strong_Top_Left_Pt", "Minion_Strong_Top_Right_Pt", "Minion_Left_Weight", "Minion_Right_Weight"},
    {},
    {"Minion_Might_Main"}};

// The name of the running scene's resource, or empty.
std::string CurrentSceneName()
{
    if (Application::spApp == nullptr)
        return std::string();
    std::shared_ptr<TResource<Scene>> scene = Application::spApp->getCurrScene().getUnderlyingResource();
    return scene ? scene->getName() : std::string();
}
} // namespace

void PowerContainerCmp::PowerSlot::setState(const int& newState)
{
    state = newState;
    // Parts are held weakly, and ones already destroyed are skipped. Any state other than 2 hides
    // the parts, including values outside 0..2.
    for (const std::weak_ptr<Entity>& weak : parts)
    {
        if (std::shared_ptr<Entity> part = weak.lock())
            SetTreeVisible(part, state == 2);
    }
}

void PowerContainerCmp::PowerSlot::AddPart(std::shared_ptr<Entity> part)
{
    if (!part)
        return;
    // The part is hidden at once, so a slot starting at state 0 shows nothing until it is set to
    // 2.
    SetTreeVisible(part, false);
    parts.push_back(part);
}

void PowerContainerCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &PowerContainerCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &PowerContainerCmp::OnCheckpointLoad);
}

void PowerContainerCmp::LogicInit()
{
    slots[RUN].name = "run";
    slots[STRONG].name = "strong";
    slots[MIGHT].name = "might";

    std::shared_ptr<Entity> owner = getOwner();
    // Parts are looked up on the parent of the container's entity, which is the character root.
    std::shared_ptr<Entity> character = owner ? owner->getParent() : nullptr;
    if (!character)
    {
        detail::LogWarning("PowerContainerCmp::LogicInit",
                           "The container's entity has no parent; no power parts are attached.");
        return;
    }
    // A "Speed" child marks the protagonist; otherwise the minion table is used.
    const bool protagonist = character->getChild("Speed") != nullptr;
    const std::vector<std::string>* table = protagonist ? PLAYER_PARTS : MINION_PARTS;
    for (int index = 0; index < POWER_COUNT; ++index)
        for (const std::string& name : table[index])
            slots[index].AddPart(character->getChild(name));

    // Piece hiding starts before the container (class-name order): presets must not undo it.
    if (!protagonist || getComponent<HidePiecesCmp>())
        return;
    // An empty name, meaning no application or no scene, matches no preset.
    const std::string scene = CurrentSceneName();
    if (scene == "water_test.scene")
    {
        slots[RUN].setState(2);
        slots[STRONG].setState(2);
        slots[MIGHT].setState(2);
    }
    else if (scene == "level2_phase1.scene" || scene == "nexus_with_water.scene")
    {
        slots[RUN].setState(2);
        slots[STRONG].setState(2);
    }
}

bool PowerContainerCmp::hasPower(const PowerIndex& index) const
{
    // Any nonzero state counts, so a power in use (state 1) is still held.
    return IsSlotIndex(index) && slots[index].state != 0;
}

bool PowerContainerCmp::isPowerAvailable(const PowerIndex& index) const
{
    if (index == JUMP || index == HEAVY || !IsSlotIndex(index))
        return false;
    return slots[index].state == 2;
}

void PowerContainerCmp::setPowerState(const PowerIndex& index, const int& state)
{
    if (IsSlotIndex(index))
        slots[index].setState(state);
}

void PowerContainerCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Json::Value entry(Json::objectValue);
    for (const PowerSlot& slot : slots)
        entry[slot.name] = (slot.state == 0 || slot.state == 2) ? slot.state : 1;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void PowerContainerCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    // A missing or malformed entry leaves every slot untouched.
    if (!entry.isObject())
        return;
    for (PowerSlot& slot : slots)
    {
        // A slot absent from the entry keeps its current state.
        if (!entry.isMember(slot.name))
            continue;
        const Json::Value& member = entry[slot.name];
        if (!member.isInt())
        {
            detail::LogWarning(
                "PowerContainerCmp::OnCheckpointLoad", "\"", slot.name,
                "\" of the \"active_powers\" entry must be an integer; the slot is left as it is.");
            continue;
        }
        // The integer is applied as it is, so a value outside 0..2 is stored and hides the parts.
        slot.setState(member.asInt());
    }
}
