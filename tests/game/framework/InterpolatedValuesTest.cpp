/*
 * Tests loading and saving of the interpolators. GameStartUp runs the program's full module
 * start-up so the game's property tables exist, then drives a vec3 interpolator configured by a
 * property override. MultiRoundTrip starts only the memory manager. It checks that a
 * MultiInterpolator's base settings survive each pairing of the two writers and two readers, and
 * how InterpolatedValues::LoadMulti treats nested, out-of-table and malformed input.
 */
#include "framework/InterpolatedValues.h"

#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/Memory.h"
#include "core/PropertySystem.h"
#include "core/Setup.h"
#include "support/TempHome.h"
#include "support/JsonText.h"

namespace
{
using Frame = Interpolator<float>::KeyFrame;

// Runs the program's start-up (engine and game registrations) for the life of the test.
class GameStartUp : public ::testing::Test
{
protected:
    void SetUp() override { detail::Setup::InitializeModules(); }
    void TearDown() override { detail::Setup::ShutdownModules(); }

    // Constructed before SetUp and destroyed after TearDown, so it spans the whole start-up.
    TempHome mHome;
};

class MultiRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override { Memory::MemoryManager::Initialize(); }
    void TearDown() override { Memory::MemoryManager::Shutdown(); }

    // Frames 1 -> 4 and 4 -> 1 (0.5 s each), with base settings that differ from every default.
    static void Fill(MultiInterpolator<float>& multi)
    {
        multi.frames.push_back(Frame(0.5f, 1.0f, 4.0f, 0.0f));
        multi.frames.push_back(Frame(0.5f, 4.0f, 1.0f, 0.0f));
        multi.interp_function = InterpFn::Sine;
        multi.loop = true;
        multi.active = false;
        multi.cuadratic_factor = 2.5f;
        multi.current_frame = 1;
    }

    TempHome mHome;
};
} // namespace

// The game registers the vector instance's tables at start-up; a property override then drives a run.
TEST_F(GameStartUp, VectorInterpolatorTablesAreRegisteredAndRefuseEasingsPastTheTable)
{
    const PropertySystem& properties = ISingleton<PropertySystem>::getInstance();
    const PropertySystem::PropertyList* own = properties.getProperties(Interpolator<glm::vec3>::scType);
    const PropertySystem::PropertyList* frame =
        properties.getProperties(Interpolator<glm::vec3>::KeyFrame::scType);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(frame, nullptr);
    // Three interpolator properties and four key-frame properties, matching the members the loads
    // below set.
    EXPECT_EQ(own->size(), 3u);
    EXPECT_EQ(frame->size(), 4u);
    // The engine's float tables are there once, not once per deliverable.
    ASSERT_NE(properties.getProperties(Interpolator<float>::scType), nullptr);
    EXPECT_EQ(properties.getProperties(Interpolator<float>::scType)->size(), 3u);

    glm::vec3 value(-1.0f);
    Interpolator<glm::vec3> interp(false);
    interp.target = &value;
    // interp_fn 4 loads as SmoothStep.
    interp.LoadProperties(ParseJson(R"({"active": false, "loop": true, "interp_fn": 4})"), false);
    EXPECT_TRUE(interp.loop);
    EXPECT_EQ(interp.interp_function, InterpFn::SmoothStep);
    // Each of these lies past the easing table and is refused, leaving SmoothStep.
    for (const char* past : {R"({"interp_fn": 9})", R"({"interp_fn": 255})", R"({"interp_fn": -1})"})
    {
        interp.LoadProperties(ParseJson(past), false);
        EXPECT_EQ(interp.interp_function, InterpFn::SmoothStep) << past;
    }
    interp.key_frame.LoadProperties(
        ParseJson(R"({"start": [1, 2, 3], "end": [5], "circle_center": [0, 0, 1], "time": 2})"), false);
    EXPECT_EQ(interp.key_frame.start, glm::vec3(1, 2, 3));
    EXPECT_EQ(interp.key_frame.end, glm::vec3(5, 5, 5));
    EXPECT_EQ(interp.key_frame.circle_center, glm::vec3(0, 0, 1));
    EXPECT_EQ(interp.key_frame.time, 2.0f);

    // Looping is turned off again so the run ends at the second update.
    interp.loop = false;
    interp.Start();
    interp.Update(1.0f);
    // After 1 s of 2 s, smoothstep(0.5) is 0.5, so the value is (1,2,3) + 0.5 * ((5,5,5) -
    // (1,2,3)) = (3, 3.5, 4).
    EXPECT_EQ(value, glm::vec3(3.0f, 3.5f, 4.0f)) << "smoothstep is half-way at half time";
    interp.Update(1.0f);
    EXPECT_EQ(value, glm::vec3(5.0f));
    EXPECT_TRUE(interp.finished);
}

