// The front end's scene flow on a 640 x 360 window (tests/data/frontend-intro, the game's programs, sky
// faces and font): the studio logo and the title with its prompt, the fade through black of every scene
// change, restart and revert, the checkpoint each restart loads, and the re-translation of every text.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <json/value.h>

#include "app/SceneEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "core/Utils.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/PlayerEvents.h"
#include "frontend/IntroLogoCmp.h"
#include "frontend/LanguageEvents.h"
#include "frontend/SceneTransitionCmp.h"
#include "gfx/Graphics.h"
#include "gfx/GraphicsEvents.h"
#include "gfx/Layer.h"
#include "gfx/TextCmp.h"
#include "platform/GLFunctions.h"
#include "support/EngineHarness.h"
#include "support/FrameReadback.h"
#include "support/JsonText.h"
#include "support/RenderSceneTest.h"
#include "support/ScriptedInput.h"

namespace fs = std::filesystem;

namespace
{
constexpr int scWidth = 640;
constexpr int scHeight = 360;
constexpr float scStep = EngineHarness::scDefaultStepMs / 1000.0f;
// The fixture's fade time.
constexpr float scFadeTime = 0.25f;

// One drawn frame: the scene it belongs to and its centre pixel, read just before the swap.
struct Frame
{
    std::string scene;
    Pixel centre;
};

// Records every drawn frame, the scene starts and the checkpoint documents loaded.
class FlowRecorder : public Messaging::Listener
{
public:
    explicit FlowRecorder(EngineHarness& engine) : mEngine(engine)
    {
        get_event_handler().register_global_handler(this, &FlowRecorder::OnPreSwap);
        get_event_handler().register_global_handler(this, &FlowRecorder::OnSceneInitialized);
        get_event_handler().register_global_handler(this, &FlowRecorder::OnCheckpointLoad);
    }
    void OnPreSwap(const PreSwapBuffersEvent&)
    {
        frames.push_back({mEngine.getScene() ? mEngine.getScene()->getName() : std::string(),
                          FrameReadback::ReadPixel(scWidth / 2, scHeight / 2)});
    }
    void OnSceneInitialized(const SceneInitializedEvent&)
    {
        ++sceneStarts;
        startFrames.push_back(frames.size());
        loaded.push_back(Json::Value()); // null: the scene starts as authored
    }
    void OnCheckpointLoad(const CheckpointLoadEvent& event)
    {
        if (!loaded.empty())
            loaded.back() = event.data;
    }

    // The last frame drawn in the named scene, or null.
    const Frame* LastFrameOf(const std::string& scene) const
    {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->scene == scene)
                return &*it;
        return nullptr;
    }

    std::vector<Frame> frames;
    unsigned sceneStarts = 0;
    std::vector<Json::Value> loaded;      // per scene start: the document loaded, null when none
    std::vector<std::size_t> startFrames; // per scene start: the number of frames drawn before it
private:
    EngineHarness& mEngine;
};

Json::Value Document(const char* name)
{
    Json::Value document(Json::objectValue);
    document["triggers"]["7"]["name"] = name;
    return document;
}

