#include "core/TypeSerializer.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempHome.h"
#include "core/Memory.h"
#include "support/JsonText.h"

namespace
{
constexpr float kOld = 9.0f; // what every component holds before a load

struct VectorCase
{
    const char* json;
    int size; // 2, 3 or 4 components
    glm::vec4 expected;
};

// Each float vector starts as all kOld and is loaded from the case's JSON.
glm::vec4 LoadFloatVector(const Json::Value& value, int size)
{
    switch (size)
    {
    case 2:
    {
        glm::vec2 v(kOld);
        TypeSerializer::Load(value, v);
        return glm::vec4(v, kOld, kOld);
    }
    case 3:
    {
        glm::vec3 v(kOld);
        TypeSerializer::Load(value, v);
        return glm::vec4(v, kOld);
    }
    default:
    {
        glm::vec4 v(kOld);
        TypeSerializer::Load(value, v);
        return v;
    }
    }
}
} // namespace

TEST(TypeSerializerTest, FloatVectorsLoadByArrayLength)
{
    const VectorCase cases[] = {
        {"[1.5]", 3, {1.5f, 1.5f, 1.5f, kOld}},                // one element fills every component
        {"[1, 2]", 3, {1.0f, 2.0f, kOld, kOld}},               // short array keeps z
        {"[1, null, 3]", 3, {1.0f, kOld, 3.0f, kOld}},         // null element keeps y
        {"[1, 2, 3, 4]", 3, {1.0f, 2.0f, 3.0f, kOld}},         // extra elements ignored
        {"null", 3, {kOld, kOld, kOld, kOld}},                 // null leaves the vector
        {"[]", 2, {kOld, kOld, kOld, kOld}},                   // empty array leaves the vector
        {"[4, 5]", 2, {4.0f, 5.0f, kOld, kOld}},               //
        {"[0.2, 0.4, 0.6]", 4, {0.2f, 0.4f, 0.6f, 1.0f}},      // colour without alpha gets w = 1
        {"[0.2, 0.4, 0.6, 0.5]", 4, {0.2f, 0.4f, 0.6f, 0.5f}}, //
        {"[0.3]", 4, {0.3f, 0.3f, 0.3f, 0.3f}},                // one element: w too
        {"[1, 2]", 4, {1.0f, 2.0f, kOld, 1.0f}},               // two elements: z kept, w = 1
        {"[1, 2, 3, null]", 4, {1.0f, 2.0f, 3.0f, kOld}},      // four elements: a null w is kept
        {"[true, 2, 3]", 3, {1.0f, 2.0f, 3.0f, kOld}},         // the library's conversion of a bool
    };
    for (const VectorCase& c : cases)
    {
        const glm::vec4 got = LoadFloatVector(ParseJson(c.json), c.size);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.json << " as vec" << c.size << ", component " << i;
    }
}

// Arrays built in code may have gaps (value[2] set on an empty array): a gap reads as a null element and
// keeps its component; the array's size still counts its last index. Scalars are not vectors.
TEST(TypeSerializerTest, FloatVectorsFromArraysWithGapsAndFromScalars)
{
    Json::Value lastOnly(Json::arrayValue);
    lastOnly[2] = 7.0;
    Json::Value secondOnly(Json::arrayValue);
    secondOnly[1] = 5.0;
    Json::Value fourth(Json::arrayValue);
    fourth[3] = 0.5;
    const struct
    {
        const Json::Value* value;
        int size;
        glm::vec4 expected;
    } cases[] = {
        {&lastOnly, 3, {kOld, kOld, 7.0f, kOld}},
        {&secondOnly, 3, {kOld, 5.0f, kOld, kOld}}, // size 2, not the one-element rule
        {&secondOnly, 4, {kOld, 5.0f, kOld, 1.0f}}, // two "elements": w = 1
        {&fourth, 4, {kOld, kOld, kOld, 0.5f}},
        {&fourth, 2, {kOld, kOld, kOld, kOld}}, // only elements past the vector
    };
    for (const auto& c : cases)
    {
        const glm::vec4 got = LoadFloatVector(*c.value, c.size);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "vec" << c.size << ", component " << i;
    }
    for (const char* scalar : {"5", "\"abc\"", "true", "{}"})
    {
        glm::vec3 v(kOld);
        EXPECT_THROW(TypeSerializer::Load(ParseJson(scalar), v), Json::LogicError) << scalar;
    }
}

