// Scenes driven by the application on the fixture levels: the order of the steps of one frame, restart
// versus change (events, reload or not), persistent spaces handed to the next scene, the spaces that
// may be saved, and that saving never overwrites a level file with spaces that have no saved form.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <unistd.h>

#include "AppTestFixture.h"
#include "anim/AnimationCmp.h"
#include "app/Application.h"
#include "app/ReactiveCmp.h"
#include "app/SimulationActorCmp.h"
#include "app/SimulationRegionCmp.h"
#include "app/SimulationRegionOptimizerCmp.h"
#include "app/SimulationRegionSystem.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/RenderableCmp.h"
#include "platform/Window.h"
#include "support/JsonText.h"
#include "support/ScriptedInput.h"
#include "world/EntityReference.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"

namespace
{
std::vector<std::string> SpaceNames(const Scene& scene)
{
    std::vector<std::string> names;
    for (const auto& space : scene.getSpaces())
        names.push_back(space->getName().c_str());
    return names;
}

bool IsLoaded(const char* resourceName)
{
    ResourceWrapper<JsonResource> handle =
        ResourceManager::getInstance().get<JsonResource>(resourceName, false);
    return handle.isValid() && handle.getUnderlyingResource()->isLoaded();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A scratch copy of a fixture folder, removed afterwards.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& from)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-app-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
        std::filesystem::copy(from, mPath / "data", std::filesystem::copy_options::recursive);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
} // namespace

