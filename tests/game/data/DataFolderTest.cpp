// The game's own data folder, loaded the way the game loads it: every document parses and the scan
// files every one of them without a warning; the first scene and everything each scene names exist;
// the spaces name archetypes that exist and their overrides address classes those archetypes carry;
// every component class named in the documents can be created; the collision table names every pair of
// groups once; every input binding loads and every action the game reads is bound, once-per-press or
// held as its readers expect. With a display, the first scene runs and its crates land on the floor.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <json/value.h>

#include "anim/AnimationImporter.h"
#include "cameras/PlayerCameraControlCmp.h"
#include "core/Factory.h"
#include "core/Parser.h"
#include "core/Utils.h"
#include "gfx/Graphics.h"
#include "gfx/TextCmp.h"
#include "physics/CollisionGroups.h"
#include "physics/CollisionTable.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBodyCmp.h"
#include "frontend/MainMenuCmp.h"
#include "frontend/PauseMenuCmp.h"
#include "frontend/SlotSelectionMenuCmp.h"
#include "frontend/MenuButtonCmp.h"
#include "support/GameLevelTest.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
#include "world/Archetype.h"
#include "world/EntitySystem.h"
#include "platform/Input.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "app/Scene.h"
#include "app/SceneImporter.h"
#include "sound/SoundSystem.h"
#include "world/Space.h"

namespace
{
// The level tests of this program share one X server with parallel runs, whose windows take the focus:
// a focus loss must not pause their levels.
const bool scNoFocusPause = (PauseMenuCmp::setPauseOnFocusLoss(false), true);

std::string DataFolder()
{
    return std::string(LARKSPUR_SOURCE_DIR) + "/data";
}

// The JSON documents of the data folder (images, models, clips and sounds, written by the tools, are
// binary and checked by their own tests).
std::vector<std::string> DataFiles()
{
    static const std::set<std::string> binary = {".png",   ".PNG",  ".tga", ".TGA", ".jpg", ".JPG",
                                                 ".model", ".anim", ".wav", ".ogg", ".mp3"};
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
        if (entry.is_regular_file() && binary.count(entry.path().extension().string()) == 0)
            files.push_back(entry.path().string());
    return files;
}

// The document of a JSON resource of the scanned folder (".json", ".spaces"), or null.
const Json::Value* Document(const std::string& name)
{
    ResourceWrapper<JsonResource> handle(name, false);
    const JsonResource* resource = handle.get();
    return resource ? &resource->getData() : nullptr;
}

// The names a scene member holds: one string, or an array of strings.
std::vector<std::string> Names(const Json::Value& member)
{
    std::vector<std::string> names;
    if (member.isString())
        names.push_back(member.asString());
    for (const Json::Value& element : member.isArray() ? member : Json::Value(Json::arrayValue))
        names.push_back(element.isString() ? element.asString() : std::string("<not a string>"));
    return names;
}

// Calls fn with every object entry of a space document and every child entry below it.
void ForEachEntry(const Json::Value& entries, const std::function<void(const Json::Value&)>& fn)
{
    if (!entries.isArray() && !entries.isObject())
        return;
    for (const Json::Value& entry : entries)
    {
        fn(entry);
        ForEachEntry(entry["my_children"], fn);
    }
}

// Every member name of every "cmps" object anywhere in the document.
void CollectComponentNames(const Json::Value& value, std::set<std::string>& names)
{
    if (value.isObject())
    {
        for (const std::string& key : value.getMemberNames())
        {
            if (key == "cmps" && value[key].isObject())
                for (const std::string& cmp : value[key].getMemberNames())
                    names.insert(cmp);
            CollectComponentNames(value[key], names);
        }
    }
    else if (value.isArray())
        for (const Json::Value& element : value)
            CollectComponentNames(element, names);
}

// The files of the data folder that are JSON documents (the rest are images and shader sources).
bool IsDocument(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension == ".json" || extension == ".arche" || extension == ".spaces" || extension == ".scene" ||
           extension == ".prog" || extension == ".meta";
}

// The engine's modules, and a fresh resource manager that has scanned the data folder with the
// importers the game's documents need (entity system: ".arche", ".spaces"; scenes: ".scene"; graphics,
// without a window: images, models, shaders).
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<EntitySystem>::InitializeInstance();
        ISingleton<SoundSystem>::InitializeInstance(); // the audio files' importer
        ISingleton<Gfx::Graphics>::InitializeInstance();
        Resources().AddImporter(".scene", Memory::MakeSharedSized<SceneImporter>());
        Resources().AddImporter(".anim", Memory::MakeShared<Anim::AnimationImporter>());
        testing::internal::CaptureStdout();
        Resources().ScanAndCreateResources(DataFolder().c_str());
        mScanLog = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<SoundSystem>::ShutdownInstance();
        ISingleton<EntitySystem>::ShutdownInstance();
    }

    static ResourceManager& Resources() { return ISingleton<ResourceManager>::getInstance(); }

    std::vector<std::shared_ptr<IResource>> AllOf(const RTTI& type)
    {
        std::vector<std::shared_ptr<IResource>> all;
        Resources().ApplyToAllResources(type, [&](const std::shared_ptr<IResource>& r) { all.push_back(r); });
        return all;
    }

    // Every space entry of every space document that a scene names.
    std::vector<Json::Value> AllSpaceEntries()
    {
        std::vector<Json::Value> spaces;
        for (const std::shared_ptr<IResource>& scene : AllOf(Scene::scType))
        {
            const Json::Value document = Parser::ParseFile(scene->getFilename().getFilePath());
            for (const std::string& file : Names(document["spaces_file"]))
                if (const Json::Value* spacesDocument = Document(file))
                    for (const Json::Value& space : *spacesDocument)
                        spaces.push_back(space);
        }
        return spaces;
    }

    std::string mScanLog;
};
} // namespace