TEST(TypeSerializerTest, IntVectorsHaveNoAlphaDefault)
{
    struct Case
    {
        const char* json;
        glm::ivec4 expected;
    } const cases[] = {
        {"[1, 2, 3]", {1, 2, 3, 7}}, // w stays: no default for int vectors
        {"[5]", {5, 5, 5, 5}},
        {"[1, 2, 3, 4]", {1, 2, 3, 4}},
        {"[2.9, -1.5]", {2, -1, 7, 7}}, // integer conversion truncates
    };
    for (const Case& c : cases)
    {
        glm::ivec4 v(7);
        TypeSerializer::Load(ParseJson(c.json), v);
        EXPECT_EQ(v, c.expected) << c.json;
    }
    glm::ivec2 pair(0);
    TypeSerializer::Load<glm::ivec2>(ParseJson("[3, 4]"), pair);
    EXPECT_EQ(pair, glm::ivec2(3, 4));
}

TEST(TypeSerializerTest, QuaternionsLoadFromComponentsOrEulerDegrees)
{
    const glm::quat old(0.5f, 0.5f, 0.5f, 0.5f); // (w, x, y, z)
    const float h = 0.70710678f;
    struct Case
    {
        const char* json;
        glm::quat expected; // glm order: (w, x, y, z)
    } const cases[] = {
        {"[0, 0, 0, 1]", {1, 0, 0, 0}}, // identity from [x, y, z, w]
        {"[0.1, 0.2, 0.3, 0.9]", {0.9f, 0.1f, 0.2f, 0.3f}},
        {"[null, 0, 0, 0]", {0, 0.5f, 0, 0}}, // a null component is kept
        {"[90, 0, 0]", {h, h, 0, 0}},         // Euler degrees about X
        {"[0, 90, 0]", {h, 0, h, 0}},         // about Y
        {"[0, 0, 90]", {h, 0, 0, h}},         // about Z
        {"[90, null, 0]", {h, h, 0, 0}},      // a null angle counts as 0
        {"[90]", old},                        // other lengths keep the quaternion
        {"[1, 2]", old},
        {"[1, 2, 3, 4, 5]", old},
        {"null", old},
    };
    for (const Case& c : cases)
    {
        glm::quat q = old;
        TypeSerializer::Load(ParseJson(c.json), q);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.json;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.json;
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.json;
        EXPECT_NEAR(q.w, c.expected.w, 1e-5f) << c.json;
    }
}

TEST(TypeSerializerTest, EulerAnglesRotateAboutXThenYThenZ)
{
    glm::quat q(1, 0, 0, 0);
    TypeSerializer::Load(ParseJson("[30, 45, 60]"), q);
    const glm::quat expected = glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)) *
                               glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    EXPECT_NEAR(q.x, expected.x, 1e-5f);
    EXPECT_NEAR(q.y, expected.y, 1e-5f);
    EXPECT_NEAR(q.z, expected.z, 1e-5f);
    EXPECT_NEAR(q.w, expected.w, 1e-5f);
}

namespace
{
enum class Easing : std::uint8_t
{
    Lerp = 0,
    SmoothStep = 4
};
enum Group
{
    GroupNone = 0,
    GroupPlayer = 7
};
} // namespace

TEST(TypeSerializerTest, ScalarsConvertByTargetAndNullKeepsThem)
{
    // Every target starts with a marker value; null must keep it.
    bool b = false;
    char c = 'x';
    short s = 5;
    int i = 5;
    unsigned char uc = 5;
    unsigned u = 5;
    float f = 5.0f;
    double d = 5.0;
    Easing e = Easing::Lerp;
    Group g = GroupNone;
    std::string text = "keep";
    const Json::Value null;
    TypeSerializer::Load(null, b);
    TypeSerializer::Load(null, c);
    TypeSerializer::Load(null, s);
    TypeSerializer::Load(null, i);
    TypeSerializer::Load(null, uc);
    TypeSerializer::Load(null, u);
    TypeSerializer::Load(null, f);
    TypeSerializer::Load(null, d);
    TypeSerializer::Load(null, e);
    TypeSerializer::Load(null, g);
    TypeSerializer::Load(null, text);
    EXPECT_FALSE(b);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(s, 5);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(uc, 5);
    EXPECT_EQ(u, 5u);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(e, Easing::Lerp);
    EXPECT_EQ(g, GroupNone);
    EXPECT_EQ(text, "keep");

    TypeSerializer::Load(ParseJson("1"), b);
    TypeSerializer::Load(ParseJson("300"), c);   // truncated to the char's width
    TypeSerializer::Load(ParseJson("70000"), s); // truncated to the short's width
    TypeSerializer::Load(ParseJson("-2.7"), i);  // the library's conversion truncates towards zero
    TypeSerializer::Load(ParseJson("257"), uc);
    TypeSerializer::Load(ParseJson("true"), u);
    TypeSerializer::Load(ParseJson("2"), f);
    TypeSerializer::Load(ParseJson("0.1"), d);
    TypeSerializer::Load(ParseJson("4"), e);
    TypeSerializer::Load(ParseJson("7"), g);
    TypeSerializer::Load(ParseJson("\"abc\""), text);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, static_cast<char>(300));
    EXPECT_EQ(s, static_cast<short>(70000));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(uc, 1);
    EXPECT_EQ(u, 1u);
    EXPECT_EQ(f, 2.0f);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(e, Easing::SmoothStep);
    EXPECT_EQ(g, GroupPlayer);
    EXPECT_EQ(text, "abc");
}

