/*
 * Tests MultiInterpolator, which plays a list of key frames one after another using the
 * single-frame machinery it inherits from Interpolator. MakeUpAndDown builds the common case: two
 * 1.5 s frames that climb from 0 to 4 and come back, writing into mValue. Tests step in 0.5 s
 * updates and compare the target after each one. Further cases cover an empty list, out-of-range
 * frame indices, JSON load and save, and the property that resizes the frame list.
 */
#include "core/Interpolator.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InterpolatorTestHelpers.h"

using namespace interptest;

namespace
{
using Frame = Interpolator<float>::KeyFrame;

class MultiInterpolatorTest : public InterpolatorEngine
{
protected:
    // Frames 0 -> 4 and 4 -> 0, 1.5 s each, bound to mValue.
    MultiInterpolator<float> MakeUpAndDown(bool loop)
    {
        // Constructed with false so it stays inactive until Start is called.
        MultiInterpolator<float> multi(false);
        multi.frames.push_back(Frame(1.5f, 0.0f, 4.0f, 0.0f));
        multi.frames.push_back(Frame(1.5f, 4.0f, 0.0f, 0.0f));
        multi.loop = loop;
        multi.target = &mValue;
        return multi;
    }

    // Starts at -1 so a run that never writes the target is visible.
    float mValue = -1.0f;
};
} // namespace

TEST_F(MultiInterpolatorTest, FramesPlayInTurnAndLoopRestartsAtTheFirst)
{
    // Each 0.5 s update covers a third of a 1.5 s frame, so the value moves 4/3 per step: 4/3,
    // 8/3, 4 going up, then 8/3, 4/3, 0 coming down.
    const float third = 4.0f / 3.0f;
    struct Case
    {
        const char* what;
        bool loop;
        std::vector<float> values; // after each update of 0.5 s
        bool finished;
        int lastFrame;
    } const cases[] = {
        {"looping climbs, comes down and starts again",
         true,
         {third, 2 * third, 4, 2 * third, third, 0, third, 2 * third, 4},
         false,
         1},
        {"without loop it ends on the last frame's end",
         false,
         {third, 2 * third, 4, 2 * third, third, 0, 0},
         true,
         1},
    };
    for (const Case& c : cases)
    {
        MultiInterpolator<float> multi = MakeUpAndDown(c.loop);
        multi.Start();
        // Start copies frames[0] into key_frame, so its end is 4 before any update.
        EXPECT_EQ(multi.key_frame.end, 4.0f) << c.what << ": Start copies the first frame";
        for (std::size_t i = 0; i < c.values.size(); ++i)
        {
            multi.Update(0.5f);
            EXPECT_NEAR(mValue, c.values[i], 1e-5f) << c.what << ", update " << i + 1;
        }
        // Without looping, the run finishes at the end of the last frame and further updates leave
        // 0 in place; with looping, the ninth update has climbed back to 4 and the run stays
        // active.
        EXPECT_EQ(multi.finished, c.finished) << c.what;
        EXPECT_EQ(multi.active, !c.finished) << c.what;
        EXPECT_EQ(multi.current_frame, c.lastFrame) << c.what;
        // Looping restarts at the first frame rather than reversing, so the forward flag never
        // changes.
        EXPECT_TRUE(multi.forward) << c.what;
    }
}

TEST_F(MultiInterpolatorTest, NoFramesMeansNothingToPlay)
{
    MultiInterpolator<float> started(false);
    started.target = &mValue;
    // Start with an empty list finishes at once and leaves the object inactive.
    started.Start();
    EXPECT_TRUE(started.finished);
    EXPECT_FALSE(started.active);

    MultiInterpolator<float> running(true); // active from construction, never started
    running.target = &mValue;
    // An object constructed active with no frames finishes on its first Update without writing the
    // target, so mValue stays -1.
    running.Update(0.5f);
    EXPECT_TRUE(running.finished);
    EXPECT_FALSE(running.active);
    EXPECT_EQ(mValue, -1.0f);
}

TEST_F(MultiInterpolatorTest, ALoadedFrameIndexOutsideTheListIsBroughtBack)
{
    struct Case
    {
        int firstFrame;
        float expected; // after one update of 0.5 s
    } const cases[] = {{5, 4.0f - 4.0f / 3.0f}, {-3, 4.0f / 3.0f}};
    for (const Case& c : cases)
    {
        MultiInterpolator<float> multi = MakeUpAndDown(true);
        // Marked active by hand so that Update works from the index assigned next instead of going
        // through Start.
        multi.active = true;
        multi.current_frame = c.firstFrame;
        ConsoleCapture log;
        multi.Update(0.5f);
        EXPECT_NEAR(mValue, c.expected, 1e-5f) << c.firstFrame;
        EXPECT_NE(log.Take().find("WARNING MultiInterpolator::CheckFinished"), std::string::npos);
    }
}

