// Tutorial tips: shown on the first touch of their activators, worded for the language and the device,
// and completed by the action they teach.

#include <SDL_keycode.h>

#include "FeedbackTestLevel.h"
#include "core/Messaging.h"
#include "feedback/TipActivatorCmp.h"
#include "feedback/TipDealerCmp.h"
#include "frontend/LanguageEvents.h"
#include "gfx/TextCmp.h"
#include "player/PowerContainerCmp.h"
#include "support/ConsoleCapture.h"

class TipsTest : public FeedbackTestLevel
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test; otherwise the dealer and the body that touches
        // activators are fetched once per test.
        FeedbackTestLevel::SetUp();
        if (IsSkipped())
            return;
        dealer = Cmp<TipDealerCmp>("tip_dealer");
        body = Find("Dirozurad_feet")->getChild("body");
        ASSERT_TRUE(dealer && body);
    }

    // The dealer's TextCmp text, which is the tip as it reads now and is empty when no tip shows.
    std::string Shown() const { return Find("tip_dealer")->getComponent<TextCmp>()->getText().c_str(); }
    // The protagonist's body touches the activator of the tip.
    void TouchTip(int tip) { Touch(Find("tip_" + std::to_string(tip)), body); }

    // Sends a language change with the chosen table first and the English table always second; the
    // tables differ only in the "Play" entry.
    static void Speak(bool english)
    {
        Json::Value english_table(Json::objectValue);
        english_table["Play"] = "Play";
        Json::Value spanish(Json::objectValue);
        spanish["Play"] = "Jugar";
        Messaging::trigger_event(UpdateLanguageEvent(english ? english_table : spanish, english_table));
    }

    std::shared_ptr<TipDealerCmp> dealer;
    std::shared_ptr<Entity> body;
};

TEST_F(TipsTest, TipsAreWordedInTheLanguageAndForTheDeviceOfTheMomentTheyShow)
{
    // No tip at start. Spanish is chosen before the touch, and the tip is worded at the moment it
    // shows: in Spanish and for the mouse.
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE);
    Speak(false);
    TouchTip(0);
    EXPECT_EQ(Shown(), "Es posible interactuar con algunos elementos presionando CLIC IZQUIERDO");
    EXPECT_EQ(dealer->getCurrentTip(), TIP_INTERACT);

    // Plugging in a controller leaves the shown text as it was; showing the tip again rewrites it
    // for the controller, X instead of the click, and the run tip in English then names RT.
    ScriptedInput::ControllerAdded();
    engine->RunFrames(1);
    EXPECT_EQ(Shown(), "Es posible interactuar con algunos elementos presionando CLIC IZQUIERDO")
        << "a tip on screen keeps its wording";
    dealer->ShowTip(TIP_INTERACT);
    EXPECT_EQ(Shown(), "Es posible interactuar con algunos elementos presionando X");
    Speak(true);
    dealer->ShowTip(TIP_RUN);
    EXPECT_EQ(Shown(), "Murak can now run by holding RT.");
    // Tip 7 is captured with the controller and shown again without it, and the text is the same;
    // the lift tip then names the keyboard's Q.
    dealer->ShowTip(TIP_MINION_ONE_POWER);
    const std::string tip7 = Shown();
    ScriptedInput::ControllerRemoved();
    engine->RunFrames(1);
    dealer->ShowTip(TIP_MINION_ONE_POWER);
    EXPECT_EQ(Shown(), tip7) << "tip 7 reads the same on both devices";
    dealer->ShowTip(TIP_LIFT_LIGHT);
    EXPECT_EQ(Shown(),
              "Murak also has the ability to lift light blocks. Press Q while in conctact with one.");
}

