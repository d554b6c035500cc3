// Feedback lights fading with a pressure button's countdown.

#include "PuzzleTestLevel.h"
#include "gfx/lighting/LightCmp.h"
#include "puzzles/ButtonFeedbackLightCmp.h"
#include "puzzles/ReactiveButtonCmp.h"

class ButtonFeedbackLightTest : public PuzzleTestLevel
{
protected:
    ButtonFeedbackLightTest() : PuzzleTestLevel(33) {}

    std::shared_ptr<LightCmp> Lamp(const char* name) const { return Cmp<LightCmp>(name); }
};

TEST_F(ButtonFeedbackLightTest, LightsFadeToHalfHalfwayThroughAFourSecondCountdownAndToZeroAtItsEnd)
{
    auto rack = Cmp<ButtonFeedbackLightCmp>("light_rack");
    auto lamp1 = Lamp("lamp_1");
    auto lamp2 = Lamp("lamp_2");
    ASSERT_TRUE(rack && lamp1 && lamp2);
    EXPECT_EQ(rack->getFades().size(), 2u) << "the missing light is skipped";
    EXPECT_FALSE(lamp1->isActive()) << "switched off by the first update";
    EXPECT_FALSE(lamp2->isActive());

    // The signal of the button whose countdown lasts 4 s.
    Signal(Find("light_rack"), true, Find("light_button"));
    engine->RunFrames(1);
    EXPECT_TRUE(rack->isLit());
    EXPECT_TRUE(lamp1->isActive());
    EXPECT_TRUE(lamp2->isActive());

    // 2 s: half of the start-up intensities (2, 0.4, 1 and the defaults 1).
    engine->RunFrames(static_cast<unsigned>(2.0f / DT) - 1);
    const float step = DT / 4.0f * 2.0f;
    EXPECT_NEAR(lamp1->diffuse_intensity, 1.0f, step);
    EXPECT_NEAR(lamp1->ambient_intensity, 0.2f, step);
    EXPECT_NEAR(lamp1->specular_intensity, 0.5f, step);
    EXPECT_NEAR(lamp2->diffuse_intensity, 0.5f, step);
    EXPECT_NEAR(lamp2->ambient_intensity, 0.5f, step);

    // 4 s: exactly 0, and the lights stay on until the false signal.
    engine->RunFrames(static_cast<unsigned>(2.0f / DT) + 2);
    EXPECT_FLOAT_EQ(lamp1->diffuse_intensity, 0.0f);
    EXPECT_FLOAT_EQ(lamp1->ambient_intensity, 0.0f);
    EXPECT_FLOAT_EQ(lamp2->specular_intensity, 0.0f);
    EXPECT_TRUE(lamp1->isActive());
    Signal(Find("light_rack"), false, Find("light_button"));
    engine->RunFrames(1);
    EXPECT_FALSE(rack->isLit());
    EXPECT_FALSE(lamp1->isActive());
    EXPECT_FALSE(lamp2->isActive());
}

TEST_F(ButtonFeedbackLightTest, TheButtonsPressLightsUpFromTheStartUpValuesAndItsReleaseSwitchesOff)
{
    auto rack = Cmp<ButtonFeedbackLightCmp>("light_rack");
    auto button = Cmp<ReactiveButtonCmp>("light_button");
    auto lamp1 = Lamp("lamp_1");
    SignalProbe probe(Find("light_rack"), *engine);

    engine->DuringNextFrame([&] { button->setPressed(true); });
    ASSERT_TRUE(engine->RunUntil([&] { return rack->isLit(); }, 5));
    engine->RunFrames(30);
    EXPECT_NEAR(lamp1->diffuse_intensity, 2.0f * (1.0f - 31 * DT / 4.0f), 2.0f * DT);

    // Released (nobody stands on it): off, the fade frozen where it was.
    button->setPressed(false);
    engine->RunFrames(2);
    ASSERT_EQ(probe.signals.size(), 2u);
    EXPECT_FALSE(probe.signals[1].state);
    EXPECT_FALSE(rack->isLit());
    EXPECT_FALSE(lamp1->isActive());
    const float frozen = lamp1->diffuse_intensity;
    engine->RunFrames(5);
    EXPECT_FLOAT_EQ(lamp1->diffuse_intensity, frozen);

    // The next press starts again from the start-up intensities.
    engine->DuringNextFrame([&] { button->setPressed(true); });
    engine->RunFrames(2);
    EXPECT_NEAR(lamp1->diffuse_intensity, 2.0f, 2.0f * 3.0f * DT / 4.0f);
    EXPECT_TRUE(lamp1->isActive());
}

TEST_F(ButtonFeedbackLightTest, ATrueSignalFromASenderThatIsNotAButtonLightsUpAtZero)
{
    // Kept as designed: the fades were never started, so their empty key frames end at once at 0.
    auto rack = Cmp<ButtonFeedbackLightCmp>("light_rack");
    Signal(Find("light_rack"), true, Find("plain_trigger"));
    engine->RunFrames(1);
    EXPECT_TRUE(rack->isLit());
    EXPECT_TRUE(Lamp("lamp_1")->isActive());
    EXPECT_FLOAT_EQ(Lamp("lamp_1")->diffuse_intensity, 0.0f);
    EXPECT_FLOAT_EQ(Lamp("lamp_2")->specular_intensity, 0.0f);
}