TEST_F(DataFolderTest, EveryFileParsesAndTheScanFilesItWithoutWarnings)
{
    const std::vector<std::string> files = DataFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        if (IsDocument(path))
        {
            EXPECT_NO_THROW(Parser::ParseFile(path));
        }
    }
    // A file without importer, or two files of one type with the same resource name, is reported here.
    EXPECT_EQ(mScanLog.find("WARNING"), std::string::npos) << mScanLog;
    EXPECT_EQ(mScanLog.find("ERROR"), std::string::npos) << mScanLog;
}

TEST_F(DataFolderTest, ApplicationNamesASceneAndEachSceneNamesItsDocuments)
{
    const Json::Value* application = Document("Application");
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE((*application)["first_scene"].isString());
    EXPECT_TRUE(Resources().get<Scene>((*application)["first_scene"].asString(), false).isValid());

    const std::vector<std::shared_ptr<IResource>> scenes = AllOf(Scene::scType);
    ASSERT_FALSE(scenes.empty());
    for (const std::shared_ptr<IResource>& scene : scenes)
    {
        SCOPED_TRACE(scene->getName());
        const Json::Value document = Parser::ParseFile(scene->getFilename().getFilePath());

        const std::vector<std::string> spaceFiles = Names(document["spaces_file"]);
        EXPECT_FALSE(spaceFiles.empty());
        for (const std::string& file : spaceFiles)
        {
            const Json::Value* spaces = Document(file);
            ASSERT_NE(spaces, nullptr) << "spaces_file " << file;
            for (const Json::Value& space : *spaces)
                EXPECT_TRUE(space["name"].isString() && space["archetype"].isString()) << file;
        }

        ASSERT_TRUE(document["layers_file"].isString());
        const Json::Value* layers = Document(document["layers_file"].asString());
        ASSERT_NE(layers, nullptr) << "layers_file " << document["layers_file"].asString();
        EXPECT_FALSE(layers->empty());
        for (const Json::Value& layer : *layers)
            EXPECT_TRUE(layer["name"].isString() && layer["camera_name"].isString())
                << layer.toStyledString();

        ASSERT_TRUE(document["collision_table_file"].isString());
        EXPECT_NE(Document(document["collision_table_file"].asString()), nullptr);

        // Region i lists the ids of its neighbours, each an existing region other than itself.
        const Json::Value& regions = document["sim_region_data"];
        ASSERT_TRUE(regions.isArray());
        for (Json::ArrayIndex i = 0; i < regions.size(); ++i)
        {
            ASSERT_TRUE(regions[i].isArray()) << "region " << i;
            for (const Json::Value& id : regions[i])
                EXPECT_TRUE(id.isUInt() && id.asUInt() < regions.size() && id.asUInt() != i)
                    << "region " << i;
        }
    }
}

