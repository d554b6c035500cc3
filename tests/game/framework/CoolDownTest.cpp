/*
 * Pins down CoolDown, a countdown timer. Update adds each step to elapsed and reports done once
 * elapsed reaches time. Blocked freezes the timer and hides its state, and Reset zeroes the
 * running state. Load, Save and the property system carry only the settings time and blocked.
 * Table cases trace each rule with concrete steps, and the property test brings up the memory
 * manager and the property singleton in order and shuts them down in reverse.
 */
#include "framework/CoolDown.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/Memory.h"
#include "core/PropertySystem.h"
#include "support/TempHome.h"
#include "support/JsonText.h"
#include "support/ConsoleCapture.h"

TEST(CoolDownTest, UpdateCountsToTheLimitAndStaysDone)
{
    // Each case builds a timer from a duration and a block flag, checks the result of each update
    // in turn, then the final elapsed and done.
    struct Case
    {
        const char* what;
        float time;
        bool blocked;
        std::vector<float> steps;
        std::vector<bool> results;
        float elapsed; // after the last step
    } const cases[] = {
        {"the crossing update already reports done; done stops the count",
         1.0f,
         false,
         {0.4f, 0.4f, 0.4f, 0.4f},
         {false, false, true, true},
         1.2f},
        {"reaching the limit exactly is done", 1.0f, false, {0.5f, 0.5f}, {false, true}, 1.0f},
        {"time 0 is done on the first update whatever the step", 0.0f, false, {0.0f}, {true}, 0.0f},
        {"a negative time is done on the first update", -1.0f, false, {0.1f}, {true}, 0.1f},
        {"a negative step counts back",
         1.0f,
         false,
         {0.5f, -0.25f, 0.5f, 0.25f},
         {false, false, false, true},
         1.0f},
        {"a blocked timer never runs", 0.0f, true, {1.0f, 5.0f}, {false, false}, 0.0f},
    };
    // Worked, first case: 0.4 and 0.8 stay below 1, the third step reaches 1.2 and reports done,
    // and the fourth adds nothing, so elapsed ends at 1.2. With the negative step, elapsed goes
    // 0.5, 0.25, 0.75, 1.0 and only the last update is done; a blocked timer stays at 0 even with
    // duration 0.
    for (const Case& c : cases)
    {
        CoolDown cd(c.time);
        cd.blocked = c.blocked;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(cd.Update(c.steps[i]), c.results[i]) << c.what << ", update " << i + 1;
        EXPECT_FLOAT_EQ(cd.elapsed, c.elapsed) << c.what;
        EXPECT_EQ(cd.done, c.results.back()) << c.what;
    }
}

TEST(CoolDownTest, BlockingHidesTheStateAndResetRestartsTheCount)
{
    CoolDown cd(0.5f);
    // 0.6 passes 0.5 in a single update.
    ASSERT_TRUE(cd.Update(0.6f));

    // Blocked after it was done: reports false and changes nothing; unblocking brings the state back.
    cd.blocked = true;
    EXPECT_FALSE(cd.Update(1.0f));
    EXPECT_TRUE(cd.done);
    EXPECT_FLOAT_EQ(cd.elapsed, 0.6f);
    cd.blocked = false;
    // Unblocked and already done, the update reports true without adding the step, so elapsed
    // stays 0.6.
    EXPECT_TRUE(cd.Update(1.0f));
    EXPECT_FLOAT_EQ(cd.elapsed, 0.6f);

    // Reset keeps the duration and the flag; a new duration set before it takes effect.
    cd.blocked = true;
    cd.time = 2.0f;
    cd.Reset();
    EXPECT_FALSE(cd.done);
    EXPECT_EQ(cd.elapsed, 0.0f);
    EXPECT_TRUE(cd.blocked);
    EXPECT_EQ(cd.time, 2.0f);
    cd.blocked = false;
    // With the new 2 s duration, 1.5 falls short and the next 0.5 reaches 2.0 exactly.
    EXPECT_FALSE(cd.Update(1.5f));
    EXPECT_TRUE(cd.Update(0.5f));
}

