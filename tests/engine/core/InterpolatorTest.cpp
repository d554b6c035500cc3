/*
 * Tests the single-frame Interpolator for float, glm::vec3 and glm::quat targets. Update advances
 * elapsed time, writes the eased value through target, and loops or finishes the run. Other cases
 * cover each easing curve, the circular arcs and the cases they refuse, quaternion normalising,
 * and easing numbers outside the table. MakeFloat builds a started float interpolator; many cases
 * set elapsed by hand and call CallInterpFn to sample one point of a curve without stepping time.
 * The last tests cover JSON and property loading, setKeyFrame with Start, and the names and
 * parents of the type records.
 */
#include "core/Interpolator.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "InterpolatorTestHelpers.h"

using namespace interptest;

namespace
{
// A float interpolator from `start` to `end` over `time`, bound to `value` and started.
Interpolator<float> MakeFloat(float& value, float start, float end, float time, InterpFn fn,
                              bool loop = false)
{
    // Constructed inactive; the Start call below activates it and resets the clock.
    Interpolator<float> interp(false);
    // The arguments are time, start, end and the circle centre, which only the circular easings
    // use.
    interp.setKeyFrame(time, start, end, 0.0f);
    interp.interp_function = fn;
    interp.loop = loop;
    interp.target = &value;
    interp.Start();
    return interp;
}
} // namespace

TEST(InterpolatorTest, LerpRunsOverItsTimeAndLoopsByTurningAtStart)
{
    struct Case
    {
        const char* what;
        bool loop;
        std::vector<float> values; // after each update of 0.5 s
        bool finished;
    } const cases[] = {
        {"a plain run snaps to end and finishes", false, {2.5f, 5.0f, 7.5f, 10.0f, 10.0f}, true},
        {"a looping run shows start twice, then runs again",
         true,
         {2.5f, 5.0f, 7.5f, 0.0f, 0.0f, 2.5f, 5.0f, 7.5f, 0.0f, 0.0f, 2.5f},
         false},
    };
    for (const Case& c : cases)
    {
        float value = -1.0f;
        // Going from 0 to 10 over 2 s in 0.5 s steps adds 2.5 per update; the fourth update
        // reaches the full time, where a plain run writes 10 and finishes.
        Interpolator<float> interp = MakeFloat(value, 0.0f, 10.0f, 2.0f, InterpFn::Lerp, c.loop);
        for (std::size_t i = 0; i < c.values.size(); ++i)
        {
            interp.Update(0.5f);
            EXPECT_FLOAT_EQ(value, c.values[i]) << c.what << ", update " << i + 1;
        }
        EXPECT_EQ(interp.finished, c.finished) << c.what;
        EXPECT_EQ(interp.active, !c.finished) << c.what;
    }
}

