#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

class Entity;
struct CollisionEndedEvent;
struct CollisionStartedEvent;

// MoveContactsCmp: whatever root entity touches this entity's collider moves with the topmost ancestor of
// this entity (the root of its hierarchy), whoever moves it. Each update compares the root's translation
// with the one of the last move and, once some coordinate has changed by 0.0001 or more, adds the change to
// every root entity in contact (slow motion adds up until then). A contact of a pressure button's
// "reactive_button_collider" counts as one of the button itself; entities with a parent, and the root
// itself, are never carried. Level data keeps the collider off bodies that something else already carries
// (a moving platform's riders), with its collision group.
// No settings, nothing saved. Updated in the gameplay bucket; main thread only.
class MoveContactsCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    MoveContactsCmp() : GameLogicCmp(Gameplay) {}
    MoveContactsCmp(const MoveContactsCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MoveContactsCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void OnCollisionStarted(const CollisionStartedEvent& event);
    void OnCollisionEnded(const CollisionEndedEvent& event);

    // The topmost ancestor of the owner (the owner itself without parent); empty without owner.
    std::shared_ptr<Entity> getRootEntity() const;
    // Adds d to the translation of every live contact.
    void MoveContacts(const glm::vec3& d);

    std::size_t getContactCount() const { return contacts.size(); }

private:
    // The entity a contact stands for: a button for its collider child; empty for one to ignore.
    std::shared_ptr<Entity> Carried(const std::shared_ptr<Entity>& other);

    std::vector<std::weak_ptr<Entity>> contacts;
    glm::vec3 last_position{0.0f};
    bool mWarnedOrphanCollider = false;
};
