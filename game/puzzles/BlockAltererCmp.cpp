/*
 * Switches the collision group of the light block that is this zone's parent while a character
 * with the heavy power stands in it. Feet entering move the block to "Heavy_Block", and the
 * protagonist's feet leaving move it back to "Block". Both contacts go through Switch, which
 * checks the block component, then the toucher's power, then the box collider, and stops at the
 * first check that fails. The component keeps no state between contacts.
 */
#include "puzzles/BlockAltererCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "physics/BoxColliderCmp.h"
#include "physics/CollisionEvents.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/BlockCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(BlockAltererCmp, InteractiveObjectCmp);
GAME_CREATOR(BlockAltererCmp);

void BlockAltererCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    owner->getEventHandler().register_handler(this, &BlockAltererCmp::OnCollisionStarted);
    owner->getEventHandler().register_handler(this, &BlockAltererCmp::OnCollisionEnded);
}

void BlockAltererCmp::Switch(const std::shared_ptr<Entity>& toucher, const char* group, const char* place)
{
    std::shared_ptr<Entity> owner = getOwner();
    // The block is the zone's direct parent; a zone nested deeper finds no block component.
    std::shared_ptr<Entity> block = owner ? owner->getParent() : nullptr;
    std::shared_ptr<BlockCmp> blockCmp = block ? block->getComponent<BlockCmp>() : nullptr;
    if (!blockCmp)
    {
        detail::LogWarning(place, "the alterer's parent has no BlockCmp; nothing changes.");
        return;
    }
    // Heavy blocks keep their group, which BlockCmp::LogicInit has already set to "Heavy_Block".
    if (blockCmp->heavy)
        return;
    // "body" is looked up under the touching entity itself, here the feet.
    std::shared_ptr<Entity> body = toucher->getChild("body");
    std::shared_ptr<PowerContainerCmp> powers = body ? body->getComponent<PowerContainerCmp>() : nullptr;
    if (!powers)
    {
        detail::LogWarning(place, "\"", toucher->getName().c_str(),
                           "\" has no \"body\" with a PowerContainerCmp; nothing changes.");
        return;
    }
    // State 0 counts as not having the heavy power; any other state switches. This holds on
    // leaving too, so feet whose power is at 0 on exit leave the group unchanged.
    if (powers->slots[PowerContainerCmp::HEAVY].state == 0)
        return;
    std::shared_ptr<BoxColliderCmp> box = block->getComponent<BoxColliderCmp>();
    if (!box)
    {
        detail::LogWarning(place, "the block \"", block->getName().c_str(),
                           "\" has no BoxColliderCmp; nothing changes.");
        return;
    }
    box->setCollGroup(group);
}

void BlockAltererCmp::OnCollisionStarted(const CollisionStartedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // Entry is recognised by the "Feet" tag.
    if (other && other->getTags().hasTag("Feet"))
        Switch(other, "Heavy_Block", "BlockAltererCmp::OnCollisionStarted");
}

void BlockAltererCmp::OnCollisionEnded(const CollisionEndedEvent& event)
{
    std::shared_ptr<Entity> other = event.getOtherEntity();
    // The protagonist's feet by name, as the level data names them.
    if (other && other->getName() == "Dirozurad_feet")
        Switch(other, "Block", "BlockAltererCmp::OnCollisionEnded");
}
