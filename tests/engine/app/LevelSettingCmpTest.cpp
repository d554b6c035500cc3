// Level settings: loading the physics and graphics groups, handing gravity and drag to the physics system
// when the entity initialises, property overrides, cloning and the graphics hand-over hook.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "physics/PhysicsSystem.h"
#include "app/LevelSettingCmp.h"

#include "engine/world/EntityTestHarness.h"

// Each test gets fresh factory, property and physics state.
class LevelSettingCmpTest : public EntityWorldTest
{
protected:
    void SetUp() override
    {
        EntityWorldTest::SetUp();
        // Registers property checkers for the component and its two nested groups, so overrides
        // can reach both.
        LevelSettingCmp::_Register_Properties_Checker();
        LevelSettingCmp::Physics::_Register_Properties_Checker();
        LevelSettingCmp::Graphics::_Register_Properties_Checker();
        // This creator lets MakeEntity build the component from the "LevelSettingCmp" key under
        // "cmps".
        ISingleton<Factory>::getInstance().AddCreator<LevelSettingCmp>("LevelSettingCmp");
        // Initialisation needs a system to hand gravity and drag to.
        // WithoutPhysicsSystemInitialisationOnlyWarns shuts it down on purpose.
        PhysicsSystem::InitializeInstance();
    }
    void TearDown() override
    {
        // The hook is static, so clearing it stops ReceiveGraphics from being called in later
        // tests.
        LevelSettingCmp::setGraphicsSettingsHook(nullptr);
        // This check is needed because one test has already shut the system down.
        if (PhysicsSystem::hasInstance())
            PhysicsSystem::ShutdownInstance();
        EntityWorldTest::TearDown();
    }

    // An entity holding one LevelSettingCmp with the given document, initialised as a scene does it.
    static std::shared_ptr<Entity> Level(const std::string& settings)
    {
        std::shared_ptr<Entity> entity =
            MakeEntity(R"({"name": "level", "cmps": {"LevelSettingCmp": )" + settings + "}}");
        // Initialising is the step that hands the settings over; loading alone does not.
        EntityTestAccess::Initialize(*entity, true, true);
        return entity;
    }
    static PhysicsSystem& Physics() { return PhysicsSystem::getInstance(); }
};

TEST_F(LevelSettingCmpTest, InitialisationHandsGravityAndDragToPhysics)
{
    const struct
    {
        const char* document;
        float gravity, drag;
    } cases[] = {
        {R"({})", 9.8f, 0.98f},
        {R"({"Physics": null})", 9.8f, 0.98f},
        {R"({"Physics": {"gravity": 20}})", 20.0f, 0.98f},
        {R"({"Physics": {"drag": 0.5, "gravity": null}})", 9.8f, 0.5f},
        {R"({"Physics": {"drag": 0.25, "gravity": 3}, "Graphics": {"ssao": true}})", 3.0f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        // The -1 sentinels prove each case wrote both values. Missing, null and null-valued keys
        // all give the defaults 9.8 and 0.98.
        Physics().setGravityForce(-1.0f);
        Physics().setDrag(-1.0f);
        std::shared_ptr<Entity> level = Level(c.document);
        ASSERT_TRUE(level->getComponent<LevelSettingCmp>());
        EXPECT_FLOAT_EQ(Physics().getGravityForce(), c.gravity);
        EXPECT_FLOAT_EQ(Physics().getDrag(), c.drag);
    }
}

TEST_F(LevelSettingCmpTest, LoadsTheGraphicsSwitchesAndKeepsMissingOnes)
{
    std::shared_ptr<LevelSettingCmp> settings = Memory::MakeShared<LevelSettingCmp>();
    settings->Load(Parse(R"({"Graphics": {"lighting": true, "shadows": true, "ssao": false,
                                          "normal_mapping": true, "bloom_effect": true}})"));
    // The second Load changes only shadows. The null bloom_effect and the absent keys keep their
    // earlier values.
    settings->Load(Parse(R"({"Graphics": {"shadows": false, "bloom_effect": null}})"));
    const LevelSettingCmp::Graphics& g = settings->getGraphics();
    EXPECT_TRUE(g.lighting);
    EXPECT_FALSE(g.shadows);
    EXPECT_FALSE(g.ssao);
    EXPECT_TRUE(g.normal_mapping);
    EXPECT_TRUE(g.bloom_effect);
    EXPECT_TRUE(settings->isActive());
    // A null Save means these settings are not written back into level data.
    EXPECT_TRUE(settings->Save().isNull());
}

TEST_F(LevelSettingCmpTest, BadValuesAreLoggedAndKept)
{
    std::shared_ptr<LevelSettingCmp> settings = Memory::MakeShared<LevelSettingCmp>();
    ConsoleCapture capture;
    // Within one object, the string gravity is refused while drag 0.5 is taken. The array Graphics
    // is refused whole.
    settings->Load(Parse(R"({"Physics": {"gravity": "strong", "drag": 0.5}, "Graphics": [true]})"));
    // The string "yes" leaves lighting false, while the boolean shadows is accepted.
    settings->Load(Parse(R"({"Graphics": {"lighting": "yes", "shadows": true}})"));
    const std::string log = capture.Take();
    EXPECT_FLOAT_EQ(settings->getPhysics().gravity, 9.8f);
    EXPECT_FLOAT_EQ(settings->getPhysics().drag, 0.5f);
    EXPECT_FALSE(settings->getGraphics().lighting);
    EXPECT_TRUE(settings->getGraphics().shadows);
    EXPECT_NE(log.find("WARNING LevelSettingCmp::Physics::Load: \"gravity\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING LevelSettingCmp::Graphics::Load: \"Graphics\" is not an object"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING LevelSettingCmp::Graphics::Load: \"lighting\""), std::string::npos) << log;
}

