/*
 * Keeps the protagonist–minion pairing of a level and a list of power indices that no character
 * holds. Altar and connection events move powers between the characters' PowerContainerCmp slots
 * and limbo at once, then queue a LifeTransferEvent. controlledPlayer and otherPlayer are
 * rewritten when that event arrives, or earlier where a handler swaps them itself. Update polls
 * input to swap control or to pull one power back from limbo. Checkpoints save limbo and the two
 * roots' names, and a load rebuilds the pairing by name across the scene's spaces before queuing
 * RestoreControlEvent.
 */
#include "player/LimboCmp.h"

#include <algorithm>
#include <string>

#include "app/Scene.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameRegistration.h"
#include "framework/JsonMembers.h"
#include "framework/PlayerEvents.h"
#include "gfx/CameraEvents.h"
#include "platform/Input.h"
#include "player/MinionPMCmp.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerTransferEvents.h"
#include "sound/SoundEmitterCmp.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(LimboCmp, GameLogicCmp);
GAME_CREATOR(LimboCmp);

namespace
{
// Category under which the record is filed for the owner entity in checkpoint data; saving and
// loading must use the same one.
constexpr const char* CHECKPOINT_CATEGORY = "limbo_powers";
constexpr const char* LOAD_PLACE = "LimboCmp::OnCheckpointLoad";
// Exclusive upper bound on a power number accepted from limbo or from a saved record; 0 to 4 pass.
constexpr int NO_POWER = 5;
// Indexed by slot number; PickPower builds "PICK_<name>_POWER" from these names to match the
// action string.
const char* const POWER_NAMES[PowerContainerCmp::POWER_COUNT] = {"RUN", "JUMP", "STRONG", "HEAVY", "MIGHT"};
// Update polls only these three actions, so only these powers can be picked by input.
const char* const PICK_ACTIONS[] = {"PICK_RUN_POWER", "PICK_STRONG_POWER", "PICK_MIGHT_POWER"};

std::shared_ptr<Entity> PlayerOf(const std::shared_ptr<Entity>& character)
{
    return character ? character->getChildByTag("Player") : nullptr;
}

std::shared_ptr<Entity> BodyOf(const std::shared_ptr<Entity>& character)
{
    return character ? character->getChild("body") : nullptr;
}

bool HasTag(const std::shared_ptr<Entity>& entity, const char* tag)
{
    return entity && entity->getTags().hasTag(tag);
}

// The character's root as the controllers know it: the entity itself when it carries "Feet", else its parent.
std::shared_ptr<Entity> FeetOf(const std::shared_ptr<Entity>& entity)
{
    return HasTag(entity, "Feet") ? entity : entity->getParent();
}

// Counts slots in state 2, the state that PickPower and GivePowersBack give to a held power; slots
// in state 0 or any other value are not counted.
int AvailableSlots(const PowerContainerCmp& container)
{
    int count = 0;
    for (const PowerContainerCmp::PowerSlot& slot : container.slots)
        if (slot.state == 2)
            ++count;
    return count;
}

// MinionFeedbackInit for the minion part `body` (nothing without its power manager or container).
void SendMinionFeedback(const std::shared_ptr<Entity>& body)
{
    if (!body)
        return;
    std::shared_ptr<MinionPMCmp> manager = body->getComponent<MinionPMCmp>();
    std::shared_ptr<PowerContainerCmp> container = body->getComponent<PowerContainerCmp>();
    // Triggered at once rather than queued, so the feedback sees the slot counts before the caller
    // changes them.
    if (manager && container)
        Messaging::trigger_event(MinionFeedbackInit(manager->max_num_powers, AvailableSlots(*container)));
}

void QueueLifeTransfer(const std::shared_ptr<Entity>& from, const std::shared_ptr<Entity>& to)
{
    // Queued, so the pairing references change only when the event is delivered, after the handler
    // that pushed it returns.
    Messaging::push_event(Memory::MakeSharedSized<LifeTransferEvent>(from, to));
}

// A saved root name: a string, or "" (with a warning when the member is there but is not a string).
std::string ReadName(const Json::Value& record, const char* key)
{
    const Json::Value& value = record[key];
    if (value.isString())
        return value.asString();
    if (!value.isNull())
        detail::LogWarning(LOAD_PLACE, "\"", key, "\" must be a string; it is ignored.");
    return std::string();
}
} // namespace

