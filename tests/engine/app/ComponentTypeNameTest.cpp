// Engine components keep the name the factory and the level files know them by in scComponentTypeName,
// and answer getName with it.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "app/SimulationActorCmp.h"
#include "app/SimulationRegionCmp.h"
#include "app/SimulationRegionOptimizerCmp.h"
#include "core/Factory.h"
#include "world/GridCmp.h"

#include "engine/world/EntityTestHarness.h"

class ComponentTypeNameTest : public EntityWorldTest
{
};

TEST_F(ComponentTypeNameTest, ComponentsNameThemselvesAsTheFactoryDoes)
{
    Factory& factory = ISingleton<Factory>::getInstance();
    // Each creator is registered under the component's scComponentTypeName. The Create calls below
    // use the class name, so they find a creator only if the two strings are equal.
    factory.AddCreator<GridCmp>(GridCmp::scComponentTypeName);
    factory.AddCreator<SimulationActorCmp>(SimulationActorCmp::scComponentTypeName);
    factory.AddCreator<SimulationRegionCmp>(SimulationRegionCmp::scComponentTypeName);
    factory.AddCreator<SimulationRegionOptimizerCmp>(SimulationRegionOptimizerCmp::scComponentTypeName);

    const struct
    {
        const char* typeName;
        const char* className;
    } cases[] = {
        {GridCmp::scComponentTypeName, "GridCmp"},
        {SimulationActorCmp::scComponentTypeName, "SimulationActorCmp"},
        {SimulationRegionCmp::scComponentTypeName, "SimulationRegionCmp"},
        {SimulationRegionOptimizerCmp::scComponentTypeName, "SimulationRegionOptimizerCmp"},
    };
    for (const auto& c : cases)
    {
        // The constant itself must equal the class name.
        EXPECT_STREQ(c.typeName, c.className);
        // A null result means no creator is registered under this name.
        const std::shared_ptr<Component> component = factory.Create<Component>(c.className);
        ASSERT_NE(component, nullptr) << c.className;
        EXPECT_EQ(component->getName(), c.typeName) << c.className;
        EXPECT_TRUE(component->hasName(c.className)) << c.className;
        // The type's RTTI name must match the class name too.
        EXPECT_STREQ(component->getRTTI().very_pretty_name(), c.className);
    }
}
