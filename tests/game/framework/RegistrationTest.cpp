/*
 * Checks the game's class registrations against a hand-kept table, in both directions.
 * scGameClasses lists each game class with its engine parent, its struct-or-class keyword, whether
 * the factory creates it and whether it has properties. PlainName strips the keyword from an RTTI
 * name so that FindExpected can look the class up in the table. The first walk goes over
 * GameRegistration::getTypes() and follows each record's parent chain up to one of the engine
 * records in scEngineParents. The second walk goes over the table and checks that each class is
 * registered exactly once. The fixture calls EngineHarness::StartModules before every test body.
 */
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/IBase.h"
#include "core/PropertySystem.h"
#include "framework/CoolDown.h"
#include "framework/EventForwarderCmp.h"
#include "framework/GameRegistration.h"
#include "support/EngineHarness.h"
#include "world/Component.h"
#include "world/GameLogicCmp.h"

namespace
{
// Every game class the engine knows: its engine parent (the record chain, not always the class base),
// whether it is declared as a struct, whether the factory creates it and whether it has properties.
struct Expected
{
    const char* name;
    // Either a key of scEngineParents, which ends the chain walk, or the name of another table
    // entry, whose own parent is then followed.
    const char* parent;
    // Picks the prefix the RTTI name must carry: "struct " when true, "class " when false.
    bool isStruct;
    // When true, the registration entry must carry a non-null creatorName equal to the class name,
    // and Factory::Create of that name must succeed.
    bool hasCreator;
    // Compared with whether PropertySystem::getProperties returns a non-null table for the record.
    bool hasProperties;
};

// Example of a chain: AreaPatrolingPatternCmp goes to MovementPatternCmp, then to EnemyCmp, then
// to the engine record GameLogicCmp. Scoped names such as "ReactiveButtonCmp::ActivableObject" are
// stored exactly as PlainName returns them.
const Expected scGameClasses[] = {
    {"AreaPatrolingPatternCmp", "MovementPatternCmp", false, true, true},
    {"AstralMovementCmp", "InteractiveObjectCmp", false, true, true},
    {"AutoWaterLvlCmp", "InteractiveObjectCmp", false, true, false},
    {"AvoidObstaclesBehaviorCmp", "SteeringBehaviourCmp", false, true, false},
    {"BarsCmp", "Component", false, true, false},
    {"BlockAltererCmp", "InteractiveObjectCmp", false, true, false},
    {"BlockCmp", "InteractiveObjectCmp", false, true, true},
    {"BrightnessMenuCmp", "MenuCmp", false, true, false},
    {"ButtonFeedbackLightCmp", "GameLogicCmp", false, true, true},
    {"CamArroundPlayerCmp", "PlayerCameraControlCmp", false, true, false},
    {"CameraArcBallControllerCmp", "CameraControlCmp", false, true, true},
    {"CameraControlCmp", "GameLogicCmp", false, true, false},
    {"CameraControlSwitchCmp", "Component", false, true, false},
    {"CameraInstruction", "ISerializable", false, false, true},
    {"CameraInstructionBase", "ISerializable", true, false, false},
    {"CameraLogicForwarderCmp", "Component", false, true, true},
    {"CeilingDustCmp", "GameLogicCmp", false, true, false},
    {"ChangeToPlayerCamera", "CameraInstructionBase", true, false, false},
    {"ChangeToStaticCamera", "CameraInstructionBase", true, false, false},
    {"CheckpointCmp", "GameLogicCmp", false, true, true},
    {"CinematicAstralMovementCmp", "GameLogicCmp", false, true, true},
    {"CinematicPlayerSeedCmp", "GameLogicCmp", false, true, true},
    {"CinematicWaterMoveCmp", "GameLogicCmp", false, true, true},
    {"CollectibleCmp", "GameLogicCmp", false, true, true},
    {"CollectibleContainerCmp", "GameLogicCmp", false, true, false},
    {"CollectibleShineCmp", "GameLogicCmp", false, true, false},
    {"ConnectionEndCmp", "GameLogicCmp", false, true, false},
    {"ControlsMenuCmp", "MenuCmp", false, true, false},
    {"CoolDown", "ISerializable", false, false, true},
    {"CreditsMenuCmp", "MenuCmp", false, true, false},
    {"DataManagerCmp", "GameLogicCmp", false, true, false},
    {"DeleteSlotConfirmationMenuCmp", "MenuCmp", false, true, false},
    {"DirectionalMovementCmp", "GameLogicCmp", false, true, true},
    {"DisplayConfirmationMenuCmp", "MenuCmp", false, true, false},
    {"DisplayMenuCmp", "MenuCmp", false, true, false},
    {"DoorCmp", "InteractiveObjectCmp", false, true, true},
    {"EndCutScene", "CameraInstructionBase", true, false, true},
    {"EnemyCmp", "GameLogicCmp", false, true, false},
    {"EnemyKillerCmp", "GameLogicCmp", false, true, false},
    {"EnemySpawnerCmp", "GameLogicCmp", false, true, true},
    {"EventForwarderCmp", "Component", false, true, false},
    {"ExplosiveBallCmp", "GameLogicCmp", false, true, true},
    {"FPSCameraControlCmp", "CameraControlCmp", false, true, true},
    {"FallingTileCmp", "GameLogicCmp", false, true, true},
    {"FinalDoorCmp", "GameLogicCmp", false, true, true},
    {"FireBallLogicCmp", "GameLogicCmp", false, true, false},
    {"FireBallMovementCmp", "GameLogicCmp", false, true, false},
    {"FireBallSpawnerCmp", "GameLogicCmp", false, true, true},
    {"FragileFloorCmp", "GameLogicCmp", false, true, false},
    {"FragileWallCmp", "GameLogicCmp", false, true, false},
    {"GameExitConfirmationMenuCmp", "MenuCmp", false, true, false},
    {"GraphicsMenuCmp", "MenuCmp", false, true, false},
    {"GroundedCheckerCmp", "GameLogicCmp", false, true, false},
    {"HidePiecesCmp", "GameLogicCmp", false, true, false},
    {"HurtingEnemyCmp", "GameLogicCmp", false, true, true},
    {"InstructionIdentify", "CameraInstructionBase", true, false, true},
    {"InstructionPositionRotation", "CameraInstructionBase", true, false, true},
    {"InstructionWait", "CameraInstructionBase", true, false, true},
    {"InteractiveObjectCmp", "GameLogicCmp", false, false, false},
    {"IntroLogoCmp", "GameLogicCmp", false, true, true},
    {"KillingFloorCmp", "GameLogicCmp", false, true, false},
    {"LevelMusicCmp", "SoundLogicCmp", false, true, false},
    {"LightFlickeringCmp", "GameLogicCmp", false, true, true},
    {"LightParticleChangeCmp", "GameLogicCmp", false, true, true},
    {"LightPlayerDetectionCmp", "GameLogicCmp", false, true, false},
    {"LightUniformFlickCmp", "GameLogicCmp", false, true, true},
    {"LimboCmp", "GameLogicCmp", false, true, false},
    {"LocalisedTextCmp", "Component", false, true, false},
    {"Loop", "CameraInstructionBase", true, false, true},
    {"MagneticPowerLogicCmp", "GameLogicCmp", false, true, false},
    {"MainMenuCmp", "MenuCmp", false, true, false},
    {"MenuButtonCmp", "MenuButtonInterfaceCmp", false, true, true},
    {"MenuButtonInterfaceCmp", "GameLogicCmp", false, false, false},
    {"MenuCmp", "GameLogicCmp", false, false, false},
    {"MenuMultiOptionButtonCmp", "MenuButtonCmp", false, true, true},
    {"MenuMultiOptionButtonCmp::OptionData", "ISerializable", true, false, false},
    {"MenuMultiOptionSideButtonCmp", "MenuButtonInterfaceCmp", false, true, false},
    {"MinionAltarFeedback", "InteractiveObjectCmp", false, true, true},
    {"MinionPMCmp", "GameLogicCmp", false, true, true},
    {"MinionPowerFeedbackCmp", "GameLogicCmp", false, true, false},
    {"MoonFloodgateCmp", "InteractiveObjectCmp", false, true, true},
    {"MoveContactsCmp", "GameLogicCmp", false, true, false},
    {"MovementPatternCmp", "EnemyCmp", false, true, false},
    {"MovingPlatformCmp", "GameLogicCmp", false, true, true},
    {"MovingWallDustCmp", "GameLogicCmp", false, true, true},
    {"MovingWallKiller", "Component", false, true, true},
    {"NinePuzzleCellCmp", "InteractiveObjectCmp", false, true, true},
    {"NinePuzzleCmp", "InteractiveObjectCmp", false, true, true},
    {"NinePuzzleCubeCmp", "InteractiveObjectCmp", false, true, true},
    {"NodePathCmp", "GameLogicCmp", false, true, true},
    {"NodePathNodeCmp", "Component", false, true, true},
    {"NodePatrolingPatternCmp", "MovementPatternCmp", false, true, true},
    {"OptionsMenuCmp", "MenuCmp", false, true, false},
    {"ParticleEmmitterTriggerCmp", "GameLogicCmp", false, true, true},
    {"PauseMenuCmp", "GameLogicCmp", false, true, false},
    {"PauseMenuConfirmationWindow", "MenuCmp", false, true, false},
    {"PlatformActivatorCmp", "GameLogicCmp", false, true, true},
    {"PlatformNode", "ISerializable", false, false, true},
    {"PlaySoundWhenMovingCmp", "SoundLogicCmp", false, true, true},
    {"PlayerCameraControlCmp", "CameraControlCmp", false, true, true},
    {"PlayerCollFeedbackCmp", "GameLogicCmp", false, true, false},
    {"PlayerControlCmp", "GameLogicCmp", false, true, true},
    {"PlayerHealthCmp", "GameLogicCmp", false, true, true},
    {"PlayerInRoomCmp", "InteractiveObjectCmp", false, true, false},
    {"PlayerLifeEmissiveCmp", "GameLogicCmp", false, true, false},
    {"PlayerLightCmp", "GameLogicCmp", false, true, false},
    {"PowerContainerCmp", "GameLogicCmp", false, true, false},
    {"PowerPickableCmp", "GameLogicCmp", false, true, true},
    {"PowerTransferCmp", "InteractiveObjectCmp", false, true, true},
    {"PushingEnemyCmp", "GameLogicCmp", false, true, true},
    {"ReactiveButtonCmp", "InteractiveObjectCmp", false, true, true},
    {"ReactiveButtonCmp::ActivableObject", "ISerializable", true, false, true},
    {"ReactiveTriggerCmp", "InteractiveObjectCmp", false, true, true},
    {"ScaleCmp", "InteractiveObjectCmp", false, true, true},
    {"ScalePlatformCmp", "InteractiveObjectCmp", false, true, true},
    {"SceneTransitionCmp", "GameLogicCmp", false, true, false},
    {"ScriptableCameraControl", "CameraControlCmp", false, true, true},
    {"SeekAvoidBehaviorCmp", "SteeringBehaviourCmp", false, true, true},
    {"SeekBehaviorCmp", "SteeringBehaviourCmp", false, true, false},
    {"ShooterEnemyBehaviorCmp", "EnemyCmp", false, true, true},
    {"SlotSelectionMenuCmp", "MenuCmp", false, true, false},
    {"SoundLogicCmp", "GameLogicCmp", false, true, false},
    {"SoundMenuCmp", "MenuCmp", false, true, false},
    {"SpearEnemyBehaviorCmp", "EnemyCmp", false, true, true},
    {"StartCutScene", "CameraInstructionBase", true, false, true},
    {"SteeringBehaviourCmp", "GameLogicCmp", false, true, false},
    {"StrongPowerLogicCmp", "GameLogicCmp", false, true, true},
    {"TeleportCmp", "GameLogicCmp", false, true, true},
    {"TipActivatorCmp", "GameLogicCmp", false, true, true},
    {"TipDealerCmp", "GameLogicCmp", false, true, false},
    {"TrapDoorCmp", "InteractiveObjectCmp", false, true, false},
    {"ViewFieldCmp", "EnemyCmp", false, true, true},
    {"WailerCmp", "SoundLogicCmp", false, true, false},
    {"WaterAltarCmp", "InteractiveObjectCmp", false, true, true},
    {"WaterFeedbackCmp", "InteractiveObjectCmp", false, true, false},
    {"WaterMovementCmp", "GameLogicCmp", false, true, false},
};

// A linear scan of the table. It returns nullptr for any name not in it, such as the engine names
// "Component", "GameLogicCmp" and "ISerializable".
const Expected* FindExpected(const std::string& name)
{
    for (const Expected& e : scGameClasses)
    {
        // Exact, case-sensitive comparison of a std::string with the entry's C string.
        if (name == e.name)
            return &e;
    }
    return nullptr;
}

// The engine records game classes hang from.
const std::map<std::string, const RTTI*> scEngineParents = {
    {"Component", &Component::scType},
    {"GameLogicCmp", &GameLogicCmp::scType},
    {"ISerializable", &ISerializable::scType},
};

// Returns everything after the first blank of the RTTI name, so "class CoolDown" gives "CoolDown"
// and "struct MenuMultiOptionButtonCmp::OptionData" gives "MenuMultiOptionButtonCmp::OptionData".
// A name with no blank is returned whole.
std::string PlainName(const RTTI& type)
{
    const char* blank = std::strchr(type.name(), ' ');
    return blank ? blank + 1 : type.name();
}

// Each TEST_F below runs with the modules started. The Factory and PropertySystem singletons are
// read only after SetUp has run.
class RegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineHarness::StartModules(); }
};
} // namespace