TEST(InterpolatorTest, UpdateNeedsATargetAndAnActiveRun)
{
    float value = 3.0f;
    Interpolator<float> idle = MakeFloat(value, 0.0f, 10.0f, 1.0f, InterpFn::Lerp);
    idle.active = false;
    // An inactive run neither writes the target nor advances elapsed.
    idle.Update(0.5f);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(idle.elapsed, 0.0f);

    Interpolator<float> unbound = MakeFloat(value, 0.0f, 10.0f, 1.0f, InterpFn::Lerp);
    unbound.target = nullptr;
    // Without a target, Update leaves elapsed at 0, just as an inactive run does.
    unbound.Update(0.5f);
    EXPECT_EQ(unbound.elapsed, 0.0f);
    unbound.CallInterpFn(0.5f); // no target: nothing to write
    EXPECT_EQ(value, 3.0f);

    // A run of time 0 ends in its first update with end written.
    Interpolator<float> instant = MakeFloat(value, 0.0f, 10.0f, 0.0f, InterpFn::Sine);
    // With time 0 the first update completes the run whatever the easing, writing end 10.
    instant.Update(0.016f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_TRUE(instant.finished);

    // Looping with time 0: the turn shows start, never a division by zero.
    Interpolator<float> instantLoop = MakeFloat(value, 2.0f, 10.0f, 0.0f, InterpFn::Lerp, true);
    for (int i = 0; i < 3; ++i)
    {
        instantLoop.Update(0.016f);
        // Each update of a zero-time looping run shows start, 2, at the turn.
        EXPECT_EQ(value, 2.0f) << "update " << i + 1;
    }
}

TEST(InterpolatorTest, EasingsGoFromStartToEndAlongTheirCurves)
{
    const float halfPi = 1.5707964f;
    struct Case
    {
        InterpFn fn;
        // Worked values at t = 0.25: SmoothStep 3t²−2t³ = 0.1875−0.03125 = 0.15625, and
        // SmootherStep 6t⁵−15t⁴+10t³ = 0.005859375−0.05859375+0.15625 = 0.103515625.
        float quarter; // the easing weight at t = 0.25
    } const cases[] = {
        {InterpFn::Lerp, 0.25f},
        {InterpFn::Sine, std::sin(0.25f * halfPi)},
        {InterpFn::Cosine, 1.0f - std::cos(0.25f * halfPi)},
        {InterpFn::SmoothStep, 0.15625f},
        {InterpFn::SmootherStep, 0.103515625f},
    };
    for (const Case& c : cases)
    {
        const int fn = static_cast<int>(c.fn);
        for (float t : {0.0f, 0.25f, 1.0f})
        {
            // Every easing has weight 0 at t = 0 and 1 at t = 1; only the quarter point tells them
            // apart.
            const float weight = t == 0.0f ? 0.0f : (t == 1.0f ? 1.0f : c.quarter);

            float f = 0.0f;
            Interpolator<float> floatInterp = MakeFloat(f, 2.0f, 10.0f, 4.0f, c.fn);
            // Setting elapsed to time·t makes the sampled fraction exactly t.
            floatInterp.elapsed = 4.0f * t;
            floatInterp.CallInterpFn(0.016f);
            // The float result is start + (end−start)·weight; for example, Lerp at t = 0.25 gives
            // 2 + 8·0.25 = 4.
            EXPECT_NEAR(f, 2.0f + 8.0f * weight, 1e-5f) << "float, easing " << fn << ", t " << t;

            glm::vec3 v(0.0f);
            Interpolator<glm::vec3> vecInterp(false);
            vecInterp.setKeyFrame(4.0f, glm::vec3(1.0f, 0.0f, -2.0f), glm::vec3(3.0f, 4.0f, 2.0f),
                                  glm::vec3(0.0f));
            vecInterp.interp_function = c.fn;
            vecInterp.target = &v;
            vecInterp.elapsed = 4.0f * t;
            vecInterp.CallInterpFn(0.016f);
            // Each vec3 axis is blended alike: start plus weight times the difference (2, 4, 4).
            const glm::vec3 expected = glm::vec3(1.0f, 0.0f, -2.0f) + weight * glm::vec3(2.0f, 4.0f, 4.0f);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(v[i], expected[i], 1e-5f)
                    << "vec3, easing " << fn << ", t " << t << ", axis " << i;
        }
    }
}

TEST(InterpolatorTest, FloatIgnoresTheCircularEasingsUntilTheEnd)
{
    for (InterpFn fn : {InterpFn::Circular, InterpFn::CircularSmooth, InterpFn::CircularSmoother})
    {
        float value = -7.0f;
        Interpolator<float> interp = MakeFloat(value, 0.0f, 10.0f, 1.0f, fn);
        // Halfway through, a float target is left at -7 because the circular easings do not write
        // floats mid-run.
        interp.Update(0.5f);
        EXPECT_EQ(value, -7.0f) << static_cast<int>(fn);
        interp.Update(0.5f);
        // The update that reaches the full time writes end and finishes, as for any easing.
        EXPECT_EQ(value, 10.0f) << static_cast<int>(fn);
        EXPECT_TRUE(interp.finished);
    }
}

TEST(InterpolatorTest, QuadraticApproachesEndAndStopsWithinTolerance)
{
    float value = 0.0f;
    Interpolator<float> interp = MakeFloat(value, 0.0f, 1.0f, 100.0f, InterpFn::Cuadratic);
    // A single 0.1 s step reaches 0.8 even though time is 100 s, so this easing's progress does
    // not follow elapsed/time.
    interp.Update(0.1f);
    EXPECT_NEAR(value, 0.8f, 1e-6f);
    EXPECT_FALSE(interp.finished);
    interp.Update(0.1f);
    // The update that finishes by nearness neither moves the target nor snaps it to end.
    EXPECT_NEAR(value, 0.8f, 1e-6f) << "the finishing update does not move or snap the target";
    EXPECT_TRUE(interp.finished);
    EXPECT_FALSE(interp.active);

    // Looping does not apply: it ends by nearness all the same.
    glm::vec3 v(0.0f);
    Interpolator<glm::vec3> vec(false);
    vec.setKeyFrame(0.01f, glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 0.0f), glm::vec3(0.0f));
    vec.interp_function = InterpFn::Cuadratic;
    vec.loop = true;
    vec.target = &v;
    vec.Start();
    int updates = 0;
    // The 100-update cap ends the loop if the run never finishes; the expectations below require
    // it to end in under 10 updates, within 0.3 of end.y.
    while (vec.active && updates < 100)
    {
        vec.Update(0.1f);
        ++updates;
    }
    EXPECT_TRUE(vec.finished);
    EXPECT_LT(std::fabs(v.y - 2.0f), 0.3f);
    EXPECT_LT(updates, 10);
}