TEST_F(DataFolderTest, EveryLevelHasAStartCheckpointAndItsWorldCameraIsTheEar)
{
    // A level is a scene whose spaces place the protagonist.
    int levels = 0;
    for (const std::shared_ptr<IResource>& scene : AllOf(Scene::scType))
    {
        SCOPED_TRACE(scene->getName());
        const Json::Value document = Parser::ParseFile(scene->getFilename().getFilePath());
        std::vector<Json::Value> objects;
        for (const std::string& file : Names(document["spaces_file"]))
            if (const Json::Value* spaces = Document(file))
                for (const Json::Value& space : *spaces)
                    for (const Json::Value& object : space["objects"])
                        objects.push_back(object);
        const auto at = [](const Json::Value& object)
        {
            const Json::Value& t = object["properties"]["class Entity"]["transform"]["translation"];
            return t.isArray() && t.size() == 3 ? glm::vec3(t[0].asFloat(), t[1].asFloat(), t[2].asFloat())
                                                : glm::vec3(0.0f);
        };
        const auto named = [](const Json::Value& object)
        { return object["properties"]["class Entity"]["name"].asString(); };
        const Json::Value* protagonist = nullptr;
        for (const Json::Value& object : objects)
            if (object["archetype"].asString() == "protagonist.arche")
                protagonist = &object;
        if (protagonist == nullptr)
            continue;
        ++levels;

        // A checkpoint beside the start: restarting before any other checkpoint starts the level anew.
        bool startCheckpoint = false;
        for (const Json::Value& object : objects)
            if (object["archetype"].asString() == "checkpoint.arche")
            {
                const glm::vec3 offset = at(object) - at(*protagonist);
                startCheckpoint = startCheckpoint || std::hypot(offset.x, offset.z) <= 3.0f;
            }
        EXPECT_TRUE(startCheckpoint) << "no checkpoint within 3 units of the protagonist's start";

        // The World layer's camera carries the sound listener (through its archetype or its own data).
        std::string worldCamera;
        if (const Json::Value* layers = Document(document["layers_file"].asString()))
            for (const Json::Value& layer : *layers)
                if (layer["name"].asString() == "World")
                    worldCamera = layer["camera_name"].asString();
        bool ear = false;
        for (const Json::Value& object : objects)
            if (named(object) == worldCamera)
            {
                const Json::Value archetype =
                    Parser::ParseFile(DataFolder() + "/archetypes/" + object["archetype"].asString());
                ear = ear || archetype["entity"]["cmps"].isMember("SoundListenerCmp") ||
                      object["properties"].isMember("class SoundListenerCmp");
            }
        EXPECT_TRUE(ear) << "the camera \"" << worldCamera << "\" has no SoundListenerCmp";
    }
    EXPECT_GE(levels, 2);
}

