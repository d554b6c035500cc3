// Input: button states over frames, key and motion events, action bindings from the Inputs document,
// controller axes and hot-plugging. Events are scripted through SDL's own queue.

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <json/reader.h>

#include "InputTestFixture.h"
#include "support/ScriptedInput.h"
#include "platform/FRC.h"
#include "platform/Input.h"
#include "platform/InputEvents.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"

namespace
{
// Input over SDL's dummy video driver (the default keyboard layout, no display needed), with the
// resource manager for the Inputs document and a frame-rate controller on a scripted clock.
class InputTest : public EngineBusTest
{
protected:
    // The resource manager and the FRC on the scripted clock are made before Input and torn down
    // after it. LoadInputs files its document in the resource manager, and Frame updates the FRC.
    void SetUp() override
    {
        EngineBusTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL_VIDEODRIVER is set just before this, since SDL_Init reads it, so video starts
        // without a display. A failed init stops the test here.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        ResourceManager::InitializeInstance();
        FRC::setClock([this] { return mNow; });
        FRC::InitializeInstance();
        Input::InitializeInstance();
    }
    void TearDown() override
    {
        // Input may already be gone, because the out-of-range test shuts it down itself.
        if (Input::hasInstance())
            Input::ShutdownInstance();
        FRC::ShutdownInstance();
        FRC::setClock(FRC::Clock());
        ResourceManager::ShutdownInstance();
        SDL_Quit();
        ::unsetenv("SDL_VIDEODRIVER");
        EngineBusTest::TearDown();
    }

    static Input& input() { return Input::getInstance(); }

    // Files the text as the "Inputs" resource and loads the actions from it.
    static void LoadInputs(const std::string& text)
    {
        Json::Value document;
        // An ASSERT inside a helper only returns from the helper, so a bad document skips the rest
        // of the load while the calling test goes on.
        ASSERT_TRUE(Json::Reader().parse(text, document)) << text;
        auto content = Memory::MakeSharedSized<JsonResource>();
        content->Load(document);
        ResourceManager::getInstance().AddResource<JsonResource>("Inputs", content);
        // Each call rebinds from the document just filed; the layout test checks that earlier
        // actions do not remain.
        input().InitializeActions();
    }

    // One frame: time, platform events, input update, event flush.
    void Frame(bool queueEvents = true)
    {
        // The clock starts at 1000 and moves 16 ms each frame, so every FRC update has a nonzero
        // step.
        mNow += 16;
        FRC::getInstance().Update();
        ScriptedInput::Frame(queueEvents);
        // Dispatching here delivers the frame's queued events at once, so recorders can be checked
        // right after Frame returns.
        Messaging::dispatch_all_queued_events();
    }

    std::uint32_t mNow = 1000;
};
} // namespace

TEST_F(InputTest, KeyHeldThreeFramesIsTriggeredOnceThenPressed)
{
    LoadInputs(R"({"keyboard": {"trigger": {"JUMP": " "}, "pressed": {"RUN": " "}}})");
    EventRecorder<KeyDownEvent> downs;
    EventRecorder<KeyUpEvent> ups;
    EventRecorder<ApplicationKeyDownEvent> appDowns;

    struct Expect
    {
        bool triggered;
        bool pressed;
    };
    // One row per frame while the key is held: triggered only in the first frame, pressed in all
    // three.
    const Expect held[] = {{true, true}, {false, true}, {false, true}};
    ScriptedInput::KeyDown(SDLK_SPACE);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame();
        EXPECT_EQ(Input::isKeyTriggered(SDLK_SPACE), held[frame].triggered);
        EXPECT_EQ(Input::isKeyPressed(SDLK_SPACE), held[frame].pressed);
        EXPECT_EQ(Input::CheckAction("JUMP"), held[frame].triggered);
        EXPECT_EQ(Input::CheckAction("RUN"), held[frame].pressed);
    }
    // A second key-down with no key-up between them counts as a repeat. JUMP stays off and no
    // second KeyDownEvent is sent.
    ScriptedInput::KeyDown(SDLK_SPACE); // a key repeat does not trigger again
    Frame();
    EXPECT_FALSE(Input::CheckAction("JUMP"));

    ScriptedInput::KeyUp(SDLK_SPACE);
    Frame();
    EXPECT_FALSE(Input::isKeyPressed(SDLK_SPACE));
    EXPECT_FALSE(Input::CheckAction("RUN"));

    // The whole run sends one KeyDownEvent and one KeyUpEvent. The KeyDownEvent carries the key's
    // name and every action bound to that key.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs.events[0].getKey(), SDLK_SPACE);
    EXPECT_TRUE(downs.events[0].isKeyboard());
    EXPECT_EQ(downs.events[0].getKeyName(), "Space");
    EXPECT_TRUE(downs.events[0].isAction("JUMP"));
    EXPECT_TRUE(downs.events[0].isAction("RUN"));
    EXPECT_FALSE(downs.events[0].isAction("LIFT"));
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_EQ(appDowns.size(), 1u); // exact-type delivery: not counted among the KeyDownEvents
}

