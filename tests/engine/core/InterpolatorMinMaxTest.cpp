/*
 * Tests MinMax, a pair of min and max values. It loads from a JSON array of one or two elements,
 * each vector element uses the vector's own array form, it saves as a two-element array, and its
 * properties load named min and max.
 */
#include "core/MinMax.h"

#include <gtest/gtest.h>

#include "InterpolatorTestHelpers.h"

using namespace interptest;

TEST(MinMaxTest, LoadsFromAnArrayOfOneOrTwo)
{
    struct Case
    {
        const char* what;
        const char* json;
        float min, max; // both start at -1
        bool warns;
    } const cases[] = {
        {"one element sets both", "[3]", 3, 3, false},
        {"two elements", "[1, 2]", 1, 2, false},
        {"extra elements are ignored", "[1, 2, 3]", 1, 2, false},
        {"a null element keeps its field", "[null, 5]", -1, 5, false},
        {"an empty array keeps both", "[]", -1, -1, false},
        {"null keeps both", "null", -1, -1, false},
        {"not an array", R"({"min": 1})", -1, -1, true},
        {"an element of the wrong kind", R"(["low", 4])", -1, 4, true},
    };
    for (const Case& c : cases)
    {
        // Both fields start at -1, so any field that Load leaves alone reads -1 in the table.
        MinMax<float> range(-1.0f, -1.0f);
        ConsoleCapture log;
        EXPECT_NO_THROW(range.Load(ParseJson(c.json))) << c.what;
        EXPECT_EQ(range.min, c.min) << c.what;
        EXPECT_EQ(range.max, c.max) << c.what;
        // Only a non-array value or an element of the wrong kind logs a warning; null and an empty
        // array pass silently.
        EXPECT_EQ(log.Take().find("WARNING MinMax::Load") != std::string::npos, c.warns) << c.what;
    }
}

TEST(MinMaxTest, VectorsUseTheVectorFormAndSaveAsAPair)
{
    MinMax<glm::vec4> colour;
    // Each element uses the vector form: [1] fills every component, giving vec4(1), and the
    // three-value element comes out with a fourth component of 1.
    colour.Load(ParseJson("[[0.2, 0.4, 0.6], [1]]"));
    EXPECT_EQ(colour.min, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(colour.max, glm::vec4(1.0f));

    MinMax<glm::vec2> area(glm::vec2(1, 2), glm::vec2(3, 4));
    EXPECT_EQ(area.Save(), ParseJson("[[1.0, 2.0], [3.0, 4.0]]"));
    MinMax<float> range(0.5f, 2.0f);
    EXPECT_EQ(range.Save(), ParseJson("[0.5, 2.0]"));
}

TEST_F(InterpolatorEngine, MinMaxPropertiesLoadMinAndMax)
{
    MinMax<glm::vec3> range;
    // The property path reads named members; a one-element max array fills all three components.
    range.LoadProperties(ParseJson(R"({"min": [1, 2, 3], "max": [4]})"), false);
    EXPECT_EQ(range.min, glm::vec3(1, 2, 3));
    EXPECT_EQ(range.max, glm::vec3(4));
}