TEST_F(DataFolderTest, TheMainMenusBackdropIsLit)
{
    // The 3D world behind the main menu holds a light; without one its floor and crates draw black.
    const Json::Value* spaces = Document("mainmenu.spaces");
    ASSERT_NE(spaces, nullptr);
    bool lit = false;
    for (const Json::Value& space : *spaces)
        if (space["name"].asString() == "main_menu_world")
            for (const Json::Value& object : space["objects"])
            {
                const Json::Value archetype =
                    Parser::ParseFile(DataFolder() + "/archetypes/" + object["archetype"].asString());
                const Json::Value& cmps = archetype["entity"]["cmps"];
                for (const char* light : {"DirectionLightCmp", "PointLightCmp", "SpotLightCmp"})
                    lit = lit || cmps.isMember(light);
            }
    EXPECT_TRUE(lit);
}

TEST_F(DataFolderTest, SpacesNameExistingArchetypesAndOverrideClassesTheyCarry)
{
    const Factory& factory = ISingleton<Factory>::getInstance();
    const std::vector<Json::Value> spaces = AllSpaceEntries();
    ASSERT_FALSE(spaces.empty());
    for (const Json::Value& space : spaces)
    {
        SCOPED_TRACE(space["name"].asString());
        EXPECT_TRUE(Resources().get<Archetype>(space["archetype"].asString(), false).isValid());
        ForEachEntry(space["objects"],
                     [&](const Json::Value& entry)
                     {
                         const std::string archetype = entry["archetype"].asString();
                         SCOPED_TRACE(archetype);
                         ResourceWrapper<Archetype> handle = Resources().get<Archetype>(archetype, false);
                         ASSERT_TRUE(handle.isValid());
                         const Json::Value document =
                             Parser::ParseFile(handle.getUnderlyingResource()->getFilename().getFilePath());

                         // An override reaches only the entity and the components of exactly the class it
                         // names.
                         std::set<std::string> classes = {"class Entity"};
                         for (const std::string& cmp : document["entity"]["cmps"].getMemberNames())
                             if (const RTTI* type = factory.getTypeRTTI(cmp.c_str()))
                                 classes.insert(type->name());
                         for (const std::string& key : entry["properties"].getMemberNames())
                             EXPECT_EQ(classes.count(key), 1u) << "override " << key << " addresses nothing";
                     });
    }
}

TEST_F(DataFolderTest, IdentifiersAreUniqueWithinEachSpace)
{
    // References between entities are resolved by these numbers: a repeated one links the wrong entity.
    for (const Json::Value& space : AllSpaceEntries())
    {
        SCOPED_TRACE(space["name"].asString());
        std::map<Json::Int64, std::string> owners;
        ForEachEntry(space["objects"],
                     [&](const Json::Value& entry)
                     {
                         const Json::Value& entity = entry["properties"]["class Entity"];
                         if (!entity["id"].isInt64() || entity["id"].asInt64() < 0)
                             return;
                         const auto [at, added] =
                             owners.emplace(entity["id"].asInt64(), entity["name"].asString());
                         EXPECT_TRUE(added) << "id " << at->first << " of \"" << entity["name"].asString()
                                            << "\" is also \"" << at->second << "\"'s";
                     });
    }
}

TEST_F(DataFolderTest, EveryComponentNamedInTheDocumentsCanBeCreated)
{
    std::set<std::string> names;
    for (const std::string& path : DataFiles())
        if (IsDocument(path))
            CollectComponentNames(Parser::ParseFile(path), names);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_NE(ISingleton<Factory>::getInstance().getTypeRTTI(name.c_str()), nullptr) << name;
}

// A particle size without its variance takes the emitter's default variance of a whole unit, which turns
// small sparks into large white squares: every emitter that sets a size sets its variance too.
TEST_F(DataFolderTest, EveryEmitterThatSetsAParticleSizeSetsItsVariance)
{
    std::function<void(const Json::Value&, const std::string&)> check =
        [&](const Json::Value& value, const std::string& path)
    {
        if (value.isObject())
        {
            for (const std::string& key : value.getMemberNames())
            {
                const Json::Value& member = value[key];
                if (key == "Emitter" && member.isObject())
                {
                    for (const char* size : {"size_start", "size_end"})
                        EXPECT_TRUE(!member.isMember(size) ||
                                    member.isMember(std::string(size) + "_variance"))
                            << path << ": an emitter sets \"" << size << "\" without its variance";
                }
                check(member, path);
            }
        }
        else if (value.isArray())
            for (const Json::Value& element : value)
                check(element, path);
    };
    for (const std::string& path : DataFiles())
        if (IsDocument(path))
            check(Parser::ParseFile(path), path);
}

