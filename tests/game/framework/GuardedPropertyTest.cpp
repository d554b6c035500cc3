// Guarded properties: an override that does not fit its member's type, in kind or in range, is refused
// with one warning quoting it, and the member keeps its value.

#include <string>

#include <gtest/gtest.h>

#include "cameras/CameraInstructions.h"
#include "core/Property.h"
#include "feedback/MinionAltarFeedback.h"
#include "framework/CoolDown.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"
#include "support/JsonText.h"

namespace
{
// What a member holds after one override, as text (so one table serves every type).
struct Case
{
    const char* override; // the override object, in the layout its class loads
    const char* refused;  // the quoted value of the one warning, or null when it loads
    std::string expected; // the member afterwards
};

// For each case, builds a default object, applies the override while the console is captured and
// compares the member as text. A refused case must log exactly one warning quoting the value, and
// an accepted one must log nothing.
template <typename Object, typename Apply, typename Read>
void RunCases(const char* what, std::initializer_list<Case> cases, Apply apply, Read read)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(what) + " " + c.override);
        // A fresh object per case, so expected values start from the member's default.
        Object object;
        ConsoleCapture capture;
        apply(object, ParseJson(c.override));
        const std::string log = capture.Take();
        EXPECT_EQ(read(object), c.expected);
        if (c.refused)
        {
            EXPECT_EQ(CountOf(log, "WARNING"), 1) << log;
            // The value is quoted as JSON prints it back, so 1e308 appears as "1e+308".
            EXPECT_EQ(CountOf(log, std::string("it is ignored (value ") + c.refused + ", "), 1) << log;
        }
        else
            EXPECT_EQ(log, "");
    }
}

// Loads the override with its members at the object's top level.
void Flat(ISerializable& object, const Json::Value& value)
{
    object.LoadProperties(value, false);
}
} // namespace

TEST(GuardedPropertyTest, NumbersOutsideTheMembersTypeAreRefusedWithTheirValue)
{
    EngineHarness::StartModules();
    // One unsigned byte takes 0 to 255, so -1, 256 and the fraction -0.5 are refused and 0 stays.
    // 2.0 loads as 2 and true as 1.
    RunCases<InstructionPositionRotation>("easing (one unsigned byte)",
                                          {{R"({"position_interpolation_fn": -1})", "-1", "0"},
                                           {R"({"position_interpolation_fn": 256})", "256", "0"},
                                           {R"({"position_interpolation_fn": -0.5})", "-0.5", "0"},
                                           {R"({"position_interpolation_fn": 8})", nullptr, "8"},
                                           {R"({"position_interpolation_fn": 2.0})", nullptr, "2"},
                                           {R"({"position_interpolation_fn": true})", nullptr, "1"}},
                                          Flat,
                                          [](const InstructionPositionRotation& i)
                                          { return std::to_string(i.position_interpolation_fn); });
    // 2147483648 is one above the largest int32 and -2147483649 one below the smallest, so both
    // are refused while -2147483648 loads. 3.7 loads as 3.
    RunCases<Loop>("loop count (signed 32 bits)",
                   {{R"({"number_of_times": 1e308})", "1e+308", "1"},
                    {R"({"number_of_times": 2147483648})", "2147483648", "1"},
                    {R"({"number_of_times": -2147483649})", "-2147483649", "1"},
                    {R"({"number_of_times": 18446744073709551615})", "18446744073709551615", "1"},
                    {R"({"number_of_times": -2147483648})", nullptr, "-2147483648"},
                    {R"({"number_of_times": 3.7})", nullptr, "3"}},
                   Flat, [](const Loop& l) { return std::to_string(l.number_of_times); });
    // 1e39 is beyond the largest float, about 3.4e38. The read adds time and position1.y, so one
    // text covers both members, and a vector with one component out of range is refused whole.
    RunCases<InstructionPositionRotation>(
        "float and vector",
        {{R"({"time": 1e39})", "1e+39", "0.000000"},
         {R"({"time": -1e300})", "-1e+300", "0.000000"},
         {R"({"time": 2.5})", nullptr, "2.500000"},
         {R"({"position1": [0, 1e308, 0]})", "[0,1e+308,0]", "0.000000"}},
        Flat, [](const InstructionPositionRotation& i) { return std::to_string(i.time + i.position1.y); });
    RunCases<CoolDown>("timer", {{R"({"time": 1e39})", "1e+39", "0.000000"}}, Flat,
                       [](const CoolDown& c) { return std::to_string(c.time); });
    // Here the override sits under a "class MinionAltarFeedback" key and goes through
    // Property::LoadProperties. On refusal, feedback_order stays at 1.
    RunCases<MinionAltarFeedback>(
        "component override (nested layout)",
        {{R"({"class MinionAltarFeedback": {"feedback_order": -1e30}})", "-1e+30", "1"},
         {R"({"class MinionAltarFeedback": {"feedback_order": 2}})", nullptr, "2"}},
        [](MinionAltarFeedback& altar, const Json::Value& value)
        { Property::LoadProperties(altar, value, false); },
        [](const MinionAltarFeedback& altar) { return std::to_string(altar.feedback_order); });
}