class SceneTransitionTest : public RenderSceneTest
{
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        if (IsSkipped())
            return;
        EngineHarness::UseLevelRunSettings(ParseJson(R"({ "language": "English" })"));
        MakeDataFolder("intro", "frontend-intro");
        fs::create_directories(*mFolder / "textures");
        mFolder->Copy(TempDataFolder::GameData("textures/sky"), "textures/sky", fs::copy_options::recursive);
        mFolder->Copy(TempDataFolder::GameData("fonts"), "fonts");
    }
    void TearDown() override
    {
        mRecorder.reset();
        RenderSceneTest::TearDown();
    }

    // Starts the engine on the named first scene and runs its first frame.
    void Start(const std::string& firstScene)
    {
        std::ofstream(*mFolder / "Application.json") << "{ \"first_scene\": \"" << firstScene << "\" }";
        mEngine = std::make_unique<EngineHarness>(mFolder->path());
        mRecorder = std::make_unique<FlowRecorder>(*mEngine);
        ASSERT_EQ(mEngine->RunFrames(1), 1u);
    }

    std::string SceneName() const { return mEngine->getScene() ? mEngine->getScene()->getName() : ""; }
    bool RunUntilScene(const std::string& scene, unsigned maxFrames = 200)
    {
        return mEngine->RunUntil([&] { return SceneName() == scene; }, maxFrames);
    }

    std::shared_ptr<SceneTransitionCmp> Transition() const
    {
        auto holder = mEngine->FindByName("scene_transtion");
        return holder ? holder->getComponent<SceneTransitionCmp>() : nullptr;
    }
    bool isIdle() const { return Transition() && Transition()->getStateMachine().isCurrentState("Idle"); }
    std::shared_ptr<TextCmp> Text(const std::string& entity) const
    {
        auto owner = mEngine->FindByName(entity);
        return owner ? owner->getComponent<TextCmp>() : nullptr;
    }
    static std::string Shown(const std::shared_ptr<TextCmp>& text)
    {
        return text ? std::string(text->getText().data(), text->getText().size()) : "<none>";
    }

    // Every recorded layer shows the tone it had when the transition recorded it.
    void ExpectOriginalTones() const
    {
        ASSERT_TRUE(Transition());
        ASSERT_FALSE(Transition()->getLayerFades().empty());
        for (const SceneTransitionCmp::LayerFadeData& record : Transition()->getLayerFades())
        {
            auto layer = record.layer.lock();
            ASSERT_TRUE(layer);
            SCOPED_TRACE(layer->getName());
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(layer->getColorCorrection().tone[i], record.orig_tone[i]);
        }
    }

    // Asks for a restart or revert and runs until the scene started again; the frames it took.
    unsigned RestartWith(const Messaging::Event& request)
    {
        const unsigned starts = mRecorder->sceneStarts;
        const unsigned before = mEngine->getFrameCount();
        mEngine->DuringNextFrame([&request] { Messaging::trigger_event(request); });
        EXPECT_TRUE(mEngine->RunUntil([&] { return mRecorder->sceneStarts > starts; }, 100));
        return mEngine->getFrameCount() - before;
    }

    std::unique_ptr<FlowRecorder> mRecorder;
};
} // namespace