TEST(InterpolatorTest, CircularEasingsFollowTheArc)
{
    const float c45 = std::cos(glm::radians(45.0f));
    const float c22 = std::cos(glm::radians(22.5f));
    const float s22 = std::sin(glm::radians(22.5f));
    // The angle for smooth timing is 90° scaled by SmoothStep of a quarter, 0.15625.
    const float a14 = glm::radians(90.0f * 0.15625f); // smooth step of a quarter
    struct Case
    {
        const char* what;
        InterpFn fn;
        glm::vec3 start, end, center;
        float t;
        glm::vec3 expected;
    } const cases[] = {
        {"halfway around the origin",
         InterpFn::Circular,
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 0},
         0.5f,
         {c45, c45, 0}},
        {"a quarter of the way", InterpFn::Circular, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.25f, {c22, s22, 0}},
        {"smooth timing at a quarter",
         InterpFn::CircularSmooth,
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 0},
         0.25f,
         {std::cos(a14), std::sin(a14), 0}},
        {"smoother timing is symmetric at half",
         InterpFn::CircularSmoother,
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 0},
         0.5f,
         {c45, c45, 0}},
        {"around an offset centre, radius of start",
         InterpFn::Circular,
         {3, 1, 0},
         {1, 5, 0},
         {1, 1, 0},
         0.5f,
         {1 + 2 * c45, 1 + 2 * c45, 0}},
        {"in the plane of start and end",
         InterpFn::Circular,
         {0, 0, 2},
         {0, 2, 0},
         {0, 0, 0},
         0.5f,
         {0, 2 * c45, 2 * c45}},
        {"the end of the fraction points at end",
         InterpFn::Circular,
         {2, 0, 0},
         {0, 0, -1},
         {0, 0, 0},
         1.0f,
         {0, 0, -2}},
    };
    for (const Case& c : cases)
    {
        glm::vec3 v(-9.0f);
        Interpolator<glm::vec3> interp(false);
        interp.setKeyFrame(2.0f, c.start, c.end, c.center);
        interp.interp_function = c.fn;
        interp.target = &v;
        // elapsed = 2·t sets the fraction to t for a 2 s frame.
        interp.elapsed = 2.0f * c.t;
        interp.CallInterpFn(0.016f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-5f) << c.what << ", axis " << i;
    }
}

TEST(InterpolatorTest, CircularWithoutAnArcLeavesTheTarget)
{
    struct Case
    {
        const char* what;
        glm::vec3 start, end, center;
        const char* warning; // null: silent
    } const cases[] = {
        {"a half turn", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, "DO NOT ASK FOR 180 rotations"},
        {"start and end on one ray", {1, 0, 0}, {3, 0, 0}, {0, 0, 0}, "DO NOT ASK FOR 180 rotations"},
        {"start on the centre", {1, 1, 1}, {0, 1, 0}, {1, 1, 1}, "start or end lies on the circle center"},
        {"end on the centre", {1, 0, 0}, {0, 2, 0}, {0, 2, 0}, "start or end lies on the circle center"},
        {"start equal to end", {1, 2, 3}, {1, 2, 3.00005f}, {0, 0, 0}, nullptr},
    };
    const char* place = "WARNING Interpolator<struct glm::detail::tvec3<float,0> >::InterpolateCircular: ";
    for (const Case& c : cases)
    {
        glm::vec3 v(5.0f, 6.0f, 7.0f);
        Interpolator<glm::vec3> interp(false);
        interp.setKeyFrame(1.0f, c.start, c.end, c.center);
        interp.interp_function = InterpFn::Circular;
        interp.target = &v;
        // The frame lasts 1 s, so the three 0.25 s updates are mid-run and the fourth reaches the
        // full time.
        interp.Start();
        ConsoleCapture log;
        for (int i = 0; i < 3; ++i)
        {
            interp.Update(0.25f);
            // When no arc can be built, mid-run updates leave the target at (5,6,7).
            EXPECT_EQ(v, glm::vec3(5.0f, 6.0f, 7.0f)) << c.what << ", update " << i + 1;
        }
        interp.Update(0.25f);
        // The final update writes end even though no arc was drawn.
        EXPECT_EQ(v, c.end) << c.what << ": the end of the run writes end";
        const std::string text = log.Take();
        // Refused arcs warn once per mid-run update, three times in all; start and end only
        // 0.00005 apart are silent.
        if (c.warning != nullptr)
            EXPECT_EQ(CountOf(text, std::string(place) + c.warning), 3) << c.what << "\n" << text;
        else
            EXPECT_EQ(text, "") << c.what;
    }
}

