// The load context: the innermost document, entity and key in force name where data comes from, and a
// scope left by an exception keeps its place until the failure is taken, while a failure handled below
// the outermost scope is forgotten.

#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/LoadContext.h"

using detail::LoadPlace;
using detail::LoadScope;

TEST(LoadContextTest, InnermostScopesNameThePlace)
{
    EXPECT_EQ(LoadPlace(), "");
    EXPECT_EQ(LoadPlace("mass"), " (key \"mass\")");
    {
        LoadScope spaces(LoadScope::DOCUMENT, "level.spaces");
        LoadScope crate(LoadScope::ENTITY, "crate");
        EXPECT_EQ(LoadPlace("mass"), " (document \"level.spaces\", entity \"crate\", key \"mass\")");
        {
            LoadScope archetype(LoadScope::DOCUMENT, "crate.arche");
            LoadScope key(LoadScope::KEY, "cmps");
            EXPECT_EQ(LoadPlace(), " (document \"crate.arche\", entity \"crate\", key \"cmps\")");
        }
        EXPECT_EQ(LoadPlace(), " (document \"level.spaces\", entity \"crate\")");
    }
    EXPECT_EQ(LoadPlace(), "");
}

TEST(LoadContextTest, FailedPlaceIsKeptUntilTakenOrHandledBelow)
{
    try
    {
        LoadScope document(LoadScope::DOCUMENT, "Application.json");
        LoadScope key(LoadScope::KEY, "first_scene");
        throw std::runtime_error("bad");
    }
    catch (const std::exception&)
    {
    }
    EXPECT_EQ(detail::TakeFailedLoadPlace(), "document \"Application.json\", key \"first_scene\"");
    EXPECT_EQ(detail::TakeFailedLoadPlace(), "");

    // Caught and handled inside an outer scope that then closes normally: nothing is left over.
    {
        LoadScope outer(LoadScope::DOCUMENT, "level.spaces");
        try
        {
            LoadScope inner(LoadScope::DOCUMENT, "broken.arche");
            throw 1;
        }
        catch (int)
        {
        }
    }
    EXPECT_EQ(detail::TakeFailedLoadPlace(), "");
}

TEST(LoadContextTest, FiniteAsAFloat)
{
    EXPECT_TRUE(detail::IsFiniteFloat(3.4e38));
    EXPECT_TRUE(detail::IsFiniteFloat(-1.0));
    EXPECT_FALSE(detail::IsFiniteFloat(1e39));
    EXPECT_FALSE(detail::IsFiniteFloat(-1e39));
    EXPECT_FALSE(detail::IsFiniteFloat(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(detail::IsFiniteFloat(std::numeric_limits<double>::quiet_NaN()));
}
