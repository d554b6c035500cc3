#pragma once
// Checkpoint records: the events that carry a checkpoint document and the helpers that read and write
// one entity's entry in it.
//
// A checkpoint document is a JSON object of categories ("triggers", "pushable_block", ...); each category
// is an object whose members are entities' previous identifiers in decimal ("17"), each holding that
// entity's state in the form its component chooses. The previous identifier survives restarts and
// reloads from a save slot, the run-time identifier does not.
//
// Taking a checkpoint (the taker, within one handler call):
//     RequestLastSavedCheckpointDataEvent request;          // the data manager copies its newest document
//     Messaging::trigger_event(request);
//     CheckpointTakenEvent taken(std::move(request.data), taker, position);
//     Messaging::trigger_event(taken);                      // components write their entries
//     ... mark "taken_checkpoint" ...
//     Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(taken.data)));
// Restoring: at each scene start the data manager sends CheckpointLoadEvent with its newest document;
// components read their entry with CheckpointRecords::getEntityData and skip what is missing.
// Every event here is sent with Messaging::trigger_event. Main thread only.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Event.h"

class Entity;

namespace CheckpointRecords
{
// The member name of an entity's entry: its previous identifier in decimal, without leading zeros.
std::string EntityKey(const Entity& entity);
// Whether the entity has a previous identifier to key an entry by (it came from the level's data); an
// entity made while the level runs has none, and would share its key with every other such entity.
bool HasKey(const Entity& entity);
// The guard of every entry, run by getEntityData and CheckpointTakenEvent::setEntityData: true when the
// entity has a key. Without one nothing of its is written or read. An entity inside an object the level
// placed (the object has an id, the entity none) is a gap in the level's data: the first time, one
// warning names it and its document. One whose object has no id either was made while the level runs
// (a spawned enemy) and keeps no record by design: it is skipped quietly.
bool CheckKey(const Entity& entity, const char* category);
// The entity's entry under `category`, or a null value when the entity has no key (CheckKey), or the
// document, the category or the entry is missing or not an object where one is expected (malformed data
// reads as missing; a category that is not an object is also logged).
const Json::Value& getEntityData(const Json::Value& document, const char* category, const Entity& entity);
} // namespace CheckpointRecords

// A checkpoint is being taken: every stateful component writes its entity's entry into `data`, which
// starts as a copy of the newest checkpoint (so entries nobody rewrites carry over). Lives on the taker's
// stack for one take.
class CheckpointTakenEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    // The document is moved in (the caller's value is left null).
    CheckpointTakenEvent(Json::Value&& document, const std::shared_ptr<Entity>& taker,
                         const glm::vec3& position);

    // Stores `value` as the entity's entry of `category`, creating the category as needed and replacing
    // an earlier entry. A category that holds something other than an object is replaced by an object.
    // An entity without a key (CheckpointRecords::CheckKey) writes nothing.
    void setEntityData(const char* category, const Entity& entity, const Json::Value& value);
    void setEntityData(const char* category, const Entity& entity, Json::Value&& value);

    // The root entity of whoever took the checkpoint.
    std::shared_ptr<Entity> getTaker() const { return mTaker; }
    const glm::vec3& getPosition() const { return mPosition; }

    Json::Value data;

private:
    Json::Value& Category(const char* category);

    std::shared_ptr<Entity> mTaker;
    glm::vec3 mPosition;
};

// Sent by the data manager at each scene start when it holds a checkpoint. Refers to the manager's
// newest document: read it during delivery only, never keep the reference.
class CheckpointLoadEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit CheckpointLoadEvent(const Json::Value& document) : data(document) {}

    const Json::Value& data;
};

// A request for the newest checkpoint: `data` is null when sent and holds a copy of the newest document
// afterwards, or stays null when there is none.
class RequestLastSavedCheckpointDataEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    Json::Value data;
};

// A finished checkpoint document for the data manager's stack, where it becomes the newest.
class SaveCheckpointManagerDataEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit SaveCheckpointManagerDataEvent(Json::Value&& document) : data(std::move(document)) {}

    Json::Value data;
};