TEST_F(InputTest, PressAndReleaseBetweenUpdatesLeavesNoTrace)
{
    EventRecorder<ApplicationKeyDownEvent> downs;
    EventRecorder<ApplicationKeyUpEvent> ups;
    // Down and up are both queued before the same frame, so the frame ends with the key up and
    // nothing sent.
    ScriptedInput::KeyDown(SDLK_e);
    ScriptedInput::KeyUp(SDLK_e);
    Frame();
    EXPECT_FALSE(Input::isKeyPressed(SDLK_e));
    EXPECT_EQ(downs.size() + ups.size(), 0u);
}

TEST_F(InputTest, WithoutQueueingOnlyApplicationEventsAreSent)
{
    EventRecorder<KeyDownEvent> downs;
    EventRecorder<ApplicationKeyDownEvent> appDowns;
    EventRecorder<MouseMotionEvent> motions;
    EventRecorder<ApplicationMouseMotionEvent> appMotions;
    EventRecorder<ControllerAxisEvent> axes;
    EventRecorder<ApplicationControllerAxisEvent> appAxes;

    // This first frame sets the flag that the next frame's motion and axis events follow. A frame
    // without queueing is therefore needed before the events as well.
    Frame(false); // motion and axis events follow the flag of the last update
    ScriptedInput::KeyDown(SDLK_w);
    ScriptedInput::MouseMotion(10, 10, 1, 1);
    ScriptedInput::ControllerAxis(0, 20000);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    Frame(false);

    EXPECT_EQ(downs.size(), 0u);
    EXPECT_EQ(motions.size(), 0u);
    EXPECT_EQ(axes.size(), 0u);
    ASSERT_EQ(appDowns.size(), 2u); // keyboard first, then the mouse button
    EXPECT_TRUE(appDowns.events[0].isKey(SDLK_w));
    EXPECT_TRUE(appDowns.events[1].isMouseButton(SDL_BUTTON_LEFT));
    EXPECT_EQ(appMotions.size(), 1u);
    EXPECT_EQ(appAxes.size(), 1u);
}