void LimboCmp::Load(const Json::Value& value)
{
    // Only the GameLogicCmp part of the document is read; Save writes nothing.
    if (!JsonMembers::IsDocument(value, "LimboCmp::Load"))
        return;
    Component::Load(value["GameLogicCmp"]);
}

void LimboCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &LimboCmp::OnPowerTransferStarted);
    handler.register_global_handler(this, &LimboCmp::OnPowerTransferInConnection);
    handler.register_global_handler(this, &LimboCmp::OnConnectionEnded);
    handler.register_global_handler(this, &LimboCmp::OnLifeTransfer);
    handler.register_global_handler(this, &LimboCmp::OnCheckpointTaken);
    handler.register_global_handler(this, &LimboCmp::OnCheckpointLoad);
    handler.register_global_handler(this, &LimboCmp::OnCutScene);
}

void LimboCmp::Update(float)
{
    // Input is ignored until a pairing exists, and again once a connection end clears it.
    std::shared_ptr<Entity> controlled = controlledPlayer.lock();
    if (!controlled)
        return;
    // changeAllowed is false from a cut-scene start until its end, as set by OnCutScene.
    if (Input::CheckAction("CHANGE_PLAYER") && changeAllowed)
        ChangePlayer();
    for (const char* action : PICK_ACTIONS)
        if (Input::CheckAction(action))
            PickPower(controlled, action);
}

void LimboCmp::PlaySound(const char* alias) const
{
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play(alias, false);
}

bool LimboCmp::isInLimbo(int power) const
{
    return std::find(limboPowers.begin(), limboPowers.end(), power) != limboPowers.end();
}

void LimboCmp::ChangePlayer()
{
    std::shared_ptr<Entity> controlled = controlledPlayer.lock();
    std::shared_ptr<Entity> other = otherPlayer.lock();
    if (!controlled || !other)
        return;
    QueueLifeTransfer(FeetOf(controlled), FeetOf(other));
    PlaySound("change_player");
}

void LimboCmp::PickPower(const std::shared_ptr<Entity>& controlled, const std::string& action)
{
    // A power is granted only when the action names it, it is in limbo and the controlled
    // character's slot for it is 0. A "Minion"-tagged character must also get
    // MinionPMCmp::TakePower to accept it. For example, "PICK_STRONG_POWER" matches only i = 2
    // ("STRONG").
    if (!controlled || limboPowers.empty())
        return;
    for (int i = 0; i < PowerContainerCmp::POWER_COUNT; ++i)
    {
        if (action != std::string("PICK_") + POWER_NAMES[i] + "_POWER" || !isInLimbo(i))
            continue;
        std::shared_ptr<PowerContainerCmp> container = controlled->getComponent<PowerContainerCmp>();
        if (!container || container->slots[i].state != 0)
            continue;
        if (HasTag(controlled, "Minion"))
        {
            std::shared_ptr<MinionPMCmp> manager = controlled->getComponent<MinionPMCmp>();
            // TakePower is asked before the slot changes, so a refusal leaves both the slot and
            // limbo untouched.
            if (!manager || !manager->TakePower())
                continue;
        }
        container->setPowerState(static_cast<PowerContainerCmp::PowerIndex>(i), 2);
        // Erases every copy of the index, so duplicates in limbo leave together.
        limboPowers.erase(std::remove(limboPowers.begin(), limboPowers.end(), i), limboPowers.end());
        detail::LogLine("Minion got ", POWER_NAMES[i], " power");
        PlaySound("transfer_power");
    }
}

void LimboCmp::TakePowers(const std::shared_ptr<Entity>& character)
{
    if (!character)
        return;
    // Powers live on the "body" child when there is one. A minion body's feedback is sent before
    // its slots are emptied.
    std::shared_ptr<Entity> body = BodyOf(character);
    if (body && HasTag(body, "Minion"))
        SendMinionFeedback(body);
    if (!body)
        body = character;
    std::shared_ptr<PowerContainerCmp> container = body->getComponent<PowerContainerCmp>();
    if (!container)
        return;
    for (int i = 0; i < PowerContainerCmp::POWER_COUNT; ++i)
    {
        // Any non-zero state goes to limbo, in slot order. For example, states {2,0,2,0,0} append
        // 0, then 2.
        if (container->slots[i].state == 0)
            continue;
        container->slots[i].setState(0);
        limboPowers.push_back(i);
    }
}

