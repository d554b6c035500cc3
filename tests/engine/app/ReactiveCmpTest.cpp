// Mouse picking: a reactive entity under the camera's picking ray receives enter, selection,
// selection-over and exit events in the order the pointer and the button produce them.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "app/ReactiveCmp.h"
#include "app/ReactiveEvents.h"
#include "app/ReactiveSystem.h"
#include "physics/SphereColliderCmp.h"
#include "world/Entity.h"
#include "platform/Input.h"
#include "world/ResourceManager.h"

#include "engine/core/TempHome.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptedInput.h"

namespace
{

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Records the four mouse events of its entity as "<label>.<event>"; may unregister the entity's reactive
// component from its enter handler.
class MouseRecorder : public Component
{
public:
    RTTI_DECLARE_TYPE;
    explicit MouseRecorder(std::string label = "") : mLabel(std::move(label)) {}
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MouseRecorder"; }
    void InternalInit() override
    {
        Messaging::EventHandler& handler = getOwner()->getEventHandler();
        handler.register_handler(this, &MouseRecorder::OnEnter);
        handler.register_handler(this, &MouseRecorder::OnExit);
        handler.register_handler(this, &MouseRecorder::OnSelection);
        handler.register_handler(this, &MouseRecorder::OnSelectionOver);
    }
    void OnEnter(const MouseEnterEvent&)
    {
        Journal().push_back(mLabel + ".enter");
        if (mbUnregisterOnEnter)
            getComponent<ReactiveCmp>()->Unregister();
        if (mbThrowOnEnter)
            throw std::runtime_error("handler failed");
    }
    void OnExit(const MouseExitEvent&) { Journal().push_back(mLabel + ".exit"); }
    void OnSelection(const MouseSelectionEvent&) { Journal().push_back(mLabel + ".select"); }
    void OnSelectionOver(const MouseSelectionOverEvent&) { Journal().push_back(mLabel + ".over"); }

    bool mbUnregisterOnEnter = false;
    bool mbThrowOnEnter = false;

private:
    std::string mLabel;
};
RTTI_DEFINE_TYPE(MouseRecorder, "class MouseRecorder", Component);

Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// A camera "Cam" at the origin looking down -Z through the layer "World"; the mouse stays at the window
// centre, so the picking ray runs along -Z and entities are moved into or out of it.
class ReactiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Memory::MemoryManager::Initialize();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        ISingleton<Input>::InitializeInstance();
        ISingleton<ReactiveSystem>::InitializeInstance();
        Journal().clear();

        std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
        MakeEntity("Cam", glm::vec3(0.0f))->AddComponent(camera);
        camera->setTargetPos(glm::vec3(0.0f, 0.0f, -1.0f));
        std::shared_ptr<Gfx::Layer> layer = Memory::MakeShared<Gfx::Layer>();
        layer->Load(Parse(R"({"name": "World", "camera_name": "Cam"})"));
        ISingleton<Gfx::Graphics>::getInstance().AddLayer(layer);
    }
    void TearDown() override
    {
        mEntities.clear();
        ISingleton<ReactiveSystem>::ShutdownInstance();
        ISingleton<Input>::ShutdownInstance();
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
        SDL_Quit();
    }

    std::shared_ptr<Entity> MakeEntity(const std::string& name, const glm::vec3& position)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        entity->getTransform().getTranlation() = position;
        mEntities.push_back(entity);
        return entity;
    }
    // A 2 x 2 x 2 button drawn in `layer`, in front of the camera unless `position` says otherwise.
    std::shared_ptr<Entity> MakeButton(const std::string& label, const std::string& reactive = "{}",
                                       const glm::vec3& position = glm::vec3(0.0f, 0.0f, -10.0f),
                                       const std::string& layer = "World")
    {
        std::shared_ptr<Entity> button = MakeEntity(label, position);
        button->getTransform().getScale() = glm::vec3(2.0f);
        std::shared_ptr<RenderableCmp> renderable = Memory::MakeShared<RenderableCmp>();
        renderable->Load(Parse("{\"layer_name\": \"" + layer + "\"}"));
        button->AddComponent(renderable);
        button->AddComponent(Memory::MakeShared<MouseRecorder>(label));
        std::shared_ptr<ReactiveCmp> cmp = Memory::MakeShared<ReactiveCmp>();
        cmp->Load(Parse(reactive));
        button->AddComponent(cmp);
        return button;
    }
    static void Move(const std::shared_ptr<Entity>& entity, const glm::vec3& position)
    {
        entity->getTransform().getTranlation() = position;
    }
    // One frame as the scene runs it: input, the first event flush, then the reactive update.
    static void Frame()
    {
        ScriptedInput::Frame();
        Messaging::dispatch_all_queued_events();
        ISingleton<ReactiveSystem>::getInstance().Update();
    }

    TempHome mHome;
    std::vector<std::shared_ptr<Entity>> mEntities;
};