// EventForwarderCmp and CoolDown come from different headers. Finding both proves that more than
// one registering unit reached the link, and an engine class must find nothing.
TEST_F(RegistrationTest, ClassesOfThisProgramAreListed)
{
    // Registrations live in static initialisers of the object files: none may be dropped at link time.
    for (const RTTI* type : {&EventForwarderCmp::scType, &CoolDown::scType})
        EXPECT_NE(GameRegistration::findType(*type), nullptr) << type->name();
    // ASSERT rather than EXPECT: the next line dereferences the result, so a missing entry must
    // stop the test before that happens.
    ASSERT_NE(GameRegistration::findType(EventForwarderCmp::scType), nullptr);
    EXPECT_STREQ(GameRegistration::findType(EventForwarderCmp::scType)->creatorName, "EventForwarderCmp");
    // GameLogicCmp is an engine record, so findType must return nullptr for it even though game
    // classes derive from it.
    EXPECT_EQ(GameRegistration::findType(GameLogicCmp::scType), nullptr) << "engine classes are not listed";
}

// Walks what is registered and checks each entry against the table. An entry that is missing from
// the table fails; a table row that was never registered is left to the next test.
TEST_F(RegistrationTest, EveryGameClassHasItsNameParentsCreatorAndProperties)
{
    const Factory& factory = ISingleton<Factory>::getInstance();
    const PropertySystem& properties = ISingleton<PropertySystem>::getInstance();
    // Records are compared by address, so the same RTTI object listed twice fails the insert.
    std::set<const RTTI*> seen;
    for (const GameRegistration::GameType& entry : GameRegistration::getTypes())
    {
        const RTTI& type = *entry.type;
        EXPECT_TRUE(seen.insert(&type).second) << type.name() << " listed twice";
        const std::string plain = PlainName(type);
        const Expected* expected = FindExpected(plain);
        // ASSERT ends the whole test at the first unknown class, because every later check reads
        // *expected.
        ASSERT_NE(expected, nullptr) << "\"" << type.name() << "\" is not a game class";
        SCOPED_TRACE(type.name());

        // For example, CoolDown has isStruct false, so its full name must be exactly "class
        // CoolDown".
        EXPECT_EQ(std::string(type.name()), std::string(expected->isStruct ? "struct " : "class ") + plain);

        // The parent chain, up to the engine record it hangs from.
        const Expected* step = expected;
        // The walk moves the record and the table step upward together. At each level the record's
        // base must match the step's parent. At an engine parent the base is checked by pointer
        // identity and the walk stops; otherwise the base is checked by plain name and the walk
        // climbs one level.
        const RTTI* record = &type;
        while (step != nullptr)
        {
            const RTTI* parent = record->getBaseType();
            ASSERT_NE(parent, nullptr);
            // Engine parents have no table row, so they are matched by RTTI address rather than by
            // name.
            auto engine = scEngineParents.find(step->parent);
            if (engine != scEngineParents.end())
            {
                EXPECT_EQ(parent, engine->second) << "engine parent " << step->parent;
                break;
            }
            EXPECT_EQ(PlainName(*parent), step->parent);
            record = parent;
            // The step becomes nullptr when the parent is neither an engine record nor a table
            // row, which ends the loop.
            step = FindExpected(step->parent);
        }

        EXPECT_EQ(entry.creatorName != nullptr, expected->hasCreator);
        if (entry.creatorName != nullptr)
        {
            EXPECT_EQ(plain, entry.creatorName);
            // Creates an object through the name stored in the registration. The object's RTTI
            // must be this very record, compared by address, not just a record of the same name.
            std::shared_ptr<IBase> made = factory.Create(entry.creatorName);
            ASSERT_TRUE(made);
            EXPECT_EQ(&made->getRTTI(), &type);
            // Only components have getName; theirs must equal the creator name, for example
            // "EventForwarderCmp".
            if (type.isDerivedOf(Component::scType))
            {
                EXPECT_STREQ(std::static_pointer_cast<Component>(made)->getName(), entry.creatorName);
            }
        }
        // Both directions are checked: a table that should be there but is missing fails, and so
        // does one present on a class marked false.
        EXPECT_EQ(properties.getProperties(type) != nullptr, expected->hasProperties);
    }
}