TEST_F(DataFolderTest, ThePuzzleBlocksLookUnlikeTheSceneryCratesAndEachOther)
{
    // The first diffuse texture of each look: the light and the heavy block's models (written from
    // tools/assets) and the crates' material.
    const auto modelTexture = [](const std::string& description)
    {
        const Json::Value model =
            Parser::ParseFile(std::string(LARKSPUR_SOURCE_DIR) + "/tools/assets/" + description);
        return model["nodes"][0]["materials"][0]["textures"][0].asString();
    };
    std::string crate;
    const Json::Value* materials = Document("materials");
    ASSERT_NE(materials, nullptr);
    for (const Json::Value& material : (*materials)["materials"])
        if (material["name"].asString() == "crate_wood")
            crate = material["textures"][0].asString();
    const std::string light = modelTexture("block.json");
    const std::string heavy = modelTexture("heavy_block.json");
    EXPECT_FALSE(crate.empty());
    EXPECT_NE(light, crate);
    EXPECT_NE(heavy, crate);
    EXPECT_NE(light, heavy);
    for (const std::string& texture : {light, heavy})
        EXPECT_TRUE(std::filesystem::exists(DataFolder() + "/textures/" + texture)) << texture << " is built";
}

TEST_F(DataFolderTest, CollisionTableNamesEveryPairOfGroupsOnce)
{
    const Json::Value* document = Document("collision_table");
    ASSERT_NE(document, nullptr);

    // Each scene loads the table over the previous scene's, so a pair left out would keep whatever an
    // earlier level set: the document names all of them.
    const int groups = Collisions::getCollGroupNum();
    std::map<std::pair<int, int>, int> named;
    for (const std::string& outer : document->getMemberNames())
        for (const std::string& inner : (*document)[outer].getMemberNames())
        {
            const int a = Collisions::getCollGroupAsInt(outer);
            const int b = Collisions::getCollGroupAsInt(inner);
            const std::string behaviour = (*document)[outer][inner].asString();
            EXPECT_TRUE(Collisions::isCollGroupValid(a) && Collisions::isCollGroupValid(b))
                << outer << "/" << inner;
            EXPECT_TRUE(behaviour == "R" || behaviour == "SR" || behaviour == "SD") << outer << "/" << inner;
            ++named[{std::min(a, b), std::max(a, b)}];
        }
    EXPECT_EQ(named.size(), static_cast<std::size_t>(groups * (groups + 1) / 2));
    for (const auto& pair : named)
        EXPECT_EQ(pair.second, 1) << Collisions::getCollGroupAsCStr(pair.first.first) << "/"
                                  << Collisions::getCollGroupAsCStr(pair.first.second);

    // Pairs the levels and the game's components rely on.
    struct Case
    {
        const char* a;
        const char* b;
        Collisions::CollBehavior behaviour;
    };
    const Case cases[] = {
        {"Block", "Default", Collisions::R}, // crates land on the floor
        {"Block", "Block", Collisions::R},   // and on each other
        {"Player", "Default", Collisions::R},
        {"Player", "Checkpoint", Collisions::SR}, // triggers report, never push
        {"Player", "Hole", Collisions::SR},
        {"Block_Blocker", "Block", Collisions::R},   // stops blocks
        {"Block_Blocker", "Player", Collisions::SD}, // but not the player
        {"MenuButton", "Player", Collisions::SD},    // picked by rays only
        {"Camera", "Player", Collisions::SD},
    };
    Collisions::CollisionTable table;
    table.Load(*document);
    for (const Case& c : cases)
        EXPECT_EQ(table.getBehavior(Collisions::getCollGroupAsInt(c.a), Collisions::getCollGroupAsInt(c.b)),
                  c.behaviour)
            << c.a << "/" << c.b;
}