TEST_F(InputTest, KeyboardBindingsNameKeysOfTheCurrentLayout)
{
    struct Case
    {
        const char* key; // as written in the document
        int keycode;
    };
    // Keys given as strings take their first character, lower-cased. Numbers that are keycodes of
    // the layout are used as they are, and other numbers are read as scancodes, as with 58, 41 and
    // 4.
    const Case cases[] = {
        {"\"A\"", SDLK_a},                      // one-letter string, lower-cased
        {"97", SDLK_a},                         // the same key as a number
        {"\"a\"", SDLK_a},                      //
        {"\"Q7\"", SDLK_q},                     // only the first character counts
        {"\" \"", SDLK_SPACE}, {"58", SDLK_F1}, // ':' is no key of the layout: taken as scancode 58
        {"41.0", SDLK_ESCAPE}, // an integral real; ')' is no key either: scancode 41, a character key
        {"4", SDLK_a},         // scancode 4 is the A key
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        LoadInputs(std::string(R"({"keyboard": {"pressed": {"ACT": )") + c.key + "}}}");
        // Exactly one action after each load shows that loading replaces the earlier bindings.
        ASSERT_EQ(input().getActions().size(), 1u);
        EXPECT_EQ(input().getActions().begin()->second.code, c.keycode);
        EXPECT_TRUE(Input::isAction("ACT", c.keycode, KeyType::Keyboard));
        EXPECT_FALSE(Input::isAction("ACT", c.keycode, KeyType::Mouse));
    }

    // Two actions on one key, one given by letter and one by number, both fire from a single
    // key-down and are both named by its event.
    LoadInputs(R"({"keyboard": {"trigger": {"BY_LETTER": "A", "BY_NUMBER": 97}}})");
    EventRecorder<KeyDownEvent> downs;
    ScriptedInput::KeyDown(SDLK_a);
    Frame();
    EXPECT_TRUE(Input::CheckAction("BY_LETTER"));
    EXPECT_TRUE(Input::CheckAction("BY_NUMBER"));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(downs.events[0].isAction("BY_LETTER"));
    EXPECT_TRUE(downs.events[0].isAction("BY_NUMBER"));
}

TEST_F(InputTest, BindingsOutsideTheDevicesAreDroppedWithAWarning)
{
    ConsoleCapture log;
    LoadInputs(R"({
        "keyboard": {"trigger": {"K_OK": "w", "K_FAR": 5000, "K_EMPTY": ""}},
        "mouse": {"pressed": {"M0": 0, "M3": 3, "M4": 4}},
        "controller": {"trigger": {"C14": 14, "C19": 19, "C20": 20, "C21": 21, "C_BIG": 4294967295}}
    })");
    const std::string text = log.Take();

    // The limits shown: keyboard 5000 and the empty string are dropped. Mouse codes 0 to 3 are
    // kept and 4 is dropped. Controller 20 is kept, while 21 and 4294967295 are dropped. The
    // warning text names each dropped action.
    const char* kept[] = {"K_OK", "M0", "M3", "C14", "C19", "C20"};
    const char* dropped[] = {"K_FAR", "K_EMPTY", "M4", "C21", "C_BIG"};
    for (const char* action : kept)
        EXPECT_EQ(input().getActions().count(action), 1u) << action;
    for (const char* action : dropped)
    {
        EXPECT_EQ(input().getActions().count(action), 0u) << action;
        EXPECT_NE(text.find(std::string("Action \"") + action + "\""), std::string::npos) << action;
    }
    EXPECT_NE(text.find("WARNING Input::LoadActions: "), std::string::npos);
}

TEST_F(InputTest, KeysOfUnsupportedTypesFailTheLoad)
{
    // A boolean, a negative number, an object or an array used as the key fails the whole load
    // with the JSON library's runtime_error, not a warning.
    const char* documents[] = {
        R"({"keyboard": {"trigger": {"X": true}}})",
        R"({"mouse": {"pressed": {"X": -1}}})",
        R"({"controller": {"trigger": {"X": {"key": 1}}}})",
        R"({"keyboard": {"pressed": ["w"]}})",
    };
    for (const char* document : documents)
    {
        SCOPED_TRACE(document);
        try
        {
            LoadInputs(document);
            // Reached only when the load did not throw, which every document here must do.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "in Json::Value::asCString(): requires stringValue");
        }
    }
}