// The other way round: every class of the table is registered exactly once, under its engine parent, with
// its creator and property table, so a lost registration line fails here while the walk above, which
// only checks what was registered, would still pass.
TEST_F(RegistrationTest, EveryExpectedClassIsRegisteredOnceWithItsParentAndCreator)
{
    const Factory& factory = ISingleton<Factory>::getInstance();
    const PropertySystem& properties = ISingleton<PropertySystem>::getInstance();
    // Plain name maps to every entry carrying that name, so a duplicate registration shows up as a
    // vector longer than one instead of overwriting the first.
    std::map<std::string, std::vector<const GameRegistration::GameType*>> listed;
    for (const GameRegistration::GameType& entry : GameRegistration::getTypes())
        listed[PlainName(*entry.type)].push_back(&entry);

    for (const Expected& expected : scGameClasses)
    {
        SCOPED_TRACE(expected.name);
        // The instruction variant is a template instance: its record is named for the template ("class
        // VariantType<...>") and is not in the game's list.
        if (std::string(expected.name) == "CameraInstruction")
            continue;
        const auto found = listed.find(expected.name);
        if (found == listed.end())
        {
            // ADD_FAILURE then continue, so one lost registration is reported and the remaining
            // rows are still checked.
            ADD_FAILURE() << "not registered";
            continue;
        }
        // ASSERT stops the test here, because a duplicate leaves it unclear which entry the checks
        // below should read.
        ASSERT_EQ(found->second.size(), 1u) << "registered more than once";
        const GameRegistration::GameType& entry = *found->second.front();

        // Only the direct parent is compared here; the full chain is walked in the previous test.
        const RTTI* parent = entry.type->getBaseType();
        ASSERT_NE(parent, nullptr);
        const auto engine = scEngineParents.find(expected.parent);
        if (engine != scEngineParents.end())
            EXPECT_EQ(parent, engine->second) << "engine parent " << expected.parent;
        else
            EXPECT_EQ(PlainName(*parent), expected.parent);

        // ASSERT, because the checks below pass creatorName to EXPECT_STREQ and use the table's
        // flag to decide whether to call the factory.
        ASSERT_EQ(entry.creatorName != nullptr, expected.hasCreator);
        if (expected.hasCreator)
        {
            EXPECT_STREQ(entry.creatorName, expected.name);
            // Creates by the table's name rather than the entry's, so a factory key that differs
            // from the class name fails here.
            const std::shared_ptr<IBase> made = factory.Create(expected.name);
            ASSERT_TRUE(made) << "the factory has no creator";
            EXPECT_EQ(&made->getRTTI(), entry.type);
        }
        EXPECT_EQ(properties.getProperties(*entry.type) != nullptr, expected.hasProperties);
    }
}

// Factory lookup is by exact string: a lower-case variant, a trailing blank and the full RTTI name
// "class EventForwarderCmp" all yield an empty pointer.
TEST_F(RegistrationTest, CreatorNamesMatchExactly)
{
    const Factory& factory = ISingleton<Factory>::getInstance();
    EXPECT_TRUE(factory.Create("EventForwarderCmp"));
    for (const char* name : {"eventforwardercmp", "EventForwarderCmp ", "class EventForwarderCmp"})
        EXPECT_FALSE(factory.Create(name)) << '"' << name << '"';
}