TEST(CoolDownTest, LoadReadsOnlyTimeAndBlocked)
{
    // Each case starts from time 7 and elapsed 0.5, so a key that is absent, null or of the wrong
    // type reads back as 7 and false. A wrong type warns once per key, a document that is not an
    // object warns once and null warns nothing; elapsed and done in the document are ignored, and
    // nothing throws.
    struct Case
    {
        const char* json;
        float time;
        bool blocked;
        int warnings;
    } const cases[] = {
        {R"({"time": 2})", 2.0f, false, 0},
        {R"({"blocked": true})", 7.0f, true, 0},
        {R"({"time": 0.25, "blocked": false})", 0.25f, false, 0},
        {R"({"time": null, "blocked": null})", 7.0f, false, 0},
        {R"({"elapsed": 3, "done": true})", 7.0f, false, 0},
        {"null", 7.0f, false, 0},
        {R"({"time": "soon", "blocked": "yes"})", 7.0f, false, 2},
        {"[1, true]", 7.0f, false, 1},
        {"3", 7.0f, false, 1},
    };
    for (const Case& c : cases)
    {
        CoolDown cd(7.0f);
        cd.elapsed = 0.5f;
        ConsoleCapture log;
        EXPECT_NO_THROW(cd.Load(ParseJson(c.json))) << c.json;
        const std::string text = log.Take();
        EXPECT_EQ(cd.time, c.time) << c.json;
        EXPECT_EQ(cd.blocked, c.blocked) << c.json;
        EXPECT_EQ(cd.elapsed, 0.5f) << c.json << ": the running state is not loaded";
        EXPECT_FALSE(cd.done) << c.json;
        // Counts each occurrence of the Load warning prefix in the captured output.
        int warnings = 0;
        for (std::size_t at = text.find("WARNING CoolDown::Load"); at != std::string::npos;
             at = text.find("WARNING CoolDown::Load", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.warnings) << c.json << ": " << text;
    }
}

TEST(CoolDownTest, SaveWritesTheSettingsOnlySoALoadStartsFromZero)
{
    // After one second of a two-second run, Save still writes only time, as a double, and blocked;
    // a default timer that loads this gets the settings with elapsed 0 and done false.
    CoolDown running(2.0f);
    running.Update(1.0f);
    running.blocked = true;
    const Json::Value saved = running.Save();
    EXPECT_EQ(saved, ParseJson(R"({"time": 2.0, "blocked": true})"));
    EXPECT_TRUE(saved["time"].isDouble());

    CoolDown fresh;
    fresh.Load(saved);
    EXPECT_EQ(fresh.time, 2.0f);
    EXPECT_TRUE(fresh.blocked);
    EXPECT_EQ(fresh.elapsed, 0.0f);
    EXPECT_FALSE(fresh.done);
}

TEST(CoolDownTest, PropertiesSetTimeAndBlockedOnly)
{
    // The memory manager comes first, then the property singleton, then the registration of
    // CoolDown's properties; shutdown at the end runs in reverse order.
    TempHome home;
    Memory::MemoryManager::Initialize();
    ISingleton<PropertySystem>::InitializeInstance();
    CoolDown::_Register_Properties_Checker();

    const PropertySystem::PropertyList* list =
        ISingleton<PropertySystem>::getInstance().getProperties(CoolDown::scType);
    ASSERT_NE(list, nullptr);
    // Exactly two properties, time then blocked, in that order.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_STREQ((*list)[0]->getName(), "time");
    EXPECT_STREQ((*list)[1]->getName(), "blocked");

    // An override, as an archetype instance applies it to a component's nested timer.
    CoolDown cd(1.0f);
    cd.Update(0.5f);
    // The override reaches time and blocked only; elapsed 9 and done true are not properties, so
    // the running state stays at 0.5 and not done.
    cd.LoadProperties(ParseJson(R"({"time": 3, "blocked": true, "elapsed": 9, "done": true})"), false);
    EXPECT_EQ(cd.time, 3.0f);
    EXPECT_TRUE(cd.blocked);
    EXPECT_EQ(cd.elapsed, 0.5f);
    EXPECT_FALSE(cd.done);

    // The type record names the class and chains to ISerializable's record as its base.
    EXPECT_STREQ(CoolDown::scType.name(), "class CoolDown");
    EXPECT_EQ(CoolDown::scType.getBaseType(), &ISerializable::scType);

    ISingleton<PropertySystem>::ShutdownInstance();
    Memory::MemoryManager::Shutdown();
}