using Events = std::vector<std::string>;

TEST_F(ReactiveTest, EnterSelectReleaseAndExit)
{
    std::shared_ptr<Entity> button = MakeButton("b");
    std::shared_ptr<ReactiveCmp> reactive = button->getComponent<ReactiveCmp>();

    ScriptedInput::MouseButtonDown(1); // clicked in the frame the pointer arrives: no selection
    Frame();
    EXPECT_EQ(Journal(), (Events{"b.enter"}));
    ScriptedInput::MouseButtonUp(1);
    Frame();
    EXPECT_EQ(Journal(), (Events{"b.enter"})); // a release without a selection says nothing

    ScriptedInput::MouseButtonDown(1);
    Frame();
    EXPECT_TRUE(reactive->isSelected());
    Frame(); // held, not triggered again
    EXPECT_EQ(Journal(), (Events{"b.enter", "b.select"}));

    Move(button, glm::vec3(50.0f, 0.0f, -10.0f)); // the pointer leaves while the button is held
    Frame();
    ScriptedInput::MouseButtonUp(1);
    Frame();
    EXPECT_EQ(Journal(), (Events{"b.enter", "b.select", "b.exit", "b.over"}));
    EXPECT_FALSE(reactive->isSelected());
    EXPECT_FALSE(reactive->isHovering());
}

TEST_F(ReactiveTest, OnlyTheConfiguredButtonWhileTheMouseSwitchIsOnSelects)
{
    MakeButton("right", R"({"mouse_button": 3})");
    Frame();
    ScriptedInput::MouseButtonDown(1);
    Frame();
    ScriptedInput::MouseButtonUp(1);
    ScriptedInput::MouseButtonDown(3);
    Frame();
    EXPECT_EQ(Journal(), (Events{"right.enter", "right.select"}));

    // With the input's mouse switch off, nothing selects, but enter and exit still come.
    Journal().clear();
    ScriptedInput::MouseButtonUp(3);
    Frame();
    ISingleton<Input>::getInstance().setMouseInputActive(false);
    std::shared_ptr<Entity> quiet = MakeButton("quiet", "{}", glm::vec3(0.0f, 0.0f, -20.0f));
    Frame();
    ScriptedInput::MouseButtonDown(1);
    Frame();
    Move(quiet, glm::vec3(0.0f, 50.0f, 0.0f));
    Frame();
    EXPECT_EQ(Journal(), (Events{"right.over", "quiet.enter", "quiet.exit"}));
}

TEST_F(ReactiveTest, EveryEntityUnderThePointerIsTold)
{
    MakeButton("near", "{}", glm::vec3(0.0f, 0.0f, -5.0f));
    MakeButton("far", "{}", glm::vec3(0.0f, 0.0f, -15.0f));
    MakeButton("aside", "{}", glm::vec3(10.0f, 0.0f, -5.0f));
    Frame();
    EXPECT_EQ(Journal(), (Events{"near.enter", "far.enter"}));
}