TEST_F(InputTest, ActionsLoadFromTheInputsFileOfTheDataFolder)
{
    // The folder's inputs document yields 11 bindings; the comments below note the ones written
    // there as scancodes.
    ResourceManager::getInstance().ScanAndCreateResources(LARKSPUR_TEST_DATA_DIR "/input");
    input().InitializeActions();

    EXPECT_EQ(input().getActions().size(), 11u);
    EXPECT_TRUE(Input::isAction("INTERACT", SDLK_e, KeyType::Keyboard));
    EXPECT_TRUE(Input::isAction("INTERACT", SDL_CONTROLLER_BUTTON_A, KeyType::Controller));
    EXPECT_TRUE(Input::isAction("PAUSE_GAME", SDLK_ESCAPE, KeyType::Keyboard)); // scancode 41
    EXPECT_TRUE(Input::isAction("RUN", SDLK_LSHIFT, KeyType::Keyboard));        // scancode 225
    EXPECT_TRUE(Input::isAction("MIGHT", 19, KeyType::Controller));
    // After InitializeActions the document's underlying resource is no longer loaded. This lookup
    // uses the lower-case name.
    EXPECT_FALSE(
        ResourceManager::getInstance().get<JsonResource>("inputs").getUnderlyingResource()->isLoaded());

    ScriptedInput::KeyDown(SDLK_LSHIFT);
    Frame();
    EXPECT_TRUE(Input::CheckAction("RUN"));
}

TEST_F(InputTest, MissingInputsDocumentWarnsAndBindsNothing)
{
    ConsoleCapture log;
    // No Inputs resource has been filed yet, so the call warns and binds nothing.
    input().InitializeActions();
    EXPECT_NE(log.Take().find("WARNING Input::InitializeActions: "), std::string::npos);
    EXPECT_TRUE(input().getActions().empty());
    EXPECT_FALSE(Input::CheckAction("JUMP"));

    LoadInputs(R"({"keyboard": {"trigger": {"JUMP": " "}}})");
    // The same holds when the document is filed later: it is left unloaded once the actions are
    // read.
    EXPECT_FALSE(
        ResourceManager::getInstance().get<JsonResource>("Inputs").getUnderlyingResource()->isLoaded());
}

