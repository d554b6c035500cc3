#pragma once
// Registration of the game's classes with the engine.
//
// Every game class the engine must know (components, nested persistable values) is made known from its
// own source file by static registrations, without any central list. The engine's idioms do the work
// (RTTI.h, Factory.h, Property.h); these macros add the class to the game's own list of types, so that
// tools and tests can walk every game class the program carries:
//
//     // BlockCmp.h
//     class BlockCmp : public InteractiveObjectCmp
//     {
//     public:
//         RTTI_DECLARE_TYPE;
//         CREATOR_DECLARE;
//         PROPERTIES_DECLARE;
//         ...
//     };
//
//     // BlockCmp.cpp, at namespace scope:
//     GAME_CLASS_TYPE(BlockCmp, InteractiveObjectCmp);      // record "class BlockCmp", parent's record
//     GAME_CREATOR(BlockCmp);                               // factory name "BlockCmp" (priority 4)
//     PROPERTIES_BEGIN(BlockCmp)                            // property table (priority 7)
//         GUARDED_PROPERTY("position", mPosition);
//     PROPERTIES_END
//
//     GAME_STRUCT_TYPE(ReactiveButtonCmp::ActivableObject, ISerializable); // "struct ReactiveButtonCmp::..."
//
// The parent given is the class's engine parent, which is not always its class base (CheckpointCmp names
// GameLogicCmp). The record's name is spelled from the class name as written, so it must be written
// fully qualified as the data expects. Registrations only append to lists; creators and property tables
// run when the program's entry calls detail::Setup::InitializeModules. Main thread only.

#include <cstddef>
#include <vector>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "core/Setup.h"

namespace GameRegistration
{

// One game class: its record and, when it has one, the name the factory knows it by.
struct GameType
{
    const RTTI* type;
    const char* creatorName; // null when the class has no creator
};

// Appends the record to the game's list (once per record); always returns true.
bool AddType(const RTTI& type);
// Notes the factory name of an already listed record (adding the record when it is not listed yet);
// always returns true.
bool AddCreatorName(const RTTI& type, const char* name);

// Every game class registered so far, in registration order.
const std::vector<GameType>& getTypes();
// The entry of a record, or null.
const GameType* findType(const RTTI& type);

} // namespace GameRegistration

#define GAME_REGISTRATION_CONCAT_(a, b) a##b
#define GAME_REGISTRATION_CONCAT(a, b) GAME_REGISTRATION_CONCAT_(a, b)
#define GAME_REGISTRATION_FLAG GAME_REGISTRATION_CONCAT(sbGameRegistration_, __LINE__)

// The record of a game class ("class <Class>") under its engine parent, entered in the game's list.
#define GAME_CLASS_TYPE(Class, Parent)                                                                       \
    RTTI_DEFINE_TYPE(Class, "class " #Class, Parent);                                                        \
    namespace                                                                                                \
    {                                                                                                        \
    const bool GAME_REGISTRATION_FLAG = ::GameRegistration::AddType(Class::scType);                          \
    }                                                                                                        \
    static_assert(true, "")

// The same for a type declared as a struct ("struct <Class>").
#define GAME_STRUCT_TYPE(Class, Parent)                                                                      \
    RTTI_DEFINE_TYPE(Class, "struct " #Class, Parent);                                                       \
    namespace                                                                                                \
    {                                                                                                        \
    const bool GAME_REGISTRATION_FLAG = ::GameRegistration::AddType(Class::scType);                          \
    }                                                                                                        \
    static_assert(true, "")

// The creator of a game class under its plain class name (the class declares CREATOR_DECLARE).
#define GAME_CREATOR(Class)                                                                                  \
    CREATOR_REGISTER(Class);                                                                                 \
    namespace                                                                                                \
    {                                                                                                        \
    const bool GAME_REGISTRATION_FLAG = ::GameRegistration::AddCreatorName(Class::scType, #Class);           \
    }                                                                                                        \
    static_assert(true, "")
