// Resource handles: assignment by name, equality, JSON form, and the component-type reference.

#include <stdexcept>
#include <string>

#include <json/value.h>

#include <gtest/gtest.h>

#include "world/ComponentType.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "world/ResourceWrapper.h"

#include "ResourceTestHarness.h"

namespace
{
class ResourceWrapperTest : public ResourceTest
{
protected:
    // The base SetUp must run first, because the scan needs the memory manager and the
    // ResourceManager instance.
    void SetUp() override
    {
        ResourceTest::SetUp();
        // The capture swallows the scan's warnings, such as those for unknown extensions and name
        // clashes, so each test's own capture starts clean.
        ConsoleCapture quiet;
        Manager().ScanAndCreateResources(Fixture("scan").c_str());
    }
};

TEST_F(ResourceWrapperTest, MissingNameGivesEmptyHandleAndNamesTheType)
{
    ConsoleCapture log;
    ResourceWrapper<JsonResource> missing("Missing.json", true);
    EXPECT_EQ(log.Take(),
              "WARNING ResourceManager::get: Requesting unexistent resource \"Missing.json\" with key "
              "type <class JsonResource>\n");
    EXPECT_TRUE(missing.isNull());
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ(missing.get(), nullptr);
    // Saving an empty handle gives a null Json value.
    EXPECT_TRUE(missing.Save().isNull());

    // An empty name, the flag-false constructor and TryAssign stay silent.
    ConsoleCapture silent;
    // An empty name stays silent even with the warning flag set.
    ResourceWrapper<JsonResource> unnamed("", true);
    ResourceWrapper<JsonResource> tried("Missing.json", false);
    EXPECT_FALSE(tried.TryAssign("Missing.json"));
    EXPECT_EQ(silent.Take(), "");
    EXPECT_TRUE(unnamed.isNull());
    EXPECT_TRUE(tried.isNull());
}

TEST_F(ResourceWrapperTest, HandlesAreEqualOnlyWhenNamingTheSameLiveResource)
{
    const ResourceWrapper<JsonResource> lower("application", true);
    const ResourceWrapper<JsonResource> upper("APPLICATION", true);
    const ResourceWrapper<JsonResource> copy = upper;
    const ResourceWrapper<JsonResource> other("hub", true);
    const ResourceWrapper<JsonResource> emptyA, emptyB;

    EXPECT_TRUE(lower == upper);
    EXPECT_TRUE(copy == lower);
    EXPECT_FALSE(lower != upper);
    EXPECT_TRUE(lower != other);
    // Two empty handles compare unequal: equality needs a live resource on both sides.
    EXPECT_FALSE(emptyA == emptyB);
    EXPECT_TRUE(emptyA != emptyB);
    EXPECT_FALSE(emptyA == lower);
    EXPECT_FALSE(lower == emptyA);
}

TEST_F(ResourceWrapperTest, TryAssignKeepsTheEarlierResourceOnMiss)
{
    ResourceWrapper<JsonResource> handle("hub", true);
    const ResourceWrapper<JsonResource> hub = handle;
    // On a miss TryAssign returns false and keeps the resource it already held.
    EXPECT_FALSE(handle.TryAssign("Nothing"));
    EXPECT_TRUE(handle == hub);
    EXPECT_TRUE(handle.TryAssign("Application"));
    EXPECT_EQ(handle.getUnderlyingResource()->getName(), "application");

    // Assign, by contrast, empties the handle on a miss.
    ConsoleCapture quiet;
    handle.Assign("Nothing");
    EXPECT_TRUE(handle.isNull());
}

TEST_F(ResourceWrapperTest, JsonFormIsTheLowerCaseName)
{
    ResourceWrapper<JsonResource> handle;
    // Loading from a JSON string assigns by name. "HUB" resolves to the resource stored as "hub",
    // and Save writes that lower-case name back.
    handle.Load(Json::Value("HUB"));
    ASSERT_TRUE(handle.isValid());
    EXPECT_EQ(handle.Save(), Json::Value("hub"));
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_EQ(handle.get()->getData()["name"].asString(), "hub");

    handle.Load(Json::Value()); // null: unchanged
    EXPECT_EQ(handle.Save(), Json::Value("hub"));

    // Every non-null value that is not a string throws, and the handle keeps "hub".
    const Json::Value wrongTypes[] = {Json::Value(3), Json::Value(true), Json::Value(Json::objectValue),
                                      Json::Value(Json::arrayValue)};
    for (const Json::Value& value : wrongTypes)
        EXPECT_THROW(handle.Load(value), std::exception) << value.toStyledString();
    EXPECT_EQ(handle.Save(), Json::Value("hub"));
}

TEST(ComponentTypeTest, LoadsOnlyFromStringsAndSavesNull)
{
    ComponentType type;
    // A non-string throws and leaves the type unset, and saving an unset type gives null.
    EXPECT_THROW(type.Load(Json::Value(7)), std::exception);
    EXPECT_EQ(type.getType(), nullptr);
    EXPECT_TRUE(type.Save().isNull());
}
} // namespace