TEST(TypeSerializerTest, ValuesTheLibraryCannotConvertRaiseItsError)
{
    std::string text;
    try
    {
        TypeSerializer::Load(ParseJson("12"), text);
        FAIL() << "a number read as a string must raise";
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(), "in Json::Value::asCString(): requires stringValue");
    }
    int i = 0;
    glm::vec3 v(0.0f);
    glm::quat q(1, 0, 0, 0);
    EXPECT_THROW(TypeSerializer::Load(ParseJson("\"abc\""), i), std::exception);
    EXPECT_THROW(TypeSerializer::Load(ParseJson("{\"x\": 1}"), v), std::exception);
    EXPECT_THROW(TypeSerializer::Load(ParseJson("[\"a\", 1, 2]"), v), std::exception);
    EXPECT_THROW(TypeSerializer::Load(ParseJson("{\"a\":1,\"b\":2,\"c\":3,\"d\":4}"), q), std::exception);
}

namespace
{
struct Handle : IPersistable
{
    std::string name;
    void Load(const Json::Value& value) override { name = value.asString(); }
    Json::Value Save() override { return Json::Value(name); }
};
} // namespace

TEST(TypeSerializerTest, SavesWriteArraysOfRealsOrIntegers)
{
    Json::Value v2;
    TypeSerializer::Save(v2, glm::vec2(1, 2));
    ASSERT_EQ(v2.size(), 2u);
    EXPECT_EQ(v2[0u].type(), Json::realValue);
    EXPECT_EQ(v2, ParseJson("[1.0, 2.0]"));

    Json::Value iv2;
    TypeSerializer::Save(iv2, glm::ivec2(1, 2));
    EXPECT_EQ(iv2[0u].type(), Json::intValue);
    EXPECT_EQ(iv2, ParseJson("[1, 2]"));

    Json::Value quat = ParseJson("[9, 9, 9, 9, 9, 9]"); // an existing array is replaced, not appended to
    TypeSerializer::Save(quat, glm::quat(0.9f, 0.1f, 0.2f, 0.3f));
    ASSERT_EQ(quat.size(), 4u);
    EXPECT_FLOAT_EQ(quat[0u].asFloat(), 0.1f);
    EXPECT_FLOAT_EQ(quat[3u].asFloat(), 0.9f);

    Json::Value easing;
    TypeSerializer::Save(easing, Easing::SmoothStep);
    EXPECT_TRUE(easing.isIntegral());
    EXPECT_EQ(easing.asInt(), 4);

    Handle handle;
    handle.name = "level1.scene";
    Json::Value saved;
    TypeSerializer::Save(saved, handle);
    EXPECT_EQ(saved, Json::Value("level1.scene"));

    // Round trips through the saved form.
    const glm::vec4 colour(0.25f, 0.5f, 0.75f, 0.125f);
    Json::Value c;
    TypeSerializer::Save(c, colour);
    glm::vec4 back(0.0f);
    TypeSerializer::Load(c, back);
    EXPECT_EQ(back, colour);
    const glm::quat rotation(0.5f, -0.5f, 0.5f, -0.5f);
    Json::Value r;
    TypeSerializer::Save(r, rotation);
    glm::quat rback(1, 0, 0, 0);
    TypeSerializer::Load(r, rback);
    EXPECT_EQ(rback, rotation);

    Json::Value number(3);
    EXPECT_THROW(TypeSerializer::Save(number, glm::vec2(1, 2)), std::exception);
}

TEST(TypeSerializerTest, EngineStringsStreamUpToTheirFirstNul)
{
    TempHome home;
    Memory::MemoryManager::Initialize();
    {
        Memory::String text("ab", 2);
        text.push_back('\0');
        text += "cd";
        Json::Value value(12);
        Json::Value& result = value << text;
        EXPECT_EQ(&result, &value);
        EXPECT_EQ(value, Json::Value("ab"));

        Memory::String loaded("old");
        TypeSerializer::Load(ParseJson("\"level\""), loaded);
        EXPECT_EQ(loaded, "level");
    }
    Memory::MemoryManager::Shutdown();
}