TEST_F(TipsTest, ATipShowsOnceAndAPowerTipWaitsForThePower)
{
    // A tip-8 activator clears the screen, and a second touch of the same activator shows nothing.
    TouchTip(0);
    const std::string tip0 = Shown();
    EXPECT_NE(tip0, "");
    TouchTip(8);
    EXPECT_EQ(Shown(), "") << "a tip-8 activator clears";
    TouchTip(0);
    EXPECT_EQ(Shown(), "") << "an activator shows its tip once";

    // The run tip waits for the power: a touch while RUN is not owned shows nothing, and once
    // setPowerState grants it the touch shows the keyboard wording. The tip stays through three
    // frames and ends when the run key is held for two.
    TouchTip(3);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE) << "RUN not owned yet";
    body->getComponent<PowerContainerCmp>()->setPowerState(PowerContainerCmp::RUN, 2);
    TouchTip(3);
    EXPECT_EQ(Shown(), "Murak can now run by holding SHIFT.");
    engine->RunFrames(3);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_RUN) << "stays until RUN";
    Hold(SDLK_LSHIFT);
    engine->RunFrames(2);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE);
    EXPECT_EQ(Shown(), "");
    ReleaseKeys();

    // A touch by anything but a player does nothing.
    Touch(Find("tip_5"), Find("floor"));
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE);
}

TEST_F(TipsTest, TheMinionTipsChainFromRunToChangePlayerToInteract)
{
    // Tip 5 shows on touch and activators 6 and 7 do not. The chain advances only through its
    // actions: interact leaves tip 5, running turns it into the change-control tip, changing
    // player into tip 7, and interact then closes it.
    TouchTip(5);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_MINION_GET_POWER);
    TouchTip(6);
    TouchTip(7);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_MINION_GET_POWER) << "6 and 7 never show on a touch";
    Tap(SDLK_e);
    engine->RunFrames(1);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_MINION_GET_POWER) << "INTERACT does not complete tip 5";

    Hold(SDLK_LSHIFT);
    engine->RunFrames(2);
    ReleaseKeys();
    EXPECT_EQ(dealer->getCurrentTip(), TIP_CHANGE_CONTROL);
    EXPECT_EQ(Shown(), "Control can be changed between both by pressing E.");
    Tap(SDLK_TAB); // CHANGE_PLAYER in this level's bindings
    engine->RunFrames(1);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_MINION_ONE_POWER);
    Tap(SDLK_e); // INTERACT in this level's bindings
    engine->RunFrames(1);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE);
    EXPECT_EQ(Shown(), "");
}

TEST_F(TipsTest, ATipAboveEightOrAMissingDealerWarnsOnceAndDoesNothing)
{
    ConsoleCapture console;
    // The engine restarts on the data folder with the fixed step; the tip_9 activator warns at
    // initialisation that 9 is not a tip, and after the dealer and body are fetched from the
    // restarted level, touching it shows nothing.
    StartEngine(*sFolder / "data", STEP_MS);
    engine->RunFrames(5);
    std::string log = console.Take();
    EXPECT_EQ(CountOf(log, "WARNING TipActivatorCmp::LogicInit: \"tip_9\": \"the_tip\" 9 is not a tip"), 1)
        << log;
    dealer = Cmp<TipDealerCmp>("tip_dealer");
    body = Find("Dirozurad_feet")->getChild("body");
    TouchTip(9);
    EXPECT_EQ(dealer->getCurrentTip(), TIP_NONE);

    ConsoleCapture missing;
    // The dealer is destroyed and the fixture drops its pointer; each of the six activators then
    // warns once that it finds no dealer, tip_0 too though touched twice, six warnings in all.
    Find("tip_dealer")->Destroy();
    dealer.reset();
    engine->RunFrames(10);
    TouchTip(0);
    TouchTip(0);
    engine->RunFrames(2);
    log = missing.Take();
    for (const char* activator : {"tip_0", "tip_3", "tip_5", "tip_6", "tip_7", "tip_8"})
        EXPECT_EQ(CountOf(log, std::string("\"") + activator + "\" finds no \"tip_dealer\""), 1)
            << activator << log;
    EXPECT_EQ(CountOf(log, "finds no \"tip_dealer\""), 6) << log;
}