void LimboCmp::GivePowersBack(PowerContainerCmp& container)
{
    // Out-of-range numbers are dropped without a slot change. For example, limbo {0,2} sets slot
    // 2, then slot 0.
    while (!limboPowers.empty())
    {
        const int power = limboPowers.back();
        if (power >= 0 && power < NO_POWER)
            container.slots[power].setState(2);
        limboPowers.pop_back();
    }
}

void LimboCmp::OnPowerTransferStarted(const PowerTransferStartedEvent& event)
{
    std::shared_ptr<Entity> from = event.from.lock();
    if (!from)
        return;
    // Home is the local translation of whichever side has a "Minion" body; when both have one, the
    // target's wins. The source's position is recorded even if the target has expired.
    if (HasTag(BodyOf(from), "Minion"))
        minionHomePosition = from->getTransform().getTranlation();
    std::shared_ptr<Entity> to = event.to.lock();
    if (!to)
        return;
    if (HasTag(BodyOf(to), "Minion"))
        minionHomePosition = to->getTransform().getTranlation();
    std::shared_ptr<Entity> fromPlayer = PlayerOf(from);
    for (const std::shared_ptr<Entity>& character : {from, to})
        if (!PlayerOf(character))
            detail::LogWarning("LimboCmp::OnPowerTransferStarted", "the character \"",
                               character->getName().c_str(),
                               "\" has no descendant tagged \"Player\"; it cannot be paired.");
    // Powers move and roles change only when the source's Player part has a container: its powers
    // go to limbo and the target becomes controlled. The references are set again when the queued
    // LifeTransferEvent is delivered.
    if (fromPlayer && fromPlayer->getComponent<PowerContainerCmp>())
    {
        TakePowers(from);
        controlledPlayer = PlayerOf(to);
        otherPlayer = fromPlayer;
    }
    // Reopens the pairing so that OnLifeTransfer updates the references instead of clearing them.
    connectionEnded = false;
    QueueLifeTransfer(from, to);
}

void LimboCmp::OnPowerTransferInConnection(const PowerTransferInConnectionEvent&)
{
    std::shared_ptr<Entity> controlled = controlledPlayer.lock();
    std::shared_ptr<Entity> other = otherPlayer.lock();
    if (!controlled || !other)
        return;
    // A controlled character with a container empties into limbo and the roles swap at once. The
    // queued transfer still uses the roles from before the swap: from the old controlled root to
    // the old other's root, or to the old other itself when it has no parent.
    if (controlled->getComponent<PowerContainerCmp>())
    {
        TakePowers(controlled);
        controlledPlayer = other;
        otherPlayer = controlled;
    }
    std::shared_ptr<Entity> otherRoot = other->getParent();
    QueueLifeTransfer(controlled->getParent(), otherRoot ? otherRoot : other);
}

void LimboCmp::OnConnectionEnded(const ConnectionEndedEvent&)
{
    std::shared_ptr<Entity> other = otherPlayer.lock();
    std::shared_ptr<Entity> controlled = controlledPlayer.lock();
    if (!other || !controlled)
        return;
    // The minion is the side whose Player entity carries "Minion"; the other side is taken as the
    // protagonist.
    const bool otherIsMinion = HasTag(other, "Minion");
    std::shared_ptr<Entity> minion = otherIsMinion ? other : controlled;
    std::shared_ptr<Entity> protagonist = otherIsMinion ? controlled : other;

    SendMinionFeedback(BodyOf(minion));
    std::shared_ptr<Entity> minionRoot = minion->getParent();
    // Writes the local translation recorded in OnPowerTransferStarted back onto the minion root.
    if (minionRoot)
        minionRoot->getTransform().getTranlation() = minionHomePosition;
    else
        detail::LogWarning("LimboCmp::OnConnectionEnded", "the minion part \"", minion->getName().c_str(),
                           "\" has no root to send home.");
    // The minion's powers join limbo first. Then, when the protagonist has a container, all of
    // limbo goes to it, so it ends with its own powers plus the minion's and any that were already
    // in limbo.
    TakePowers(minion);
    if (std::shared_ptr<PowerContainerCmp> container = protagonist->getComponent<PowerContainerCmp>())
        GivePowersBack(*container);
    // Set before the transfer is queued, so its delivery clears the pairing and Update stops
    // polling.
    connectionEnded = true;
    QueueLifeTransfer(minionRoot, protagonist->getParent());
}