TEST_F(DataFolderTest, InputBindingsLoadAndEveryActionTheGameReadsIsBound)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1); // the default keyboard layout, no display needed
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    Input::InitializeInstance();
    testing::internal::CaptureStdout();
    Input::getInstance().InitializeActions();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;

    const auto& actions = Input::getInstance().getActions();
    std::size_t documentBindings = 0;
    const Json::Value* document = Document("Inputs");
    ASSERT_NE(document, nullptr);
    for (const char* device : {"keyboard", "mouse", "controller"})
        for (const char* kind : {"trigger", "pressed"})
            documentBindings += (*document)[device][kind].size();
    EXPECT_EQ(actions.size(), documentBindings) << "a binding was dropped";

    // Once: acts in the frame the key goes down (a held key must not restart a scene every frame).
    // Held: read every frame while the key is down, or released through a key-up event.
    enum Kind
    {
        Once,
        Held,
        Either
    };
    struct Case
    {
        const char* action;
        Kind kind;
    };
    const Case cases[] = {
        {"ADVANCE", Held},
        {"BACK", Held},
        {"LEFT", Held},
        {"RIGHT", Held},
        {"RUN", Held},
        {"push_block", Held},
        {"left_ctrl", Held},
        {"dev_ctrl_go", Held},
        {"dev_where", Held},
        {"MIGHT", Held},
        {"right", Held},
        {"LIFT", Once},
        {"INTERACT", Once},
        {"CHANGE_PLAYER", Once},
        {"PICK_RUN_POWER", Once},
        {"PICK_STRONG_POWER", Once},
        {"PICK_MIGHT_POWER", Once},
        {"center_camera", Once},
        {"PAUSE_GAME", Either},
        {"press_start", Once},
        {"go_back", Either},
        {"MENU_SELECT", Either},
        {"ArcBallCamera", Either},
        {"FPSCamera", Either},
        {"BackCamera", Either},
        {"ScriptedCamera", Either},
        {"BLOOM", Either},
        {"SSAO", Either},
        {"RestartScene", Once},
        {"RevertLastCheckpoint", Once},
        {"Editor_scene", Once},
        {"Menu_Scene", Once},
        {"Nexus_scene", Once},
        {"level1_mid_room_scene", Once},
        {"Nexus_with_moon_scene", Once},
        {"Level2_Phase1", Once},
        {"Level2_Phase2", Once},
    };
    std::set<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        expected.insert(c.action);
        const auto range = actions.equal_range(c.action);
        EXPECT_NE(range.first, range.second) << "not bound";
        for (auto it = range.first; it != range.second && c.kind != Either; ++it)
        {
            EXPECT_EQ(it->second.trigger, c.kind == Once) << "device " << static_cast<int>(it->second.device);
        }
    }
    for (const auto& binding : actions)
        EXPECT_EQ(expected.count(binding.first), 1u) << "bound but read by nothing: " << binding.first;

    // Keys written as numbers in the document are the keys they are meant to be on any layout.
    const struct
    {
        const char* action;
        int key;
    } keys[] = {{"RUN", SDLK_LSHIFT},        {"left_ctrl", SDLK_LCTRL},
                {"RestartScene", SDLK_F5},   {"RevertLastCheckpoint", SDLK_F6},
                {"PAUSE_GAME", SDLK_ESCAPE}, {"MENU_SELECT", SDLK_RETURN},
                {"go_back", SDLK_BACKSPACE}, {"MIGHT", SDLK_SPACE}};
    for (const auto& k : keys)
        EXPECT_TRUE(Input::isAction(k.action, k.key, KeyType::Keyboard)) << k.action;

    Input::ShutdownInstance();
    SDL_Quit();
    ::unsetenv("SDL_VIDEODRIVER");
}