TEST_F(LevelSettingCmpTest, TheLastInitialisedLevelWins)
{
    std::shared_ptr<Entity> first = Level(R"({"Physics": {"gravity": 5, "drag": 0.1}})");
    // The second document has no drag, so its default 0.98 replaces the first level's 0.1; the
    // whole group is handed over.
    std::shared_ptr<Entity> second = Level(R"({"Physics": {"gravity": 7}})");
    EXPECT_FLOAT_EQ(Physics().getGravityForce(), 7.0f);
    EXPECT_FLOAT_EQ(Physics().getDrag(), 0.98f);
    // Nothing is put back when a level goes away.
    second.reset();
    EXPECT_FLOAT_EQ(Physics().getGravityForce(), 7.0f);
}

TEST_F(LevelSettingCmpTest, PropertyOverridesReachBothGroups)
{
    std::shared_ptr<LevelSettingCmp> settings = Memory::MakeShared<LevelSettingCmp>();
    // The key "class LevelSettingCmp" is the type name given to the RTTI.
    Property::LoadProperties(*settings, Parse(R"({"class LevelSettingCmp": {
        "Physics": {"gravity": 12}, "Graphics": {"bloom_effect": true, "lighting": true}}})"),
                             false);
    EXPECT_FLOAT_EQ(settings->getPhysics().gravity, 12.0f);
    // Keys the override leaves out keep their defaults.
    EXPECT_FLOAT_EQ(settings->getPhysics().drag, 0.98f);
    EXPECT_TRUE(settings->getGraphics().bloom_effect);
    EXPECT_TRUE(settings->getGraphics().lighting);
    EXPECT_FALSE(settings->getGraphics().ssao);
}

TEST_F(LevelSettingCmpTest, CloneCopiesBothGroups)
{
    std::shared_ptr<LevelSettingCmp> settings = Memory::MakeShared<LevelSettingCmp>();
    settings->Load(Parse(R"({"Physics": {"gravity": 4, "drag": 0.3},
                             "Graphics": {"shadows": true, "normal_mapping": true}})"));
    // Clone returns an IClonable pointer, so it is cast back to reach the groups.
    std::shared_ptr<LevelSettingCmp> copy = std::static_pointer_cast<LevelSettingCmp>(settings->Clone());
    EXPECT_FLOAT_EQ(copy->getPhysics().gravity, 4.0f);
    EXPECT_FLOAT_EQ(copy->getPhysics().drag, 0.3f);
    EXPECT_TRUE(copy->getGraphics().shadows);
    EXPECT_TRUE(copy->getGraphics().normal_mapping);
    EXPECT_FALSE(copy->getGraphics().lighting);
    EXPECT_STREQ(copy->getName(), "LevelSettingCmp");
}

namespace
{
// These record the last settings handed over and the number of calls.
LevelSettingCmp::Graphics gHandedOver;
int gHandOvers = 0;
void ReceiveGraphics(const LevelSettingCmp::Graphics& settings)
{
    gHandedOver = settings;
    ++gHandOvers;
}
} // namespace

TEST_F(LevelSettingCmpTest, GraphicsSwitchesReachTheHookAtInitialisation)
{
    // Reset because the counter persists across tests.
    gHandOvers = 0;
    Level(R"({"Graphics": {"ssao": true}})");
    EXPECT_EQ(gHandOvers, 0) << "no hook installed: the switches stay on the component";

    LevelSettingCmp::setGraphicsSettingsHook(&ReceiveGraphics);
    Level(R"({"Graphics": {"lighting": true, "bloom_effect": true}})");
    // Exactly one hand-over is expected, from the second level. ssao false shows the first level's
    // switches were not sent.
    EXPECT_EQ(gHandOvers, 1);
    EXPECT_TRUE(gHandedOver.lighting);
    EXPECT_TRUE(gHandedOver.bloom_effect);
    EXPECT_FALSE(gHandedOver.ssao);
}

TEST_F(LevelSettingCmpTest, WithoutPhysicsSystemInitialisationOnlyWarns)
{
    // With no physics system, InternalInit only warns, and the loaded gravity stays on the
    // component.
    PhysicsSystem::ShutdownInstance();
    ConsoleCapture capture;
    std::shared_ptr<Entity> level = Level(R"({"Physics": {"gravity": 3}})");
    const std::string log = capture.Take();
    EXPECT_NE(log.find("WARNING LevelSettingCmp::InternalInit: No physics system"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(level->getComponent<LevelSettingCmp>()->getPhysics().gravity, 3.0f);
}