TEST_F(InputTest, DeviceSwitchesGateActions)
{
    // Mouse codes are SDL button numbers, 1 for left and 3 for right. SDL has no button 0, so
    // NEVER cannot fire.
    LoadInputs(R"({
        "keyboard": {"pressed": {"KEY": "k"}},
        "mouse": {"trigger": {"CLICK": 1}, "pressed": {"HOLD": 3, "NEVER": 0}},
        "controller": {"trigger": {"PAD_A": 0}, "pressed": {"PAD_HOLD": 0}}
    })");
    ScriptedInput::KeyDown(SDLK_k);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_LEFT);
    ScriptedInput::MouseButtonDown(SDL_BUTTON_RIGHT);
    ScriptedInput::ControllerButtonDown(SDL_CONTROLLER_BUTTON_A);
    Frame();

    EXPECT_TRUE(Input::CheckAction("KEY"));
    EXPECT_TRUE(Input::CheckAction("CLICK"));
    EXPECT_TRUE(Input::CheckAction("HOLD"));
    EXPECT_FALSE(Input::CheckAction("NEVER"));
    // Controller bindings wait for a controller, although the button state is kept.
    EXPECT_TRUE(Input::isControllerTriggered(SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(Input::CheckAction("PAD_A"));

    // Plugging in enables controller bindings from this frame on. The A button's trigger happened
    // in the frame before, so PAD_A stays off while PAD_HOLD fires.
    ScriptedInput::ControllerAdded();
    Frame();
    EXPECT_TRUE(input().isController());
    EXPECT_FALSE(Input::CheckAction("CLICK")); // a trigger lasts one frame
    EXPECT_FALSE(Input::CheckAction("PAD_A"));
    EXPECT_TRUE(Input::CheckAction("PAD_HOLD"));

    // The mouse switch turns off mouse actions and mouse button queries, but isAction still
    // matches the binding.
    input().setMouseInputActive(false);
    EXPECT_FALSE(Input::CheckAction("HOLD"));
    EXPECT_FALSE(Input::isMousePressed(SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Input::isAction("HOLD", 3, KeyType::Mouse)); // the mouse switch does not gate isAction

    // The general switch blocks keyboard and mouse, in queries and in isAction alike, while
    // controller bindings keep working.
    input().setInputActive(false);
    EXPECT_FALSE(Input::CheckAction("KEY"));
    EXPECT_FALSE(Input::isKeyPressed(SDLK_k));
    EXPECT_FALSE(Input::isAction("KEY", SDLK_k, KeyType::Keyboard));
    EXPECT_FALSE(Input::isAction("HOLD", 3, KeyType::Mouse));
    EXPECT_TRUE(Input::isAction("PAD_HOLD", 0, KeyType::Controller));
    EXPECT_TRUE(Input::CheckAction("PAD_HOLD"));
}

TEST_F(InputTest, TriggersActAsButtonsAboveSeventyPercent)
{
    // 19 and 20: the left and right trigger used as buttons (15 + axis).
    LoadInputs(R"({"controller": {"trigger": {"LT": 19}, "pressed": {"RT": 20, "STICK": 15}}})");
    ScriptedInput::ControllerAdded();
    Frame();

    struct Case
    {
        int axis;
        int value;
        bool fires;
    };
    // 70 % of 32767 is 22936.9, so 22937 is the first value that counts as a press.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 22937, true},   // 70.0003 %
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 22936, false},  // 69.997 %
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 22937, true},  //
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 22936, false}, //
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, false},        // stick axes are never buttons
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " value " << c.value);
        EventRecorder<KeyDownEvent> downs;
        EventRecorder<KeyUpEvent> ups;
        ScriptedInput::ControllerAxis(c.axis, c.value);
        Frame();
        EXPECT_EQ(Input::isAxisTriggered(c.axis), c.fires);
        ASSERT_EQ(downs.size(), c.fires ? 1u : 0u);
        if (c.fires)
        {
            // Trigger buttons are numbered 15 plus the SDL axis: the left trigger is axis 4,
            // giving 19, and the right trigger is axis 5, giving 20.
            EXPECT_TRUE(downs.events[0].isControllerButton(15 + c.axis));
            EXPECT_TRUE(downs.events[0].isAction(c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "LT" : "RT"));
        }
        // A second frame with the axis unchanged: the trigger is gone and the press remains.
        Frame();
        EXPECT_FALSE(Input::isAxisTriggered(c.axis));
        EXPECT_EQ(Input::isAxisPressed(c.axis), c.fires);
        if (c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        {
            EXPECT_EQ(Input::CheckAction("RT"), c.fires);
        }
        // STICK is bound to 15, the left stick's x axis taken as a button, which never fires.
        EXPECT_FALSE(Input::CheckAction("STICK"));

        // Going back to 0 releases the press and sends a single KeyUpEvent, but only in the cases
        // that pressed.
        ScriptedInput::ControllerAxis(c.axis, 0);
        Frame();
        EXPECT_FALSE(Input::isAxisPressed(c.axis));
        EXPECT_EQ(ups.size(), c.fires ? 1u : 0u);
    }
}

TEST_F(InputTest, AxisEventsNeedAStepOfMoreThan3275)
{
    EventRecorder<ControllerAxisEvent> reports;
    struct Case
    {
        int value;
        bool reported;
    };
    // An event is sent when the value moves more than 3275 from the last reported one. 0 to 3275
    // is not sent and 0 to 3276 is. 3276 to 6551 is 3275, not sent; 3276 to 6552 is 3276, sent.
    // Then 6552 to 3277 is not sent and 6552 to 3276 is.
    const Case cases[] = {{3275, false}, {3276, true},  {6551, false},
                          {6552, true},  {3277, false}, {3276, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::size_t before = reports.size();
        ScriptedInput::ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, c.value);
        Frame();
        EXPECT_EQ(reports.size() - before, c.reported ? 1u : 0u);
        EXPECT_EQ(Input::getAxisValue(SDL_CONTROLLER_AXIS_RIGHTY), c.value); // stored in every case
    }
    ASSERT_FALSE(reports.events.empty());
    EXPECT_EQ(reports.events[0].getAxisnum(), static_cast<unsigned>(SDL_CONTROLLER_AXIS_RIGHTY));
    // The first report was 3276, given as a percentage of 32767: about 9.998.
    EXPECT_FLOAT_EQ(reports.events[0].getAxisPercentage(), 3276.0f * 100.0f / 32767.0f);
}