namespace
{
class DataFolderRunTest : public GameLevelTest
{
protected:
    void ExpectCleanLog()
    {
        engine->Stop();
        ExpectNoWarning();
        EXPECT_EQ(LogSinceMark().find("ERROR"), std::string::npos) << LogSinceMark();
    }
};
} // namespace

TEST_F(DataFolderRunTest, TheGameOpensOnTheLogoAndTheTitleWhoseSpaceLeadsToTheMainMenuAndPlayIntoTheSandbox)
{
    StartGame(33); // the longest step a frame takes: half the frames to draw
    if (IsSkipped())
        return;
    EXPECT_EQ(SceneName(), "intro");
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "title"; }, 400));

    const std::shared_ptr<Entity> prompt = engine->FindByName("title_prompt");
    ASSERT_TRUE(prompt);
    const std::shared_ptr<TextCmp> text = prompt->getComponent<TextCmp>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(engine->RunUntil([&] { return text->isActive(); }, 400));
    EXPECT_EQ(std::string(text->getText().c_str()), "Press Space");

    ScriptedInput::KeyDown(SDLK_SPACE);
    engine->RunFrames(1);
    ScriptedInput::KeyUp(SDLK_SPACE);
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "mainmenu"; }, 200));
    engine->RunFrames(30);

    // The keys move the highlight onto "Play" (wherever the pointer left it), Return plays.
    const std::shared_ptr<Entity> menuEntity = engine->FindByName("main_menu");
    ASSERT_TRUE(menuEntity);
    const std::shared_ptr<MainMenuCmp> menu = menuEntity->getComponent<MainMenuCmp>();
    ASSERT_TRUE(menu && menu->isActive());
    const auto press = [&](SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        engine->RunFrames(1);
        ScriptedInput::KeyUp(key);
        engine->RunFrames(1);
    };
    press(SDLK_DOWN);
    for (int i = 0; i < 5 && !(menu->getCurrentButton() && menu->getCurrentButton()->getButtonId() == "Play");
         ++i)
        press(SDLK_UP);
    ASSERT_TRUE(menu->getCurrentButton());
    ASSERT_EQ(menu->getCurrentButton()->getButtonId(), "Play");
    press(SDLK_RETURN);
    // "Play" opens the slot menu; Slot 1 starts the first level.
    engine->RunFrames(16);
    const std::shared_ptr<Entity> slotHolder = engine->FindByName("slot_menu");
    ASSERT_TRUE(slotHolder);
    const std::shared_ptr<SlotSelectionMenuCmp> slots = slotHolder->getComponent<SlotSelectionMenuCmp>();
    ASSERT_TRUE(slots && slots->isActive());
    for (int i = 0;
         i < 8 && !(slots->getCurrentButton() && slots->getCurrentButton()->getButtonId() == "Slot 1"); ++i)
        press(SDLK_DOWN);
    ASSERT_TRUE(slots->getCurrentButton());
    ASSERT_EQ(slots->getCurrentButton()->getButtonId(), "Slot 1");
    press(SDLK_RETURN);
    ASSERT_TRUE(engine->RunUntil([&] { return SceneName() == "nexus"; }, 200));

    ExpectCleanLog();
}