TEST_F(SceneTransitionTest, BootShowsTheLogoThenTheTitlePromptAndSpaceFadesIntoTheNextScene)
{
    Start("intro.scene");
    ASSERT_EQ(SceneName(), "intro");
    ASSERT_TRUE(Transition());
    EXPECT_TRUE(Transition()->getIgnoreWorldLayer()) << "the logo holds \"World\"";
    EXPECT_EQ(ISingleton<Gfx::Graphics>::getInstance().getLayer("World")->getColorCorrection().tone,
              glm::vec3(0.0f));
    EXPECT_EQ(Transition()->getLayerFades().size(), 2u);

    // The logo leaves by itself after its time and the fade.
    ASSERT_TRUE(RunUntilScene("title"));
    EXPECT_GE(mEngine->getFrameCount() * scStep, 0.2f + scFadeTime);
    EXPECT_TRUE(Transition()->getIgnoreWorldLayer()) << "the title's logo takes \"World\" again";

    // The prompt stays hidden while the logo time runs, Space included, and shows 0.1 s after it.
    const unsigned titleStart = mEngine->getFrameCount();
    std::shared_ptr<TextCmp> prompt = Text("title_prompt");
    ASSERT_TRUE(prompt);
    ScriptedInput::KeyDown(SDLK_SPACE);
    mEngine->RunFrames(1);
    ScriptedInput::KeyUp(SDLK_SPACE);
    ASSERT_TRUE(mEngine->RunUntil([&] { return prompt->isActive(); }, 100));
    const float shownAfter = (mEngine->getFrameCount() - titleStart + 1) * scStep;
    EXPECT_GE(shownAfter, 0.3f + 0.1f - 0.001f);
    EXPECT_LE(shownAfter, 0.3f + 0.1f + 3 * scStep);
    EXPECT_EQ(SceneName(), "title");
    EXPECT_EQ(Shown(prompt), "Press Space");
    EXPECT_EQ(Shown(Text("title_text")), "The Title");

    // Space: the title fades to black, the level starts and fades in to every layer's own tone.
    ScriptedInput::KeyDown(SDLK_SPACE);
    mEngine->RunFrames(1);
    ScriptedInput::KeyUp(SDLK_SPACE);
    ASSERT_TRUE(RunUntilScene("level", 40));
    const Frame* last = mRecorder->LastFrameOf("title");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->centre.isBlack()) << last->centre.r << " " << last->centre.g << " " << last->centre.b;
    EXPECT_FALSE(Transition()->getIgnoreWorldLayer());
    ASSERT_TRUE(mEngine->RunUntil([&] { return isIdle(); }, 40));
    ExpectOriginalTones();
    mEngine->RunFrames(1);
    EXPECT_FALSE(mRecorder->frames.back().centre.isBlack()) << "the level's sky shows again";

    mEngine->Stop();
    EXPECT_EQ(mEngine->LogSinceStart().find("ERROR"), std::string::npos) << mEngine->LogSinceStart();
}

TEST_F(SceneTransitionTest, ALanguageChangeRetranslatesEveryTextAtOnceAndAControllerAsksForStart)
{
    Start("title.scene");
    std::shared_ptr<TextCmp> prompt = Text("title_prompt");
    std::shared_ptr<TextCmp> title = Text("title_text");
    ASSERT_TRUE(prompt && title);
    EXPECT_EQ(Shown(title), "The Title");

    Messaging::trigger_event(ChangeLanguageEvent("Spanish"));
    EXPECT_EQ(Shown(title), "El Titulo");
    EXPECT_EQ(Shown(prompt), "Pulsa Espacio");

    // A connected controller: the prompt asks for Start from its next toggle on.
    ScriptedInput::ControllerAdded();
    ASSERT_TRUE(mEngine->RunUntil([&] { return prompt->isActive(); }, 100));
    EXPECT_EQ(Shown(prompt), "Pulsa Start");
    Messaging::trigger_event(ChangeLanguageEvent("English"));
    EXPECT_EQ(Shown(prompt), "Press Start");
    EXPECT_EQ(Shown(title), "The Title");
    ScriptedInput::ControllerRemoved();
    mEngine->RunFrames(1);
}

TEST_F(SceneTransitionTest, RestartAndRevertLoadTheRightCheckpointAfterTheFade)
{
    Start("level.scene");
    ASSERT_TRUE(mEngine->RunUntil([&] { return isIdle(); }, 40));
    mEngine->RunFrames(1);
    ASSERT_FALSE(mRecorder->frames.back().centre.isBlack()) << "the level shows its sky";
    for (const char* name : {"A", "B"})
        Messaging::trigger_event(SaveCheckpointManagerDataEvent(Document(name)));

    const unsigned minimum = static_cast<unsigned>(scFadeTime / scStep);
    mRecorder->frames.clear();
    EXPECT_GE(RestartWith(RestartLastCheckpointEvent()), minimum) << "the restart waits for the fade";
    ASSERT_GE(mRecorder->startFrames.back(), 2u);
    const Pixel lastFadeOut = mRecorder->frames[mRecorder->startFrames.back() - 1].centre;
    EXPECT_TRUE(lastFadeOut.isBlack()) << "the last fade-out frame is black";
    EXPECT_FALSE(mRecorder->frames.front().centre.isBlack());
    EXPECT_EQ(mRecorder->loaded.back(), Document("B"));
    ASSERT_TRUE(mEngine->RunUntil([&] { return isIdle(); }, 40));
    ExpectOriginalTones();

    EXPECT_GE(RestartWith(RevertLastCheckpointEvent()), minimum);
    EXPECT_EQ(mRecorder->loaded.back(), Document("A"));
    mEngine->RunFrames(3);
    EXPECT_GE(RestartWith(RevertLastCheckpointEvent()), minimum);
    EXPECT_TRUE(mRecorder->loaded.back().isNull()) << "an empty stack restarts in the authored state";
    EXPECT_EQ(SceneName(), "level");
}

