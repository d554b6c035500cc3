/*
 * Reads a level's .scene document, builds the renderer layers and spaces it names, runs one engine
 * frame per Update call, and tears its spaces down or writes them back to their files. Load parses
 * the document, resolves the space-data handles and passes the collision table and region data to
 * their systems. Init then makes the layers and calls CreateSpaces, which loads each space
 * document inside a reference-collecting scope, links the references and starts the spaces.
 * mSpacesToSave is filled during creation and maps each source file to the saveable spaces made
 * from it; SaveSpaces writes from it. Free empties it through DestroyAllSpaces and hands
 * persistent spaces to the next scene.
 */
#include "app/Scene.h"

#include <exception>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "core/Messaging.h"
#include "core/Parser.h"
#include "core/Utils.h"
#include "anim/AnimationSystem.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "physics/CollisionSystem.h"
#include "physics/PhysicsSystem.h"
#include "app/ReactiveSystem.h"
#include "sound/SoundSystem.h"
#include "world/EntitySystem.h"
#include "platform/FRC.h"
#include "world/GameLogicSystem.h"
#include "platform/Input.h"
#include "world/ResourceManager.h"
#include "app/SimulationRegionSystem.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Scene, "class Scene", IBase);

const char* const Scene::scSpaceFile = "spaces_file";
const char* const Scene::scLayerFile = "layers_file";
const char* const Scene::scCollTableFile = "collision_table_file";
const char* const Scene::scSimRegionData = "sim_region_data";

// Static, so one hook is shared by every scene; Update calls it only when it holds a target.
std::function<void()> Scene::mpTestingUpdate;