TEST_F(InputTest, StickValuesHaveADeadZoneAndSaturate)
{
    struct Case
    {
        int value;
        float clamped; // NaN: the plain per-one value
    };
    const float same = std::nanf("");
    // Below about 25 % the value reads 0: 8192 / 32767 and -8192 / 32768 keep their value, 8191
    // does not. From about 95 % it reads ±1: 31129 / 32767 and -31130 / 32768 saturate, one step
    // less keeps its value.
    const Case cases[] = {
        {-32768, -1.0f}, {-31130, -1.0f}, {-31129, same}, {-8192, same}, {-8191, 0.0f}, {0, 0.0f},
        {8191, 0.0f},    {8192, same},    {31128, same},  {31129, 1.0f}, {32767, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ScriptedInput::ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, c.value);
        Frame();
        // Positive values divide by 32767 and negative ones by 32768, so both ends reach exactly
        // ±1.
        const float perOne = c.value >= 0 ? c.value / 32767.0f : c.value / 32768.0f;
        EXPECT_FLOAT_EQ(Input::getAxisPerOne(SDL_CONTROLLER_AXIS_LEFTX), perOne);
        EXPECT_FLOAT_EQ(Input::getClampedAxisPerOne(SDL_CONTROLLER_AXIS_LEFTX),
                        std::isnan(c.clamped) ? perOne : c.clamped);
    }

    struct Stick
    {
        bool right;
        int x, y;
        float clampedPercent;
    };
    // Lengths: (3000, 4000) is 5000, 15.3 % of 32768, inside the dead zone. (30000, 20000) is
    // about 36056, 110 %, clamped to 100.
    const Stick sticks[] = {
        {false, 3000, 4000, 0.0f},                       // 15.3 %: dead zone
        {false, 10000, 0, 10000.0f * 100.0f / 32768.0f}, // 30.5 %
        {true, 30000, 20000, 100.0f},                    // 110 %: saturated
    };
    for (const Stick& s : sticks)
    {
        const int axisX = s.right ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_LEFTX;
        ScriptedInput::ControllerAxis(axisX, s.x);
        // axisX + 1 is the y axis of the same stick in SDL's numbering: left x 0, left y 1, right
        // x 2, right y 3.
        ScriptedInput::ControllerAxis(axisX + 1, s.y);
        Frame();
        const float length = std::sqrt(float(s.x) * s.x + float(s.y) * s.y);
        // Stick length divides by 32768, while the single-axis direction checked below divides by
        // 32767.
        EXPECT_FLOAT_EQ(Input::getJoyLenghtPerOne(s.right), length / 32768.0f);
        EXPECT_FLOAT_EQ(Input::getClampedJoyLenghtPercent(s.right), s.clampedPercent);
        EXPECT_FLOAT_EQ(Input::getJoyNormDirection(s.right).x, s.x / length);
        EXPECT_FLOAT_EQ(Input::getJoyNormDirection(s.right).y, s.y / length);
        EXPECT_FLOAT_EQ(Input::getJoyDirection(s.right).x, s.x / 32767.0f);
    }
    ScriptedInput::ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    ScriptedInput::ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    Frame();
    EXPECT_EQ(Input::getJoyNormDirection(true), glm::vec2(0.0f)); // at rest: no NaN
}

TEST_F(InputTest, MouseMotionIsRelativeToTheWindowCentre)
{
    EventRecorder<MouseMotionEvent> motions;
    Frame();
    ScriptedInput::MouseMotion(100, 40, 3, 4); // no window: its size is the native one, 1920 x 1080
    Frame();
    // x is measured from the centre, 100 - 960 = -860, and y is flipped, 540 - 40 = 500, so it
    // grows upwards.
    EXPECT_EQ(input().getMousePosInt(), glm::ivec2(100 - 960, 540 - 40));
    EXPECT_EQ(input().getMousePos(), glm::vec2(-860.0f, 500.0f));
    EXPECT_EQ(input().getMouseInWindow(), glm::vec2(100.0f, 40.0f));
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions.events[0].getPos(), glm::vec2(-860.0f, 500.0f));
    EXPECT_EQ(motions.events[0].getMovement(), glm::vec2(3.0f, -4.0f)); // y up
    EXPECT_EQ(motions.events[0].getWindowPos(), glm::ivec2(100, 40));
}