TEST_F(AppTest, FrameRunsItsStepsInOrder)
{
    EngineHarness engine;
    engine.RunFrames(1);
    std::shared_ptr<Entity> probe =
        engine.getScene()->getSpace("world")->InstantiateArchetype("frame_probe.arche");
    ASSERT_TRUE(probe);
    probe->getTransform().getTranlation() = glm::vec3(0.0f, 0.0f, -10.0f);
    probe->getTransform().getScale() = glm::vec3(2.0f);
    engine.setTestingHook([] { FrameProbeCmp::Journal().push_back("hook"); });

    // Picking: a camera of the "main" layer at the origin looking down -z, the mouse at the window's centre.
    std::vector<std::shared_ptr<Entity>> helpers;
    const auto helper = [&helpers](const char* name, const glm::vec3& position, const glm::vec3& scale)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        entity->getTransform().getTranlation() = position;
        entity->getTransform().getScale() = scale;
        helpers.push_back(entity);
        return entity;
    };
    std::shared_ptr<Camera3D> camera = Memory::MakeShared<Camera3D>();
    helper("main_camera", glm::vec3(0.0f), glm::vec3(1.0f))->AddComponent(camera);
    camera->setTargetPos(glm::vec3(0.0f, 0.0f, -1.0f));
    // Regions: the probe's region (1) is inactive while the only actor stands in region 0.
    SimulationRegionSystem::getInstance().LoadRegionData(ParseJson("[[], []]"));
    for (int id = 0; id < 2; ++id)
    {
        std::shared_ptr<SimulationRegionCmp> box = Memory::MakeShared<SimulationRegionCmp>();
        box->setRegionID(id);
        helper("box", id == 0 ? glm::vec3(100.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -10.0f),
               glm::vec3(20.0f))
            ->AddComponent(box);
    }
    std::shared_ptr<Entity> actor = helper("actor", glm::vec3(100.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    actor->AddComponent(Memory::MakeShared<SimulationActorCmp>());
    probe->AddComponent(Memory::MakeShared<SimulationRegionOptimizerCmp>());
    engine.RunFrames(1); // the probe's game logic joins; its region goes inactive
    ASSERT_FALSE(SimulationRegionSystem::getInstance().getRegions()[1].isActive());

    // The measured frame: the actor walks into the probe's region, the mouse points at the probe, a sound
    // component and a playing animation wait for their steps.
    actor->getTransform().getTranlation() = glm::vec3(0.0f, 0.0f, -10.0f);
    std::shared_ptr<RenderableCmp> renderable = Memory::MakeShared<RenderableCmp>();
    renderable->Load(ParseJson(R"({"layer_name": "main"})"));
    probe->AddComponent(renderable);
    probe->AddComponent(Memory::MakeShared<ReactiveCmp>());
    probe->AddComponent(Memory::MakeShared<FrameSoundProbeCmp>());
    std::shared_ptr<AnimationCmp> animation = Memory::MakeShared<AnimationCmp>();
    probe->AddComponent(animation);
    animation->Play();
    const glm::ivec2 size = Window::getInstance().getWindowSize();
    ScriptedInput::MouseMotion(size.x / 2, size.y / 2, 0, 0);
    FrameProbeCmp::Journal().clear();
    FrameProbeCmp::DestroyOnUpdate() = true;
    ScriptedInput::KeyDown(SDLK_b);
    EXPECT_EQ(engine.RunFrames(1), 1u);

    const std::vector<std::string> expected = {
        "input",         "logic-update", "hook",  "picking",   "logic",  "flush2", "physics",  "collision",
        "collision-end", "regions",      "sound", "animation", "flush3", "render", "destroyed"};
    EXPECT_EQ(FrameProbeCmp::Journal(), expected);
    EXPECT_FALSE(engine.FindByName("frame_probe")) << "freed by the end-of-frame destruction pass";
}

TEST_F(AppTest, RestartReinitialisesWithoutReloadAndKeepsPersistentSpaces)
{
    SceneEventLog scenes;
    EngineHarness engine;
    engine.RunFrames(2);
    Scene* scene = engine.getScene();
    ASSERT_NE(scene, nullptr);
    const auto manager = engine.FindByPrevID(100);
    ASSERT_TRUE(manager);
    EXPECT_EQ(std::string(manager->getName().c_str()), "game_manager");
    const auto crate = engine.FindByName("crate");
    const auto managers = scene->getSpace("managers");
    ProbeCmp::Journal().clear();

    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    EXPECT_EQ(engine.RunFrames(1), 1u);
    EXPECT_EQ(scenes.events, (std::vector<std::string>{"init level1", "restart level1"}));
    EXPECT_FALSE(engine.isSceneRunActive());
    EXPECT_FALSE(scene->getDocument().isNull()) << "a restart does not unload the scene";
    EXPECT_TRUE(IsLoaded("level1.spaces"));
    EXPECT_EQ(SpaceNames(*scene), (std::vector<std::string>{"managers"}));

    engine.RunFrames(1);
    EXPECT_EQ(scenes.events.back(), "init level1");
    EXPECT_EQ(engine.getScene(), scene);
    EXPECT_EQ(SpaceNames(*scene), (std::vector<std::string>{"managers", "world", "pause_menu_space"}));
    EXPECT_EQ(scene->getSpace("managers"), managers);
    EXPECT_EQ(engine.FindByName("game_manager"), manager);
    EXPECT_NE(engine.FindByName("crate"), crate);
    // crate and pause_button are made again; the kept manager is not started a second time.
    EXPECT_EQ(Count(ProbeCmp::Journal(), "thing.InternalInit"), 2u);
    EXPECT_EQ(Count(ProbeCmp::Journal(), "lamp.InternalInit"), 1u);
    EXPECT_EQ(Gfx::Graphics::getInstance().getLayers().size(), 2u) << "layers are not made twice";
}

TEST_F(AppTest, SceneChangeSendsEventsUnloadsAndHandsPersistentSpacesOver)
{
    struct Case
    {
        const char* name;
        bool restartToo;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"change", false, {"init level1", "change level1 -> level2"}},
        {"restart and change", true, {"init level1", "restart level1", "change level1 -> level2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeCmp::Journal().clear();
        SceneEventLog scenes;
        EngineHarness engine;
        engine.RunFrames(1);
        Scene* level1 = engine.getScene();
        const auto managers = level1->getSpace("managers");
        const auto manager = engine.FindByName("game_manager");

        engine.DuringNextFrame(
            [&]
            {
                if (c.restartToo)
                    engine.app().RestartScene();
                engine.app().setScene("level2.scene");
            });
        EXPECT_EQ(engine.RunFrames(1), 1u);
        EXPECT_EQ(scenes.events, c.events);
        EXPECT_TRUE(level1->getDocument().isNull()) << "the old scene is unloaded";
        EXPECT_FALSE(IsLoaded("level1.spaces"));
        EXPECT_TRUE(level1->getSpaces().empty());

        // A restart asked for before the next scene run starts is cleared by that run's start.
        engine.app().RestartScene();
        engine.RunFrames(2);
        Scene* level2 = engine.getScene();
        ASSERT_NE(level2, nullptr);
        EXPECT_EQ(level2->getName(), "level2");
        EXPECT_EQ(scenes.events.back(), "init level2");
        EXPECT_EQ(SpaceNames(*level2), (std::vector<std::string>{"managers", "world2"}));
        EXPECT_EQ(level2->getSpaces().front(), managers);
        EXPECT_EQ(engine.FindByName("game_manager"), manager);
        EXPECT_FALSE(engine.FindByName("crate"));
        EXPECT_TRUE(engine.FindByName("tower"));
        // Three level-1 things were started, then only the tower: the manager is not started again.
        EXPECT_EQ(Count(ProbeCmp::Journal(), "thing.InternalInit"), 4u);
        EXPECT_EQ(engine.app().getPrevScene().get(), level1);
        EXPECT_EQ(Gfx::Graphics::getInstance().getLayers().size(), 2u);
        for (const auto& layer : Gfx::Graphics::getInstance().getLayers())
            EXPECT_TRUE(layer->isBloomEnabled()) << layer->getName();
    }
}

TEST_F(AppTest, OnlyLevelSpacesAreSaveableAndSavingNeverWritesNullSpaces)
{
    ScratchFolder scratch(EngineHarness::DefaultDataFolder());
    const std::filesystem::path level = scratch.path() / "data" / "level1.spaces";
    const std::string before = ReadFile(level);

    EngineHarness engine((scratch.path() / "data").string());
    engine.RunFrames(1);
    Scene* scene = engine.getScene();

    // Persistent and menu spaces never enter the save map.
    std::map<std::string, std::vector<std::string>> saveable;
    for (const auto& [path, spaces] : scene->getSpacesToSave())
        for (const auto& space : spaces)
            saveable[std::filesystem::path(path).filename().string()].push_back(space->getName().c_str());
    EXPECT_EQ(saveable, (std::map<std::string, std::vector<std::string>>{{"level1.spaces", {"world"}}}));

    scene->SaveSpaces();
    scene->SaveSpaces((scratch.path() / "saved").string(), "copy_", ".json");
    EXPECT_EQ(ReadFile(level), before);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "saved" / "copy_level1.spaces.json"));
    EXPECT_NE(engine.LogSinceStart().find("WARNING Scene::SaveSpaces: The space \"world\" has no saved form"),
              std::string::npos);

    EXPECT_FALSE(scene->getSpace("attic"));
    EXPECT_NE(engine.LogSinceStart().find(
                  "WARNING Scene::getSpace: Trying to get an space that does not exist with name \"attic\"."),
              std::string::npos);
}

// A space document that throws while it loads (a space name that is not a string) ends the reference
// collecting the load switched on: later references are plain ones again, not left waiting for a link.
TEST_F(AppTest, ASpaceLoadThatThrowsLeavesNoReferenceCollectingOn)
{
    EngineHarness engine(EngineHarness::DefaultDataFolder());
    engine.RunFrames(1);
    auto document = Memory::MakeShared<JsonResource>();
    document->Load(ParseJson(R"([{"name": 5, "archetype": "root.arche", "objects": []}])"));
    auto resource = Memory::MakeShared<TResource<JsonResource>>("thrower.spaces");
    resource->setContent(document);
    Scene::SpacesData spaces;
    spaces.push_back(ResourceWrapper<JsonResource>(resource));

    detail::EntityReferenceSystem& references = detail::EntityReferenceSystem::getInstance();
    ASSERT_FALSE(references.isCollecting());
    EXPECT_ANY_THROW(engine.getScene()->CreateSpaces(spaces, false, false));
    EXPECT_FALSE(references.isCollecting());
    EXPECT_TRUE(references.getPending().empty());
    EXPECT_EQ(engine.RunFrames(1), 1u);
}