TEST_F(SceneTransitionTest, TheLastRequestOfAFadeOutDecidesUnlessALevelCompletionIsPending)
{
    enum Request
    {
        Change,
        Completion,
        Restart,
        Death
    };
    struct Case
    {
        const char* name;
        Request first;
        Request second; // three frames later, in the same fade-out
        const char* expected;
    };
    const Case cases[] = {
        {"a change, then a restart: restart", Change, Restart, "level"},
        {"a change, then the player's death: restart", Change, Death, "level"},
        {"two changes: the second's scene", Change, Change, "bare"},
        {"a completion, then a restart: the completion holds", Completion, Restart, "title"},
    };
    const auto send = [](Request request, const char* scene)
    {
        if (request == Change)
            Messaging::trigger_event(ChangeLevelEvent(scene));
        else if (request == Completion)
            Messaging::trigger_event(LevelCompletedEvent(scene));
        else if (request == Restart)
            Messaging::trigger_event(RestartLastCheckpointEvent());
        else
            Messaging::trigger_event(PlayerDieEvent());
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("level.scene");
        const unsigned starts = mRecorder->sceneStarts;
        mEngine->DuringNextFrame([&] { send(c.first, "title"); });
        mEngine->RunFrames(3);
        mEngine->DuringNextFrame([&] { send(c.second, "bare"); });
        ASSERT_TRUE(mEngine->RunUntil([&] { return mRecorder->sceneStarts > starts; }, 60));
        EXPECT_EQ(SceneName(), c.expected);
        EXPECT_TRUE(Transition()->getStateMachine().isCurrentState("FadeIn"));
        mRecorder.reset();
        mEngine.reset();
    }
}

TEST_F(SceneTransitionTest, AFadeWithNothingToFadeEndsAtOnce)
{
    // No layer at all: the change follows in the frame of the request's fade-out.
    Start("bare.scene");
    ASSERT_TRUE(Transition());
    EXPECT_TRUE(Transition()->getLayerFades().empty());
    mEngine->DuringNextFrame([] { Messaging::trigger_event(ChangeLevelEvent("level")); });
    EXPECT_TRUE(RunUntilScene("level", 3));
    mRecorder.reset();
    mEngine.reset();

    // Only "World", held black by a logo: the logo's request is carried out as soon as its time is over.
    Start("held.scene");
    ASSERT_EQ(Transition()->getLayerFades().size(), 1u);
    EXPECT_TRUE(RunUntilScene("level", static_cast<unsigned>(0.2f / scStep) + 4));
}

TEST_F(SceneTransitionTest, AnUnknownNextSceneOfTheIntroIsReportedOnceAndNotRetried)
{
    Start("lost.scene");
    mEngine->RunFrames(60);
    EXPECT_EQ(SceneName(), "lost");
    EXPECT_TRUE(isIdle());
    mEngine->Stop();
    const std::string log = mEngine->LogSinceStart();
    const std::string error = "ERROR IntroLogoCmp::Update: The next scene \"nowhere.scene\" does not exist";
    const std::size_t first = log.find(error);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(error, first + 1), std::string::npos) << "reported once";
    EXPECT_EQ(log.find("Application::setScene"), std::string::npos) << log;
}