TEST_F(InputTest, WheelAmountLastsUntilTheNextFrame)
{
    // The wheel amount is reported for one frame and reads 0 in the next frame when no new event
    // comes.
    ScriptedInput::MouseWheel(3);
    Frame();
    EXPECT_EQ(input().getMouseWheel(), 3);
    Frame();
    EXPECT_EQ(input().getMouseWheel(), 0);
}

TEST_F(InputTest, ControllersPluggedAndUnplugged)
{
    // Two virtual controllers with 6 axes, 15 buttons and no hats; Input sees them after the next
    // frame.
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    Frame();
    EXPECT_TRUE(input().isController());

    SDL_JoystickDetachVirtual(0); // the open one: device 0 opens again
    Frame();
    EXPECT_TRUE(input().isController());
    EXPECT_EQ(SDL_NumJoysticks(), 1);

    SDL_JoystickDetachVirtual(0); // the last one
    Frame();
    EXPECT_FALSE(input().isController());
    // Buttons and axes are ignored now; plugging in stays on.
    EXPECT_EQ(SDL_EventState(SDL_CONTROLLERBUTTONDOWN, SDL_QUERY), SDL_IGNORE);
    EXPECT_EQ(SDL_EventState(SDL_CONTROLLERAXISMOTION, SDL_QUERY), SDL_IGNORE);
    EXPECT_EQ(SDL_EventState(SDL_CONTROLLERDEVICEADDED, SDL_QUERY), SDL_ENABLE);

    // Attaching again is noticed in the next frame and turns controller button events back on.
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0), 0);
    Frame();
    EXPECT_TRUE(input().isController()); // plugged in again: seen
    EXPECT_EQ(SDL_EventState(SDL_CONTROLLERBUTTONDOWN, SDL_QUERY), SDL_ENABLE);
    SDL_JoystickDetachVirtual(0);
}

TEST_F(InputTest, QueriesOutOfRangeReadUp)
{
    ScriptedInput::ControllerAdded();
    Frame();
    // The valid ranges shown are mouse buttons 0 to 3, controller buttons 0 to 14 and axes 0 to 5.
    // Every index outside them, negative ones included, reads false or 0.
    EXPECT_FALSE(Input::isKeyPressed(-5));
    EXPECT_FALSE(Input::isKeyTriggered(0x7FFFFFFF));
    EXPECT_FALSE(Input::isMousePressed(4));
    EXPECT_FALSE(Input::isMouseTriggered(-1));
    EXPECT_FALSE(Input::isControllerPressed(15));
    EXPECT_FALSE(Input::isControllerTriggered(-1));
    EXPECT_FALSE(Input::isAxisPressed(6));
    EXPECT_FALSE(Input::isAxisTriggered(-1));
    EXPECT_EQ(Input::getAxisValue(6), 0);
    EXPECT_EQ(Input::getAxisValue(-1), 0);
    EXPECT_EQ(Input::getClampedAxisPerOne(99), 0.0f);
    EXPECT_FALSE(Input::CheckAction("NO_SUCH_ACTION"));

    // Once the instance is gone, the static queries read false or 0 instead of failing.
    Input::ShutdownInstance();
    EXPECT_FALSE(Input::CheckAction("JUMP"));
    EXPECT_FALSE(Input::isAction("JUMP", SDLK_SPACE, KeyType::Keyboard));
    EXPECT_FALSE(Input::isKeyPressed(SDLK_SPACE));
    EXPECT_EQ(Input::getJoyLenghtPerOne(false), 0.0f);
}