TEST_F(MultiInterpolatorTest, LoadAppendsFramesAndAppliesAllSameTime)
{
    MultiInterpolator<float> multi(false);
    // Settings under "Interpolator" feed the base class; easing number 4 selects SmoothStep.
    multi.Load(ParseJson(R"({"Interpolator": {"loop": true, "interp_function": 4, "cuadratic_factor": 2},
        "first_frame": 1, "frames": [{"start": 1, "end": 2, "time": 3}, {"time": 5}]})"));
    EXPECT_TRUE(multi.loop);
    EXPECT_EQ(multi.interp_function, InterpFn::SmoothStep);
    EXPECT_EQ(multi.cuadratic_factor, 2.0f);
    EXPECT_EQ(multi.current_frame, 1);
    ASSERT_EQ(multi.frames.size(), 2u);
    EXPECT_EQ(multi.frames[0].end, 2.0f);
    EXPECT_EQ(multi.frames[1].time, 5.0f);

    // A second Load appends its frames to the existing two, a null entry adds a zero frame, and
    // all_same_time sets the time of all four frames to 2.
    multi.Load(ParseJson(R"({"Interpolator": {"interp_function": 4}, "frames": [null, {"end": 9, "time": 1}],
        "all_same_time": 2})"));
    ASSERT_EQ(multi.frames.size(), 4u) << "a second list is appended";
    EXPECT_EQ(multi.frames[2].end, 0.0f) << "a null element stays a zero frame";
    EXPECT_EQ(multi.frames[3].end, 9.0f);
    for (const Frame& frame : multi.frames)
        EXPECT_EQ(frame.time, 2.0f) << "all_same_time overrides every frame, earlier ones included";

    // Bad members are logged and skipped.
    ConsoleCapture log;
    // Each of the three members has the wrong kind, so each logs one warning and leaves the
    // frames, their times and current_frame unchanged.
    EXPECT_NO_THROW(multi.Load(ParseJson(R"({"frames": 5, "all_same_time": "soon", "first_frame": "one"})")));
    EXPECT_EQ(multi.frames.size(), 4u);
    EXPECT_EQ(multi.frames[0].time, 2.0f);
    EXPECT_EQ(multi.current_frame, 1);
    EXPECT_EQ(CountOf(log.Take(), "WARNING MultiInterpolator::Load"), 3);
}

TEST_F(MultiInterpolatorTest, SaveKeepsTheBaseSettingsForLoad)
{
    MultiInterpolator<float> multi = MakeUpAndDown(true);
    multi.interp_function = InterpFn::Sine;
    multi.current_frame = 1;
    const Json::Value saved = multi.Save();
    std::vector<std::string> keys = saved.getMemberNames();
    std::sort(keys.begin(), keys.end());
    // The base settings appear both nested under "Interpolator" and as top-level keys, next to
    // first_frame and frames.
    EXPECT_EQ(keys, (std::vector<std::string>{"Interpolator", "active", "cuadratic_factor", "first_frame",
                                              "frames", "interp_function", "loop"}));
    EXPECT_EQ(saved["first_frame"].asInt(), 1);
    // Sine is saved as the number 2.
    EXPECT_EQ(saved["interp_function"].asInt(), 2);
    ASSERT_EQ(saved["frames"].size(), 2u);
    EXPECT_EQ(saved["frames"][1]["start"].asFloat(), 4.0f);

    // Loading that back restores the frames and the base settings.
    MultiInterpolator<float> loaded(false);
    // The target starts from Cosine, so reading back Sine proves the saved easing was applied.
    loaded.interp_function = InterpFn::Cosine;
    loaded.Load(saved);
    EXPECT_EQ(loaded.interp_function, InterpFn::Sine);
    EXPECT_EQ(loaded.loop, multi.loop);
    EXPECT_EQ(loaded.active, multi.active);
    EXPECT_EQ(loaded.current_frame, 1);
    EXPECT_EQ(loaded.frames.size(), 2u);
}

TEST_F(MultiInterpolatorTest, KeyFramesPropertyResizesTheList)
{
    MultiInterpolator<float> multi = MakeUpAndDown(false);
    multi.interp_function = InterpFn::Sine;
    ConsoleCapture log;
    // key_frames resizes the list to three. The null entry keeps frames[1] as MakeUpAndDown built
    // it, with start 4. Base properties nest under the Interpolator<float> record name, where the
    // out-of-table interp_fn 40 is ignored.
    multi.LoadProperties(ParseJson(R"({"key_frames": [{"start": 1, "end": 2, "time": 3}, null, {"time": 7}],
        "class Interpolator<float>": {"loop": true, "interp_fn": 40}})"),
                         false);
    ASSERT_EQ(multi.frames.size(), 3u);
    EXPECT_EQ(multi.frames[0].end, 2.0f);
    EXPECT_EQ(multi.frames[1].start, 4.0f) << "a null element leaves the frame as it was";
    EXPECT_EQ(multi.frames[2].time, 7.0f);
    EXPECT_TRUE(multi.loop);
    EXPECT_EQ(multi.interp_function, InterpFn::Sine) << "an easing past the table is ignored";

    // A shorter array shrinks the list to one frame.
    multi.LoadProperties(ParseJson(R"({"key_frames": [{"end": 8}]})"), false);
    ASSERT_EQ(multi.frames.size(), 1u);
    EXPECT_EQ(multi.frames[0].end, 8.0f);
}