TEST(InterpolatorTest, QuaternionBlendsAreNormalised)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        glm::quat start, end; // (w, x, y, z)
        InterpFn fn;
        float t;
        glm::quat expected;
    } const cases[] = {
        {"lerp halfway", {1, 0, 0, 0}, {0, 0, 0, 1}, InterpFn::Lerp, 0.5f, {h, 0, 0, h}},
        {"smooth step halfway", {1, 0, 0, 0}, {0, 0, 0, 1}, InterpFn::SmoothStep, 0.5f, {h, 0, 0, h}},
        {"a zero blend becomes the identity",
         {1, 0, 0, 0},
         {-1, 0, 0, 0},
         InterpFn::Lerp,
         0.5f,
         {1, 0, 0, 0}},
        {"an all-zero key frame gives the identity",
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         InterpFn::Sine,
         0.3f,
         {1, 0, 0, 0}},
        {"the quadratic easing only normalises",
         {1, 0, 0, 0},
         {0, 1, 0, 0},
         InterpFn::Cuadratic,
         0.5f,
         {0.6f, 0.8f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // The target starts at length 5, so any value that was written without normalising would
        // show.
        glm::quat q(3.0f, 4.0f, 0.0f, 0.0f); // length 5
        Interpolator<glm::quat> interp(false);
        interp.setKeyFrame(2.0f, c.start, c.end, glm::quat(1, 0, 0, 0));
        interp.interp_function = c.fn;
        interp.target = &q;
        interp.elapsed = 2.0f * c.t;
        interp.CallInterpFn(0.016f);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.what;
        EXPECT_NEAR(q.w, c.expected.w, 1e-5f) << c.what;
    }

    // A new quaternion key frame is all zero.
    Interpolator<glm::quat>::KeyFrame frame;
    // A default quaternion key frame has w = 0, not the identity, and time 0.
    EXPECT_EQ(frame.start.w, 0.0f);
    EXPECT_EQ(frame.time, 0.0f);
}

TEST(InterpolatorTest, EasingNumbersPastTheTableAreIgnoredOnEveryPath)
{
    struct Case
    {
        const char* what;
        const char* json;
        int expected; // the easing before the load is 3
    } const cases[] = {
        {"in range", R"({"interp_function": 8})", 8},
        {"a real number is truncated", R"({"interp_function": 2.7})", 2},
        {"absent selects lerp", R"({})", 0},
        {"null selects lerp", R"({"interp_function": null})", 0},
        {"nine is past the table", R"({"interp_function": 9})", 3},
        {"twelve is past the table", R"({"interp_function": 12})", 3},
        {"a byte that would wrap into range", R"({"interp_function": 258})", 3},
        {"negative", R"({"interp_function": -1})", 3},
        {"not a number", R"({"interp_function": "Sine"})", 3},
    };
    // Every case starts from Cosine, value 3, so a rejected number shows as 3.
    for (const Case& c : cases)
    {
        Interpolator<float> interp;
        interp.interp_function = InterpFn::Cosine;
        ConsoleCapture log;
        EXPECT_NO_THROW(interp.Load(ParseJson(c.json))) << c.what;
        EXPECT_EQ(static_cast<int>(interp.interp_function), c.expected) << c.what;
        const std::string text = log.Take();
        // A warning is expected exactly when the easing stayed at 3; no accepted case in the table
        // yields 3.
        EXPECT_EQ(text.find("WARNING Interpolator::Load: interpolation function") != std::string::npos,
                  c.expected == 3)
            << c.what << "\n"
            << text;
    }

    // The serializer behind the "interp_fn" property keeps the byte in range the same way.
    for (const char* json : {"9", "300", "-4", "\"x\""})
    {
        InterpFn fn = InterpFn::SmoothStep;
        ConsoleCapture log;
        // The serializer rejects numbers outside the table, including 300, and non-numbers the
        // same way, keeping SmoothStep.
        TypeSerializer::Load(ParseJson(json), fn);
        EXPECT_EQ(fn, InterpFn::SmoothStep) << json;
    }
    InterpFn fn = InterpFn::SmoothStep;
    TypeSerializer::Load(ParseJson("6"), fn);
    // 6 is inside the table and selects Circular.
    EXPECT_EQ(fn, InterpFn::Circular);
    Json::Value saved;
    TypeSerializer::Save(saved, InterpFn::CircularSmoother);
    EXPECT_TRUE(saved.isInt());
    // An easing is saved as a plain JSON integer; CircularSmoother is 8.
    EXPECT_EQ(saved.asInt(), 8);

    // A byte set past the table in code selects nothing rather than reading past it.
    float value = 1.0f;
    Interpolator<float> interp = MakeFloat(value, 0.0f, 10.0f, 2.0f, InterpFn::Lerp);
    // With a value past the table forced in code, Update writes nothing and the target keeps 1.
    interp.interp_function = static_cast<InterpFn>(200);
    interp.Update(0.5f);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(InterpolatorEngine, PropertiesLoadSettingsAndRejectEasingsPastTheTable)
{
    Interpolator<float> interp(false);
    interp.interp_function = InterpFn::Sine;
    ConsoleCapture log;
    // active and loop are applied, but interp_fn 9 is past the table, so Sine stays.
    interp.LoadProperties(ParseJson(R"({"active": true, "loop": true, "interp_fn": 9})"), false);
    EXPECT_TRUE(interp.active);
    EXPECT_TRUE(interp.loop);
    EXPECT_EQ(interp.interp_function, InterpFn::Sine);
    interp.LoadProperties(ParseJson(R"({"interp_fn": 5})"), false);
    EXPECT_EQ(interp.interp_function, InterpFn::SmootherStep);

    Interpolator<float>::KeyFrame frame;
    // The frame's property names map onto start, end, circle_center and time.
    frame.LoadProperties(ParseJson(R"({"start": 1, "end": 2, "circle_center": 3, "time": 4})"), false);
    EXPECT_EQ(frame.start, 1.0f);
    EXPECT_EQ(frame.end, 2.0f);
    EXPECT_EQ(frame.circle_center, 3.0f);
    EXPECT_EQ(frame.time, 4.0f);

    // The tables register once, however often their registration runs.
    Interpolator<float>::_Register_Properties();
    EXPECT_EQ(ISingleton<PropertySystem>::getInstance().getProperties(Interpolator<float>::scType)->size(),
              3u);
}

TEST(InterpolatorTest, JsonRoundTripAndBadMembers)
{
    Interpolator<glm::vec3> source(false);
    source.setKeyFrame(1.5f, glm::vec3(1, 2, 3), glm::vec3(4, 5, 6), glm::vec3(7, 8, 9));
    source.cuadratic_factor = 2.5f;
    source.loop = true;
    source.interp_function = InterpFn::CircularSmooth;
    const Json::Value saved = source.Save();
    // The vec3 end is saved as a three-element array.
    EXPECT_EQ(saved["key_frame"]["end"], ParseJson("[4.0, 5.0, 6.0]"));
    EXPECT_EQ(saved["interp_function"].asInt(), 7);

    Interpolator<glm::vec3> loaded(true);
    // The saved active flag is false, which overrides the true passed to the constructor.
    loaded.Load(saved);
    EXPECT_EQ(loaded.key_frame.start, glm::vec3(1, 2, 3));
    EXPECT_EQ(loaded.key_frame.end, glm::vec3(4, 5, 6));
    EXPECT_EQ(loaded.key_frame.circle_center, glm::vec3(7, 8, 9));
    EXPECT_EQ(loaded.key_frame.time, 1.5f);
    EXPECT_EQ(loaded.cuadratic_factor, 2.5f);
    EXPECT_FALSE(loaded.active);
    EXPECT_TRUE(loaded.loop);
    EXPECT_EQ(loaded.interp_function, InterpFn::CircularSmooth);

    // Members of the wrong kind are logged and keep their values; nothing throws.
    ConsoleCapture log;
    EXPECT_NO_THROW(loaded.Load(ParseJson(R"({"key_frame": {"start": "up", "end": [1], "time": "long"},
        "cuadratic_factor": "fast", "active": "yes", "interp_function": 1})")));
    EXPECT_EQ(loaded.key_frame.start, glm::vec3(1, 2, 3));
    // The one-element array [1] is valid vector form and fills all three components.
    EXPECT_EQ(loaded.key_frame.end, glm::vec3(1, 1, 1));
    EXPECT_EQ(loaded.key_frame.time, 1.5f);
    EXPECT_EQ(loaded.cuadratic_factor, 2.5f);
    EXPECT_FALSE(loaded.active);
    EXPECT_EQ(loaded.interp_function, InterpFn::Cuadratic);
    EXPECT_NO_THROW(loaded.Load(ParseJson("[1, 2]")));
    EXPECT_NO_THROW(loaded.Load(ParseJson(R"({"key_frame": 3})")));
    // Six warnings: start, time, cuadratic_factor and active in the first load, then one each for
    // the top-level array and for key_frame as a number.
    EXPECT_EQ(CountOf(log.Take(), "WARNING Interpolator"), 6);
}

TEST(InterpolatorTest, SetKeyFrameKeepsTheTimeForNegativeValues)
{
    Interpolator<float> interp;
    interp.setKeyFrame(2.0f, 1.0f, 2.0f, 3.0f);
    // A negative time leaves the previous 2 in place while start, end and centre are still
    // replaced.
    interp.setKeyFrame(-1.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(interp.key_frame.time, 2.0f);
    EXPECT_EQ(interp.key_frame.start, 4.0f);
    EXPECT_EQ(interp.key_frame.end, 5.0f);
    EXPECT_EQ(interp.key_frame.circle_center, 6.0f);
    interp.setKeyFrame(0.0f, 4.0f, 5.0f, 6.0f);
    // Zero counts as a valid time and is accepted.
    EXPECT_EQ(interp.key_frame.time, 0.0f);

    // Start restarts the clock but keeps the direction.
    interp.forward = false;
    interp.elapsed = 0.7f;
    interp.finished = true;
    interp.active = false;
    // Start clears elapsed and finished and sets active, but leaves forward as it was.
    interp.Start();
    EXPECT_EQ(interp.elapsed, 0.0f);
    EXPECT_TRUE(interp.active);
    EXPECT_FALSE(interp.finished);
    EXPECT_FALSE(interp.forward);
}

TEST(InterpolatorTest, RecordsNameTheirTypesAndParents)
{
    struct Case
    {
        const RTTI& type;
        const char* name;
        const RTTI& parent;
    } const cases[] = {
        {Interpolator<float>::scType, "class Interpolator<float>", ISerializable::scType},
        {Interpolator<float>::KeyFrame::scType, "struct Interpolator<float>::KeyFrame",
         ISerializable::scType},
        {Interpolator<glm::vec3>::scType, "class Interpolator<struct glm::detail::tvec3<float,0> >",
         ISerializable::scType},
        {Interpolator<glm::quat>::KeyFrame::scType,
         "struct Interpolator<struct glm::detail::tquat<float,0> >::KeyFrame", ISerializable::scType},
        {MultiInterpolator<float>::scType, "class MultiInterpolator<float>", Interpolator<float>::scType},
        {MinMax<float>::scType, "class MinMax<float>", ISerializable::scType},
        {MinMax<glm::vec4>::scType, "class MinMax<struct glm::detail::tvec4<float,0> >",
         ISerializable::scType},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.type.name(), c.name);
        // Each record's base must be that exact parent record; MultiInterpolator's parent is
        // Interpolator<float>, not ISerializable.
        EXPECT_EQ(c.type.getBaseType(), &c.parent) << c.name;
    }
    MultiInterpolator<float> multi;
    EXPECT_EQ(&multi.getRTTI(), &MultiInterpolator<float>::scType);
    // key_frame reports the KeyFrame record, separate from its owner's record.
    EXPECT_EQ(&multi.key_frame.getRTTI(), &Interpolator<float>::KeyFrame::scType);
}