TEST_F(MultiRoundTrip, SavedBaseSettingsComeBack)
{
    enum class Writer
    {
        SaveMulti,
        EngineSave
    };
    enum class Reader
    {
        EngineLoad,
        LoadMulti
    };
    struct Case
    {
        const char* what;
        Writer writer;
        Reader reader;
        bool keeps;
    } const cases[] = {
        {"SaveMulti, then Load", Writer::SaveMulti, Reader::EngineLoad, true},
        {"SaveMulti, then LoadMulti", Writer::SaveMulti, Reader::LoadMulti, true},
        {"the flat form, then LoadMulti", Writer::EngineSave, Reader::LoadMulti, true},
        {"the engine's form, then Load", Writer::EngineSave, Reader::EngineLoad, true},
    };
    // Each pairing starts from a freshly filled source, so the cases share no state.
    for (const Case& c : cases)
    {
        MultiInterpolator<float> source(true);
        Fill(source);
        // Writes either with InterpolatedValues::SaveMulti or with the engine's own Save.
        const Json::Value saved =
            c.writer == Writer::SaveMulti ? InterpolatedValues::SaveMulti(source) : source.Save();
        EXPECT_FALSE(saved.isMember("key_frame")) << c.what;
        // Sine is saved as the number 2.
        EXPECT_EQ(saved["interp_function"].asInt(), 2) << c.what << ": the flat members stay";

        MultiInterpolator<float> loaded(true);
        // Preset differently from the saved Sine, so the check sees the loaded value.
        loaded.interp_function = InterpFn::Cosine;
        if (c.reader == Reader::LoadMulti)
            InterpolatedValues::LoadMulti(loaded, saved);
        else
            loaded.Load(saved);

        EXPECT_EQ(loaded.interp_function, c.keeps ? InterpFn::Sine : InterpFn::Lerp) << c.what;
        EXPECT_EQ(loaded.loop, c.keeps) << c.what;
        EXPECT_EQ(loaded.active, !c.keeps) << c.what;
        EXPECT_EQ(loaded.cuadratic_factor, c.keeps ? 2.5f : 8.0f) << c.what;
        // current_frame comes back along with the frames.
        EXPECT_EQ(loaded.current_frame, 1) << c.what;
        ASSERT_EQ(loaded.frames.size(), 2u) << c.what;
        EXPECT_EQ(loaded.frames[1].start, 4.0f) << c.what;
        EXPECT_EQ(loaded.frames[1].end, 1.0f) << c.what;
        EXPECT_EQ(loaded.frames[1].time, 0.5f) << c.what;
    }
}

TEST_F(MultiRoundTrip, LoadMultiPrefersTheNestedFormAndRefusesEasingsPastTheTable)
{
    struct Case
    {
        const char* json;
        InterpFn easing;
        bool loop;
        std::size_t frames;
    } const cases[] = {
        {R"({"Interpolator": {"interp_function": 3}, "interp_function": 5, "loop": true})", InterpFn::Cosine,
         false, 0},
        {R"({"interp_function": 9, "loop": true})", InterpFn::SmootherStep, true, 0},
        {R"({"interp_function": 300})", InterpFn::SmootherStep, false, 0},
        {R"({"frames": [{"end": 2}, null]})", InterpFn::Lerp, false, 2},
        {"[1, 2]", InterpFn::SmootherStep, false, 0},
        {"null", InterpFn::Lerp, false, 0},
    };
    // A nested "Interpolator" object wins: its easing 3 is Cosine, and the flat members, loop
    // included, are not read. Easings 9 and 300 are refused and the preset SmootherStep stays. An
    // object without an easing, and null, come back as Lerp, while an array changes nothing. The
    // frames array gives two frames, its null entry included.
    for (const Case& c : cases)
    {
        MultiInterpolator<float> multi(true);
        multi.interp_function = InterpFn::SmootherStep;
        // Captured only to keep messages off the output. GetCapturedStdout ends the capture and
        // must follow.
        testing::internal::CaptureStdout();
        // No input shape may throw.
        EXPECT_NO_THROW(InterpolatedValues::LoadMulti(multi, ParseJson(c.json))) << c.json;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(multi.interp_function, c.easing) << c.json;
        EXPECT_EQ(multi.loop, c.loop) << c.json;
        EXPECT_EQ(multi.frames.size(), c.frames) << c.json;
    }
}