namespace
{
// Menu spaces are rebuilt from their documents every time; they are never written back.
bool IsMenuSpace(const std::string& name)
{
    // Exact, case-sensitive match; a space with one of these names is never added to mSpacesToSave
    // in CreateSpaces.
    return name == "pause_menu_space" || name == "controls_menu_space";
}

// The JSON resource a scene member names. A scene cannot be built around a missing file, so a name that
// is not a resource of the data folder ends the set-up with an error that names it.
ResourceWrapper<JsonResource> RequireJsonResource(const char* place, const std::string& scene,
                                                  const char* key, const std::string& name)
{
    // Only the handle is checked here. A valid handle whose document cannot be read is caught
    // later, by the callers that dereference it (Init, CreateSpaces).
    ResourceWrapper<JsonResource> handle =
        ISingleton<ResourceManager>::getInstance().get<JsonResource>(name, false);
    if (!handle.isValid())
        detail::ThrowRuntimeError(
            place, "The scene '%s' names the %s \"%s\", which is not a resource of the data folder.",
            scene.c_str(), key, name.c_str());
    return handle;
}

// The number of entries of "objects" inside a space entry's "root_object" (a capacity hint only).
unsigned CountObjects(const Json::Value& space)
{
    // Malformed entries count as zero, so the hint never stops a load; e.g. two space entries with
    // 10 and 15 objects give 25.
    if (!space.isObject())
        return 0;
    const Json::Value& root = space["root_object"];
    if (!root.isObject())
        return 0;
    const Json::Value& objects = root["objects"];
    return (objects.isArray() || objects.isObject()) ? objects.size() : 0;
}

// The file-name part of a path; both '/' and '\' separate folders.
std::string FileNameOf(const std::string& path)
{
    // e.g. "data/levels\a.spaces" gives "a.spaces"; a path that ends in a separator gives an empty
    // name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

Scene::SpacePtr Scene::getSpace(const std::string& name) const
{
    SpacePtr space = FindSpace(name);
    if (!space)
        detail::LogWarning("Scene::getSpace", "Trying to get an space that does not exist with name \"", name,
                           "\".\n");
    return space;
}

Scene::SpacePtr Scene::FindSpace(const std::string& name) const
{
    // Spaces without a root are skipped, so a space whose load failed is never found; when names
    // repeat, the first match in list order wins.
    for (const SpacePtr& space : mSpaces)
        if (space && space->getRoot() && std::string(space->getName().c_str()) == name)
            return space;
    return nullptr;
}

const Scene::SpacesData& Scene::getSpacesData()
{
    // Each call parses the file again and rebuilds the handle list, so a changed .scene file is
    // picked up; a named file that is not a resource throws from RequireJsonResource.
    LoadSpacesData();
    return mSpacesData;
}

void Scene::AddSpace(const SpacePtr& space)
{
    // Free calls this on the next scene, which is how handed-over persistent spaces end up ahead
    // of the spaces that scene's own CreateSpaces appends.
    mSpaces.push_back(space);
}

// ------------------------------------------------------------------------------------------------ load

Json::Value Scene::ParseSceneFile() const
{
    // A parse failure is logged and becomes a null document, so the callers' isObject checks take
    // their empty-document paths instead of the exception propagating.
    try
    {
        return Parser::ParseFile(mFilePath);
    }
    catch (const std::exception& e)
    {
        detail::LogError("Scene::ParseSceneFile", e.what());
        return Json::Value();
    }
}

void Scene::Load()
{
    detail::LoadScope scope(detail::LoadScope::DOCUMENT, mFilePath);
    mDocument = ParseSceneFile();
    // LoadSpacesData parses the file again itself and replaces mDocument.
    LoadSpacesData();

    // Each system is optional: without an instance, its part of the document is not read.
    if (CollisionSystem::hasInstance())
        CollisionSystem::getInstance().LoadCollisionTable(getCollTableData());

    if (SimulationRegionSystem::hasInstance())
    {
        // A document that is not an object passes a null value, which LoadRegionData receives as
        // it is.
        const Json::Value regions = mDocument.isObject() ? mDocument[scSimRegionData] : Json::Value();
        SimulationRegionSystem::getInstance().LoadRegionData(regions);
    }
}

void Scene::LoadSpacesData()
{
    mDocument = ParseSceneFile();
    // Cleared first, so repeated calls through getSpacesData never pile up duplicate handles.
    mSpacesData.clear();

    const Json::Value files = mDocument.isObject() ? mDocument[scSpaceFile] : Json::Value();
    // The member may be one file name or an array of them; e.g. ["a.spaces", "b.spaces"] gives two
    // handles in that order, and CreateSpaces later loads them in the same order.
    if (files.isString())
    {
        mSpacesData.push_back(
            RequireJsonResource("Scene::LoadSpacesData", mName, scSpaceFile, files.asString()));
    }
    else if (files.isArray())
    {
        for (const Json::Value& file : files)
            mSpacesData.push_back(
                RequireJsonResource("Scene::LoadSpacesData", mName, scSpaceFile, file.asCString()));
    }
    else
    {
        detail::LogError("Scene::LoadSpacesData",
                         "Could not load spaces because the Json::Value is not a string or array.");
    }
}

ResourceWrapper<JsonResource> Scene::getCollTableData() const
{
    ResourceWrapper<JsonResource> table;
    const Json::Value file = mDocument.isObject() ? mDocument[scCollTableFile] : Json::Value();
    // With the key missing, an empty handle is returned; Load passes the result to
    // LoadCollisionTable whether it is valid or not.
    if (file.isNull())
    {
        detail::LogWarning("Scene::getCollTableData",
                           "Collision table filename not found in the .scene file of the scene '", mName,
                           "'.");
        return table;
    }
    table = ISingleton<ResourceManager>::getInstance().get<JsonResource>(file.asCString(), false);
    if (!table.isValid())
        detail::LogWarning("Scene::getCollTableData", "The requested collision table was not found.");
    return table;
}

// ------------------------------------------------------------------------------------------------ init

void Scene::Init()
{
    detail::LoadScope scope(detail::LoadScope::DOCUMENT, mFilePath);
    // Relies on Load having filled mDocument.
    const Json::Value layersFile = mDocument.isObject() ? mDocument[scLayerFile] : Json::Value();
    const std::string layersName = layersFile.asCString();
    ResourceWrapper<JsonResource> layers = RequireJsonResource("Scene::Init", mName, scLayerFile, layersName);
    const JsonResource* layersDocument = layers.get();
    if (!layersDocument)
        detail::ThrowRuntimeError("Scene::Init",
                                  "The layers file \"%s\" of the scene '%s' could not be read.",
                                  layersName.c_str(), mName.c_str());
    // A spaces document named as the layers file would make a layer of every space: refuse it.
    const std::string layersPath = layers.getUnderlyingResource()->getFilename().getFilePath();
    const std::string spacesExtension = ".spaces";
    // A case-sensitive suffix test on the resolved file path: "levels/a.spaces" is refused, while
    // "levels/a.layers" is used.
    if (layersPath.size() >= spacesExtension.size() &&
        layersPath.compare(layersPath.size() - spacesExtension.size(), spacesExtension.size(),
                           spacesExtension) == 0)
        detail::LogWarning("Scene::Init", "The layers file \"", layersPath, "\" of the scene '", mName,
                           "' is a spaces document; no layers are made from it.");
    else
        CreateLayers(layersDocument->getData());

    // Every space file named by the document is created with logic started and active.
    CreateSpaces(mSpacesData, true, true);
}

void Scene::CreateLayers(const Json::Value& layers)
{
    // Arrays and objects both iterate over their values, so a layers document keyed by name works
    // as well as a list.
    if (!layers.isArray() && !layers.isObject())
    {
        detail::LogWarning("Scene::CreateLayers", "The layers document of the scene '", mName,
                           "' holds no layer objects.");
        return;
    }
    Gfx::Graphics& graphics = Gfx::Graphics::getInstance();
    for (const Json::Value& object : layers)
    {
        if (!object.isObject())
        {
            detail::LogWarning("Scene::CreateLayers", "A layer entry of the scene '", mName,
                               "' is not an object; it is skipped.");
            continue;
        }
        const std::string name = object["name"].asCString();
        // A layer that Graphics already knows by name is kept as it is, so a later or restarted
        // scene that names the same layer does not add it twice.
        if (graphics.CheckLayerExistance(name))
            continue;
        std::shared_ptr<Gfx::Layer> layer = Memory::MakeShared<Gfx::Layer>();
        layer->Load(object);
        // Initialises the render pipeline, switches bloom on and appends the layer.
        graphics.AddLayer(layer);
    }
}

void Scene::CreateSpaces(const SpacesData& spacesData, bool logicInit, bool active)
{
    // Identifiers from every space document of this call go into one map, so references can cross
    // files.
    detail::EntityReferenceSystem::IdentifierMap identifiers;
    detail::EntityReferenceSystem* references = detail::EntityReferenceSystem::hasInstance()
                                                    ? &detail::EntityReferenceSystem::getInstance()
                                                    : nullptr;
    {
        // Collecting stops at the end of this block however the load ends (a document may throw): left
        // on, every later reference would wait for a link that never comes.
        struct CollectingScope
        {
            detail::EntityReferenceSystem* references;
            ~CollectingScope()
            {
                if (references)
                    references->StopCollecting();
            }
        } collecting{references && !references->isCollecting() ? references : nullptr};
        if (collecting.references)
            collecting.references->StartCollecting();

        for (const ResourceWrapper<JsonResource>& data : spacesData)
        {
            std::shared_ptr<TResource<JsonResource>> resource = data.getUnderlyingResource();
            const JsonResource* document = data.get();
            if (!resource || !document)
            {
                detail::LogWarning("Scene::CreateSpaces", "A space file of the scene '", mName,
                                   "' could not be read; its spaces are not created.");
                continue;
            }
            const std::string& path = resource->getFilename().getFilePath();
            detail::LoadScope scope(detail::LoadScope::DOCUMENT, path);
            const SpaceList created = CreateSpacesFrom(document->getData(), identifiers);
            // Only the spaces made by this call are recorded; persistent spaces and the two menu
            // spaces are never saved.
            for (const SpacePtr& space : created)
                if (!space->isPersistent() && !IsMenuSpace(space->getName().c_str()))
                    mSpacesToSave[path].push_back(space);
        }

        // Linking happens while collecting is still on; the scope closes right after this.
        if (references)
            references->LinkReferences(identifiers);
    }

    // All spaces in the list, including handed-over persistent ones, are passed through
    // InternalInit before LogicInit runs on any of them.
    for (const SpacePtr& space : mSpaces)
        space->InternalInit();
    for (const SpacePtr& space : mSpaces)
        space->LogicInit(logicInit, active);
}

Scene::SpaceList Scene::CreateSpacesFrom(const Json::Value& document,
                                         detail::EntityReferenceSystem::IdentifierMap& identifiers)
{
    SpaceList created;
    if (!document.isArray() && !document.isObject())
    {
        detail::LogWarning("Scene::CreateSpaces", "A space file of the scene '", mName,
                           "' holds no space entries.");
        return created;
    }

    unsigned objects = 0;
    for (const Json::Value& entry : document)
        objects += CountObjects(entry);
    // Twenty percent headroom over the object count: 25 objects reserve 30 identifier slots and 30
    // entities.
    const std::size_t hint = static_cast<std::size_t>(static_cast<float>(objects) * 1.2f);
    // Added to what the map already holds, because the map is shared across documents.
    identifiers.reserve(identifiers.size() + hint);
    if (EntitySystem::hasInstance())
        EntitySystem::getInstance().Reserve(hint);

    for (const Json::Value& entry : document)
    {
        if (!entry.isObject())
        {
            detail::LogWarning("Scene::CreateSpaces", "Unable to create an Space.");
            continue;
        }
        const std::string name = entry["name"].asCString();
        SpacePtr existing = FindSpace(name);
        // A persistent space of the same name, handed over from the previous scene, takes
        // precedence and the entry is skipped; a non-persistent space with the same name is added
        // alongside it.
        if (existing && existing->isPersistent())
            continue;

        SpacePtr space = Memory::MakeShared<Space>();
        // Requires the Scene to be owned by a shared_ptr, as SceneImporter makes it.
        space->setScene(shared_from_this());
        space->Load(entry, identifiers);
        if (!space->getRoot())
        {
            detail::LogWarning("Scene::CreateSpaces", "Unable to create an Space.");
            continue;
        }
        // The root takes the entry's name, and that is the name FindSpace later matches.
        space->getRoot()->setName(name);
        mSpaces.push_back(space);
        created.push_back(space);
    }
    return created;
}

// ----------------------------------------------------------------------------------------------- frame

void Scene::Update()
{
    // Not const: handlers receive it as a mutable event.
    LogicUpdateEvent logicUpdate = FRC::getInstance().Update();
    // dt comes from the frame-rate controller's event, so every system steps this frame by the
    // same amount.
    const float dt = logicUpdate.getDt();

    // Window messages and input are handled before queued events are dispatched, so handlers see
    // this frame's input.
    Window::getInstance().PopAllMessages();
    Input::getInstance().Update(true);
    Messaging::dispatch_all_queued_events();

    Messaging::trigger_event(logicUpdate);
    if (mpTestingUpdate)
        mpTestingUpdate();

    // Every system here is reached through getInstance with no hasInstance check, unlike in Load,
    // so all of them must exist before the first frame.
    ReactiveSystem::getInstance().Update();

    GameLogicSystem& logic = GameLogicSystem::getInstance();
    logic.AddNecesaryCmps();
    logic.UpdateAllCmps(dt);
    logic.RemoveNecesaryCmps();
    // Queued events are flushed between the phases: after logic, so physics and collision see its
    // effects, and after animation, before rendering.
    Messaging::dispatch_all_queued_events();

    PhysicsSystem::getInstance().Update(dt);
    CollisionSystem::getInstance().Update(dt);
    SimulationRegionSystem::getInstance().Update();
    SoundSystem::getInstance().Update();

    // Active animation components, while the animation system is active.
    AnimationSystem::getInstance().Update(dt);
    Messaging::dispatch_all_queued_events();

    Gfx::Graphics::getInstance().RenderScene();

    // Destruction is applied at the very end of the frame, after rendering.
    for (const SpacePtr& space : mSpaces)
        space->ClearDestroyedEntities();
}

// -------------------------------------------------------------------------------------------- free/unload

void Scene::Free(const ResourceWrapper<Scene>& next)
{
    Console::FlushFile();
    if (CollisionSystem::hasInstance())
        CollisionSystem::getInstance().SceneChanged();

    std::shared_ptr<TResource<Scene>> nextResource = next.getUnderlyingResource();
    Scene* nextScene = nextResource ? nextResource->get().get() : nullptr;
    // An empty next handle means the game is quitting; this scene as next means a restart.
    const bool quitting = nextScene == nullptr;
    const bool restart = nextScene == this;

    // Only on a change to another scene are persistent spaces appended to it, before this scene's
    // list is cleared; a restart or a quit hands nothing over.
    if (!quitting && !restart)
        for (const SpacePtr& space : mSpaces)
            if (space->isPersistent())
                nextScene->AddSpace(space);

    // A quit destroys persistent spaces too. A restart keeps them in this list (clearAll false)
    // for the next Init. A change clears the list, because the persistent spaces now live in the
    // next scene.
    DestroyAllSpaces(quitting, !restart);
}

void Scene::DestroyAllSpaces(bool destroyPersistent, bool clearAll)
{
    // The save map is dropped first, so no file can later be written from spaces being destroyed.
    mSpacesToSave.clear();

    SpaceList kept;
    for (const SpacePtr& space : mSpaces)
    {
        // Kept spaces keep their entities untouched.
        if (!space->isPersistent() || destroyPersistent)
            space->DestroyAllObjects();
        else
            kept.push_back(space);
    }
    // The destruction pass runs over every space, kept ones included, before the list is replaced.
    for (const SpacePtr& space : mSpaces)
        space->ClearDestroyedEntities();

    if (clearAll)
        mSpaces.clear();
    else
        mSpaces = std::move(kept);
}

void Scene::Unload(const ResourceWrapper<Scene>&)
{
    // Only the space documents and the parsed scene document are released; the Scene keeps its
    // name and path, so it can be loaded again.
    for (const ResourceWrapper<JsonResource>& data : mSpacesData)
        if (std::shared_ptr<TResource<JsonResource>> resource = data.getUnderlyingResource())
            resource->Unload();
    mDocument = Json::Value();
}

// ------------------------------------------------------------------------------------------------ save

void Scene::SaveSpaces()
{
    // Files are written in the map's path order, each with its own list of spaces.
    for (const auto& [path, spaces] : mSpacesToSave)
        WriteSpaces(path, spaces);
}

void Scene::SaveSpaces(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    // The folder is created before any write; e.g. folder "out", prefix "bak_", suffix ".json" and
    // path "levels/a.spaces" write "out/bak_a.spaces.json".
    Utils::createDirectory(folder);
    for (const auto& [path, spaces] : mSpacesToSave)
        WriteSpaces(folder + "/" + prefix + FileNameOf(path) + suffix, spaces);
}

void Scene::WriteSpaces(const std::string& path, const SpaceList& spaces)
{
    // Spaces are appended in creation order, and the first one without a saved form stops the
    // whole file, so no partial document is written.
    Json::Value document(Json::arrayValue);
    for (const SpacePtr& space : spaces)
    {
        Json::Value saved = space->Save();
        // A space without a saved form would turn the level file into a list of nulls.
        if (saved.isNull())
        {
            detail::LogWarning("Scene::SaveSpaces", "The space \"", space->getName(),
                               "\" has no saved form; \"", path, "\" is left as it is.");
            return;
        }
        document.append(saved);
    }
    Parser::SaveToFile(path, document, false);
}
