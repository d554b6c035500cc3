#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "world/JsonResource.h"
#include "world/ResourceWrapper.h"
#include "world/Space.h"

// Scene: one level, read from a ".scene" document that names its space files ("spaces_file"), its
// renderer layers ("layers_file"), its collision table ("collision_table_file") and the adjacency of its
// simulation regions ("sim_region_data").
//
// The content of a TResource<Scene>, made empty (name and path only) by SceneImporter. The application
// drives it through one scene run: Load (read the document and what it names), Init (layers, spaces,
// entities started), Update (one frame of the whole engine, repeated), Free (spaces destroyed, persistent
// ones handed to the next scene) and Unload (documents released). A restarted scene is freed and
// initialised again without being reloaded. Persistent spaces handed over from the previous scene come
// first in the spaces list. Main thread only.
class Scene : public IBase, public std::enable_shared_from_this<Scene>
{
public:
    RTTI_DECLARE_TYPE;

    using SpacePtr = std::shared_ptr<Space>;
    using SpaceList = std::vector<SpacePtr, Memory::SizeAllocator<SpacePtr>>;
    using SpacesData =
        std::vector<ResourceWrapper<JsonResource>, Memory::SizeAllocator<ResourceWrapper<JsonResource>>>;
    // Space-data file path -> the saveable spaces made from it.
    using SpacesToSave = std::map<std::string, SpaceList>;

    static const char* const scSpaceFile;     // "spaces_file"
    static const char* const scLayerFile;     // "layers_file"
    static const char* const scCollTableFile; // "collision_table_file"
    static const char* const scSimRegionData; // "sim_region_data"

    // Called once a frame after LogicUpdateEvent, before any game logic, when set (the game's testing
    // hook; tests use it too).
    static std::function<void()> mpTestingUpdate;

    Scene() = default;
    Scene(const std::string& name, const std::string& path) : mName(name), mFilePath(path) {}

    const std::string& getName() const { return mName; }
    const std::string& getFilePath() const { return mFilePath; }
    const Json::Value& getDocument() const { return mDocument; }

    // The space named exactly `name`; otherwise an empty pointer and a warning.
    SpacePtr getSpace(const std::string& name) const;
    const SpaceList& getSpaces() const { return mSpaces; }
    // Reads the document again and returns the space-data handles it names.
    const SpacesData& getSpacesData();
    const SpacesToSave& getSpacesToSave() const { return mSpacesToSave; }

    // Creates the spaces of the given space-data documents, links the entity references made meanwhile,
    // then starts every space that is not started yet: InternalInit, then LogicInit(logicInit, active).
    void CreateSpaces(const SpacesData& spacesData, bool logicInit, bool active);
    // Destroys the entities of every space (persistent ones only with destroyPersistent) and runs the
    // destruction pass; the spaces list then is empty (clearAll) or holds the kept spaces.
    void DestroyAllSpaces(bool destroyPersistent, bool clearAll);

    // Writes each saveable space file back in place, or, with a folder, to
    // "<folder>/<prefix><file name><suffix>". A file whose spaces have no saved form is left untouched.
    void SaveSpaces();
    void SaveSpaces(const std::string& folder, const std::string& prefix, const std::string& suffix);

    void ShowDebugGUI() {}

private:
    friend class Application;
    friend class SceneImporter;

    void Load();
    void Init();
    // One frame of the whole engine.
    void Update();
    void Free(const ResourceWrapper<Scene>& next);
    void Unload(const ResourceWrapper<Scene>& next);
    void AddSpace(const SpacePtr& space);

    Json::Value ParseSceneFile() const;
    void LoadSpacesData();
    ResourceWrapper<JsonResource> getCollTableData() const;
    void CreateLayers(const Json::Value& layers);
    // The spaces of one space-data document; they are appended to the scene and returned.
    SpaceList CreateSpacesFrom(const Json::Value& document,
                               detail::EntityReferenceSystem::IdentifierMap& ids);
    // The space named exactly `name`, silently.
    SpacePtr FindSpace(const std::string& name) const;
    void WriteSpaces(const std::string& path, const SpaceList& spaces);

    std::string mName;
    std::string mFilePath;
    Json::Value mDocument;
    SpaceList mSpaces;
    SpacesData mSpacesData;
    SpacesToSave mSpacesToSave;
};