TEST_F(DataFolderRunTest, SandboxRunsAndItsCratesComeToRestOnTheFloor)
{
    // The intro's first frame, then about four seconds of the level.
    StartLevel("nexus.scene", EngineHarness::scDefaultStepMs, 240);
    if (IsSkipped())
        return;
    ASSERT_EQ(engine->getFrameCount(), 241u);

    ASSERT_NE(engine->getScene(), nullptr);
    EXPECT_EQ(engine->getScene()->getName(), "nexus");
    const std::shared_ptr<Space> persistent = engine->getScene()->getSpace("persistent_space");
    ASSERT_TRUE(persistent);
    EXPECT_TRUE(persistent->isPersistent());
    EXPECT_FLOAT_EQ(ISingleton<PhysicsSystem>::getInstance().getGravityForce(), 20.8f); // the level's own

    // The floor's top is at y = 0 and the crates are unit cubes: one rests at 1.5 on another.
    const struct
    {
        const char* name;
        float restingY;
    } crates[] = {{"crate_low", 0.5f}, {"crate_stacked", 1.5f}, {"crate_left", 0.5f}, {"crate_turned", 0.5f}};
    for (const auto& crate : crates)
    {
        SCOPED_TRACE(crate.name);
        const std::shared_ptr<Entity> entity = engine->FindByName(crate.name);
        ASSERT_TRUE(entity);
        EXPECT_NEAR(entity->getWorldTransform().getTranlation().y, crate.restingY, 0.1f);
        const std::shared_ptr<RigidBodyCmp> body = entity->getComponent<RigidBodyCmp>();
        ASSERT_TRUE(body);
        EXPECT_LT(std::abs(body->getVelocity().y), 0.5f);
    }

    // The protagonist stands on the floor, its feet sphere (radius 0.5) resting at 0.5.
    const std::shared_ptr<Entity> protagonist = engine->FindByName("Dirozurad_feet");
    ASSERT_TRUE(protagonist);
    EXPECT_NEAR(protagonist->getWorldTransform().getTranlation().y, 0.5f, 0.05f);
    EXPECT_TRUE(protagonist->getChild("body") && protagonist->getChild("ground_checker"));

    // The level's camera follows the protagonist with its player camera: walking ahead with the keyboard
    // while the mouse turns the view keeps the camera at its range behind the character.
    const std::shared_ptr<Entity> camera = engine->FindByName("camera");
    ASSERT_TRUE(camera);
    const std::shared_ptr<PlayerCameraControlCmp> playerCamera =
        camera->getComponent<PlayerCameraControlCmp>();
    ASSERT_TRUE(playerCamera && playerCamera->isActive());
    EXPECT_EQ(playerCamera->getTarget(), protagonist);
    const glm::vec3 start = protagonist->getWorldTransform().getTranlation();
    const glm::vec3 startView = camera->getTransform().getZAxis();
    ScriptedInput::KeyDown(SDLK_w);
    engine->RunFrames(30, [](unsigned) { ScriptedInput::MouseMotion(640, 360, 3, 0); });
    ScriptedInput::KeyUp(SDLK_w);
    engine->RunFrames(1);
    const glm::vec3 walked = protagonist->getWorldTransform().getTranlation() - start;
    EXPECT_GT(std::sqrt(walked.x * walked.x + walked.z * walked.z), 0.5f);
    const glm::vec3 offset =
        camera->getTransform().getTranlation() - protagonist->getWorldTransform().getTranlation();
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z),
                playerCamera->getDistance() * std::cos(glm::radians(playerCamera->getAngle())), 0.05f);
    EXPECT_LT(glm::dot(startView, camera->getTransform().getZAxis()), 0.95f) << "the mouse turned the view";

    ExpectCleanLog();
}

// The level tests' check of the log covers the engine's start-up and the first scene's load: on a copy of
// the game's data whose first scene's layers hold a bad value, the check fails on that warning.
TEST_F(DataFolderRunTest, AWarningFromTheStartUpFailsTheLevelTestsCheckOfTheLog)
{
    TempDataFolder copy("startup-warning");
    copy.Copy(GameDataFolder(), "", std::filesystem::copy_options::recursive);
    std::ofstream(copy / "settings/game_layers.json") << R"([
        { "name": "World", "camera_name": "camera", "visible": true, "bloom_threshold": "bright" },
        { "name": "Menu", "camera_name": "menu_camera", "visible": true }
    ])";
    dataFolder = copy.path();
    StartGame(33);
    if (IsSkipped())
        return;
    ASSERT_EQ(SceneName(), "intro");

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ExpectNoWarning();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("\"bloom_threshold\""),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}