TEST_F(ReactiveTest, SphereColliderDecidesTheHit)
{
    // The ray passes through the corner of the entity's box but misses its sphere collider (radius 1).
    std::shared_ptr<Entity> ball = MakeButton("ball", "{}", glm::vec3(0.8f, 0.8f, -10.0f));
    std::shared_ptr<SphereColliderCmp> sphere = Memory::MakeShared<SphereColliderCmp>();
    ball->AddComponent(sphere);
    Frame();
    EXPECT_TRUE(Journal().empty());
    Move(ball, glm::vec3(0.5f, 0.5f, -10.0f));
    Frame();
    EXPECT_EQ(Journal(), (Events{"ball.enter"}));
}

TEST_F(ReactiveTest, UnregisteringFromAHandlerWaitsForTheEndOfTheUpdate)
{
    std::shared_ptr<Entity> button = MakeButton("b");
    button->getComponent<MouseRecorder>()->mbUnregisterOnEnter = true;
    MakeButton("c");
    ConsoleCapture capture;
    Frame();
    EXPECT_EQ(capture.Take(), ""); // removed at the end of the update, without a warning
    EXPECT_EQ(Journal(), (Events{"b.enter", "c.enter"}));
    ASSERT_EQ(ISingleton<ReactiveSystem>::getInstance().getReactives().size(), 1u);

    ConsoleCapture twice;
    button->getComponent<ReactiveCmp>()->Unregister();
    EXPECT_EQ(twice.Take(), "WARNING ReactiveSystem::RemoveFromReactives: Trying to unregister a component "
                            "that was not registered.\n");
}

// An update that a handler ends with an exception still ends the updating state: later registrations and
// removals take effect at once, as outside any update.
TEST_F(ReactiveTest, AnUpdateEndedByAnExceptionLeavesTheSystemUpdatingNoMore)
{
    std::shared_ptr<Entity> button = MakeButton("b");
    button->getComponent<MouseRecorder>()->mbThrowOnEnter = true;
    EXPECT_THROW(Frame(), std::runtime_error);

    ReactiveSystem& system = ISingleton<ReactiveSystem>::getInstance();
    std::shared_ptr<Entity> late = MakeButton("late", "{}", glm::vec3(0.0f, 5.0f, -10.0f));
    EXPECT_EQ(system.getReactives().size(), 2u) << "registered at once";
    button->getComponent<ReactiveCmp>()->Unregister();
    EXPECT_EQ(system.getReactives().size(), 1u) << "removed at once";
}

TEST_F(ReactiveTest, MissingRenderableLayerOrCameraIsNoHit)
{
    // No renderable at all: never an event.
    std::shared_ptr<Entity> bare = MakeEntity("bare", glm::vec3(0.0f, 0.0f, -10.0f));
    bare->AddComponent(Memory::MakeShared<MouseRecorder>("bare"));
    bare->AddComponent(Memory::MakeShared<ReactiveCmp>());
    // A layer that does not exist, and a layer whose camera does not exist.
    MakeButton("lost", "{}", glm::vec3(0.0f, 0.0f, -10.0f), "Nowhere");
    std::shared_ptr<Gfx::Layer> blind = Memory::MakeShared<Gfx::Layer>();
    blind->Load(Parse(R"({"name": "Blind", "camera_name": "NoCam"})"));
    ISingleton<Gfx::Graphics>::getInstance().AddLayer(blind);
    MakeButton("blind", "{}", glm::vec3(0.0f, 0.0f, -10.0f), "Blind");

    ConsoleCapture capture;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    const std::string log = capture.Take();
    EXPECT_TRUE(Journal().empty());
    // Each miss is told once per component, not at every frame.
    EXPECT_EQ(CountOf(log, "WARNING Gfx::Graphics::getLayer: Layer 'Nowhere' not found."), 1) << log;
    EXPECT_EQ(CountOf(log, "WARNING Gfx::Layer::getCamera: In layer 'Blind' getting null camera."), 1) << log;
    EXPECT_EQ(CountOf(log, "WARNING ReactiveCmp::Update: Entity \"lost\" cannot be picked: there is no layer "
                           "'Nowhere'."),
              1)
        << log;
    EXPECT_EQ(CountOf(log,
                      "WARNING ReactiveCmp::Update: Entity \"blind\" cannot be picked: its layer 'Blind' "
                      "has no camera."),
              1)
        << log;
}

} // namespace