void LimboCmp::OnLifeTransfer(const LifeTransferEvent& event)
{
    // Reacts to every LifeTransferEvent, including ones this component did not queue.
    if (connectionEnded)
    {
        controlledPlayer.reset();
        otherPlayer.reset();
        return;
    }
    std::shared_ptr<Entity> to = event.getTo();
    std::shared_ptr<Entity> from = event.getFrom();
    if (!to || !from)
        return;
    controlledPlayer = PlayerOf(to);
    otherPlayer = PlayerOf(from);
}

void LimboCmp::OnCutScene(const CutSceneEvent& event)
{
    changeAllowed = event.IsEndCutScene();
}

void LimboCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Json::Value record(Json::objectValue);
    // The roots' names are saved, not the Player entities; a load finds the roots by name and
    // takes their "Player" children. For example, limbo {3,1} saves "limbo_size": 2, "0": 3, "1":
    // 1.
    if (std::shared_ptr<Entity> controlled = controlledPlayer.lock())
        if (std::shared_ptr<Entity> root = controlled->getParent())
            record["player_control"] = root->getName().c_str();
    if (std::shared_ptr<Entity> other = otherPlayer.lock())
        if (std::shared_ptr<Entity> root = other->getParent())
            record["other_player"] = root->getName().c_str();
    record["limbo_size"] = static_cast<Json::UInt>(limboPowers.size());
    for (std::size_t i = 0; i < limboPowers.size(); ++i)
        record[std::to_string(i)] = limboPowers[i];
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(record));
}

void LimboCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    // Limbo is cleared even when no record is found, so a load without data leaves no powers in
    // limbo.
    limboPowers.clear();
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& record = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!record.isObject())
        return;

    // The saved size is outside input: it never reaches past the members the record holds.
    const Json::Value& sizeValue = record["limbo_size"];
    // The clamp counts every member of the record, the names and the size included. For example,
    // "limbo_size": 1000 in a record of 5 members reads keys "0" to "4"; absent keys are warned
    // about and skipped.
    Json::ArrayIndex size = 0;
    if (sizeValue.isUInt())
        size = std::min<Json::ArrayIndex>(sizeValue.asUInt(), record.size());
    else if (!sizeValue.isNull())
        detail::LogWarning(LOAD_PLACE, "\"limbo_size\" must be an integer of 0 or more; limbo stays empty.");
    for (Json::ArrayIndex i = 0; i < size; ++i)
    {
        const std::string key = std::to_string(i);
        const Json::Value& element = record[key];
        if (element.isInt() && element.asInt() >= 0 && element.asInt() < NO_POWER)
            limboPowers.push_back(element.asInt());
        else
            detail::LogWarning(LOAD_PLACE, "limbo element \"", key,
                               "\" is missing or not a power number 0 to 4; it is skipped.");
    }

    const std::string controlledName = ReadName(record, "player_control");
    const std::string otherName = ReadName(record, "other_player");
    std::shared_ptr<Space> ownSpace = owner->getSpace();
    std::shared_ptr<Scene> scene = ownSpace ? ownSpace->getScene() : nullptr;
    if (!scene)
        return;
    for (const std::shared_ptr<Space>& space : scene->getSpaces())
    {
        if (!space)
            continue;
        // Only expired references are filled, so a pairing still alive at load time is kept; the
        // search stops once both references are set.
        if (controlledPlayer.expired() && !controlledName.empty())
            if (std::shared_ptr<Entity> root = space->getObject(controlledName))
                controlledPlayer = PlayerOf(root);
        if (otherPlayer.expired() && !otherName.empty())
            if (std::shared_ptr<Entity> root = space->getObject(otherName))
                otherPlayer = PlayerOf(root);
        if (!controlledPlayer.expired() && !otherPlayer.expired())
            break;
    }

    // The pairing came back: control goes where it was when the checkpoint was taken, once every
    // controller has read its own record (which may be missing or shared, see RestoreControlEvent).
    std::shared_ptr<Entity> controlled = controlledPlayer.lock();
    if (controlledName.empty() || !controlled)
        return;
    // The other side may not have been found, in which case the event's first argument is null.
    std::shared_ptr<Entity> other = otherPlayer.lock();
    Messaging::push_event(
        Memory::MakeSharedSized<RestoreControlEvent>(other ? FeetOf(other) : nullptr, FeetOf(controlled)));
}
