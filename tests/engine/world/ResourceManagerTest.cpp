// The resource manager over a data folder: scanning, lookups, loading on demand, metadata, error
// resources and importer replacement.

#include <memory>
#include <string>

#include <json/value.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Parser.h"
#include "world/JsonImporter.h"
#include "world/JsonResource.h"
#include "world/ResourceManager.h"
#include "world/ResourceMetaData.h"
#include "world/ResourceWrapper.h"
#include "world/TResourceImporter.h"

#include "ResourceTestHarness.h"

// A texture stand-in: records the file it was read from and the metadata applied to it.
struct FakeTexture : public IBase
{
    RTTI_DECLARE_TYPE;
    std::string source;
    Json::Value meta;
};
// The registered name "class FakeTexture" is the text the manager's warnings print in angle
// brackets, as in "with key type <class FakeTexture>" in the missing-texture test.
RTTI_DEFINE_TYPE(FakeTexture, "class FakeTexture", IBase);
RESOURCE_DEFINE_TYPES(FakeTexture, "class FakeTexture");

class FakeTextureImporter : public TResourceImporter<FakeTexture>
{
public:
    // The manager asks for this when a texture name is requested that no scan filed. The content's
    // source "error" is what MissingTextureGetsErrorResourceOnceAndOnlyUnderItsType reads to tell
    // it from a texture read from disk.
    std::shared_ptr<IResource> CreateErrorResource(const std::string& name) const override
    {
        auto resource = Memory::MakeSharedSized<TResource<FakeTexture>>(name);
        auto content = Memory::MakeShared<FakeTexture>();
        content->source = "error";
        resource->setContent(content);
        return resource;
    }

protected:
    // Records the path and then asks the manager for the metadata of that same path, so loading a
    // texture triggers a metadata lookup in the middle of its own load.
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>&) const override
    {
        auto content = Memory::MakeShared<FakeTexture>();
        content->source = path;
        // The lookup key is the asset's full file path.
        // MetadataIsTheCompanionThenTheDefaultThenNothing shows that such a path resolves to the
        // companion ".meta", or else to "default_meta.png.meta", or else to nothing.
        ResourceWrapper<ResourceMetaData> meta =
            ISingleton<ResourceManager>::getInstance().get<ResourceMetaData>(path);
        // When neither a companion nor a default matches, the handle is empty and meta stays a
        // null Json value.
        if (const ResourceMetaData* data = meta.get())
            content->meta = data->getMetaData();
        return content;
    }
};

// A scene stand-in read from JSON.
struct FakeScene : public IBase, public IPersistable
{
    RTTI_DECLARE_TYPE;
    // The document is stored and returned verbatim, so a test can read a member such as "from" to
    // tell which of two source files was kept.
    void Load(const Json::Value& value) override { document = value; }
    Json::Value Save() override { return document; }
    Json::Value document;
};
RTTI_DEFINE_TYPE(FakeScene, "class FakeScene", IBase);
RESOURCE_DEFINE_TYPES(FakeScene, "class FakeScene");
RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(FakeScene, "class FakeScene");

namespace
{
// Counts every call to LoadFromFile before handing the work to JsonImporter. The counter shows
// whether a replaced importer is used for later loads and skipped for resources already loaded.
class CountingJsonImporter : public JsonImporter
{
public:
    // Mutable because LoadFromFile is const.
    mutable int loads = 0;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override
    {
        ++loads;
        return JsonImporter::LoadFromFile(path, resource);
    }
};

class ResourceManagerTest : public ResourceTest
{
protected:
    // Registers what the other engine systems would (".PNG" only, so ".png" stays unknown), scans the
    // fixture folder and returns the log of the scan.
    std::string ScanFixture()
    {
        // Importer lookup matches the extension string exactly, so files ending in ".png" find no
        // importer and are reported.
        Manager().AddImporter(".PNG", Memory::MakeSharedSized<FakeTextureImporter>());
        Manager().AddImporter(".scene", Memory::MakeSharedSized<PersistableResourceImporter<FakeScene>>());
        Manager().AddImporter(".spaces", Memory::MakeSharedSized<JsonImporter>());
        // The capture starts only after the importers are registered, so Take returns just what
        // the scan printed and ends the capture.
        ConsoleCapture log;
        Manager().ScanAndCreateResources(Fixture("scan").c_str());
        return log.Take();
    }
    // The false flag keeps a miss silent, as LookupWarnsOnlyForNamedMissesOfKnownTypes checks, so
    // Has can probe for absent entries without adding to a captured log.
    bool Has(const RTTI& type, const char* name) { return Manager().get(type, name, false) != nullptr; }
};

TEST_F(ResourceManagerTest, ScanCreatesOneResourcePerFileKeyedByTypeAndName)
{
    ScanFixture();
    // Both spellings are found: the request is matched regardless of letter case.
    EXPECT_TRUE(Has(JsonResource::scType, "APPLICATION"));
    EXPECT_TRUE(Has(JsonResource::scType, "application"));
    // Same stem, different names or types: no collision.
    EXPECT_TRUE(Has(JsonResource::scType, "hub"));
    // A ".spaces" file keeps its extension in its name ("hub.spaces"), while a lone ".json" is
    // dropped. So "hub" and "Hub.spaces" are separate entries of the same JSON type.
    EXPECT_TRUE(Has(JsonResource::scType, "Hub.spaces"));
    EXPECT_TRUE(Has(JsonResource::scType, "rock"));
    // The texture is filed only under the texture type: the same name asked for as JSON misses,
    // while its companion is filed as metadata under "rock.png.meta".
    EXPECT_TRUE(Has(FakeTexture::scType, "Rock.png"));
    EXPECT_FALSE(Has(JsonResource::scType, "rock.png"));
    EXPECT_TRUE(Has(ResourceMetaData::scType, "rock.png.meta"));
    // The file in old.2 is named by its file name alone.
    EXPECT_TRUE(Has(JsonResource::scType, "a"));
    // Folders containing ".orig" are passed over.
    EXPECT_FALSE(Has(JsonResource::scType, "skipped"));
    // Nothing is loaded by the scan.
    EXPECT_FALSE(Manager().get(JsonResource::scType, "application", false)->isLoaded());
}

TEST_F(ResourceManagerTest, ScanWarnsOnlyForUnknownExtensionsAndNameClashes)
{
    const std::string log = ScanFixture();
    const std::string folder = Fixture("scan");
    // The warning quotes the full path, built from the folder that was passed to the scan.
    EXPECT_NE(log.find("WARNING ResourceManager::CreateResource: Importer for extension \".md\" not found, "
                       "filename is \"" +
                       folder + "/readme.md\"."),
              std::string::npos)
        << log;
    // Importer extensions are case-sensitive: ".PNG" is registered, ".png" is not.
    EXPECT_NE(log.find("Importer for extension \".png\" not found, filename is \"" + folder +
                       "/textures/Small.png\"."),
              std::string::npos)
        << log;
    EXPECT_EQ(CountOf(log, "Importer for extension"), 2) << log; // notes.txt and tool.exe stay silent
    // No log line mentions "orig", so skipped folders are passed over without any warning.
    EXPECT_EQ(CountOf(log, "orig"), 0) << log;

    // Level1.scene and Level1.scene.json are both "level1.scene" of the scene type: the later one in
    // sorted order wins, and the warning names both files.
    EXPECT_EQ(CountOf(log, "replaces the one from"), 1) << log;
    // The clash warning names the winning file first and the replaced file second.
    EXPECT_NE(log.find("\"level1.scene\" of type <class FakeScene> from \"" + folder +
                       "/levels/Level1.scene.json\" replaces the one from \"" + folder +
                       "/levels/Level1.scene\""),
              std::string::npos)
        << log;
    // "Level1.Scene" matches "level1.scene" because case is ignored. A "from" value of "json"
    // shows that the ".scene.json" file's content is the one kept.
    ResourceWrapper<FakeScene> scene = Manager().get<FakeScene>("Level1.Scene");
    ASSERT_NE(scene.get(), nullptr);
    EXPECT_EQ(scene.get()->document["from"].asString(), "json");
}

TEST_F(ResourceManagerTest, LookupWarnsOnlyForNamedMissesOfKnownTypes)
{
    {
        ConsoleCapture log;
        // Before any scan there is no collection for the type, so even a miss with the warning
        // flag set prints nothing and returns null.
        EXPECT_EQ(Manager().get(FakeTexture::scType, "anything.PNG", true), nullptr); // no collection yet
        EXPECT_EQ(log.Take(), "");
    }
    ScanFixture();
    ConsoleCapture log;
    // An empty name never warns, even with the flag set; the next call stays silent because its
    // flag is false.
    EXPECT_EQ(Manager().get(JsonResource::scType, "", true), nullptr);
    EXPECT_EQ(Manager().get(JsonResource::scType, "Application.json", false), nullptr);
    EXPECT_EQ(log.Take(), "");

    ConsoleCapture warned;
    // The stored name is "application": the extension is not dropped from requested names.
    EXPECT_EQ(Manager().get(JsonResource::scType, "Application.json", true), nullptr);
    // The warning is a single line that ends with one newline.
    EXPECT_EQ(warned.Take(),
              "WARNING ResourceManager::get: Requesting unexistent resource \"Application.json\" "
              "with key type <class JsonResource>\n");
}

TEST_F(ResourceManagerTest, LoadOfMissingNameReportsTwice)
{
    ScanFixture();
    ConsoleCapture log;
    // A missing name is reported twice: once by the lookup inside Load, then by Load itself with a
    // trailing blank line.
    Manager().Load(JsonResource::scType, "Nowhere");
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING ResourceManager::get: Requesting unexistent resource \"Nowhere\""), 1)
        << text;
    EXPECT_NE(text.find("WARNING ResourceManager::Load: Trying to load a resource that does not exist "
                        "\"Nowhere\"\n\n"),
              std::string::npos)
        << text;
}

TEST_F(ResourceManagerTest, JsonAndScrambledFilesLoadOnFirstUse)
{
    TempDataFolder data;
    const std::string plain = data.Write("Application.json", "{ \"first_scene\" : \"Hub\" }");
    Json::Value inputs;
    inputs["keyboard"]["trigger"]["JUMP"] = " ";
    // The third argument is passed as true, and the file is written through Parser rather than as
    // plain text. The later check compares the loaded data with this same value.
    ASSERT_TRUE(Parser::SaveToFile(data.path() + "/Inputs.kvs", inputs, true));
    // The data folder is a static setting that outlives this test's manager. It is pointed at the
    // temporary folder only for the scan without arguments, then reset to "./data".
    ResourceManager::setDataFolder(data.path());
    Manager().ScanAndCreateResources();
    ResourceManager::setDataFolder("./data");

    // The first get loads the content on demand: afterwards the resource reports isLoaded, and its
    // file path equals the path that Write returned.
    ResourceWrapper<JsonResource> application = Manager().get<JsonResource>("Application");
    ASSERT_NE(application.get(), nullptr);
    EXPECT_EQ(application.get()->getData()["first_scene"].asString(), "Hub");
    EXPECT_EQ(application.get()->getFilePath(), plain);
    EXPECT_TRUE(application.getUnderlyingResource()->isLoaded());

    // "Inputs.kvs" is named "inputs" because a lone ".kvs" is dropped, like ".json". The data read
    // back equals the value that was saved.
    ResourceWrapper<JsonResource> scrambled = Manager().get<JsonResource>("inputs");
    ASSERT_NE(scrambled.get(), nullptr);
    EXPECT_EQ(scrambled.get()->getData(), inputs);
}

TEST_F(ResourceManagerTest, BrokenJsonIsLoggedAndReadAgainOnNextUse)
{
    TempDataFolder data;
    const std::string path = data.Write("Broken.json", "{ \"open\" : ");
    Manager().ScanAndCreateResources(data.path().c_str());
    ResourceWrapper<JsonResource> handle = Manager().get<JsonResource>("broken");
    // The handle is valid because the scan filed the resource, even though its content cannot be
    // parsed.
    ASSERT_TRUE(handle.isValid());

    // Both attempts log the parse error and leave the resource unloaded: a failed load is not
    // remembered, so every get reads the file again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ConsoleCapture log;
        EXPECT_EQ(handle.get(), nullptr);
        const std::string text = log.Take();
        // rfind with a start of 0 returns 0 only if the log begins with this error prefix.
        EXPECT_EQ(text.rfind("ERROR PersistableResourceImporter<class JsonResource>::LoadFromFile: "
                             "RUNTIME_ERROR-> Parser::ParseFile: Unable to parse the file \"" +
                                 path + "\"",
                             0),
                  0u)
            << text;
        EXPECT_FALSE(handle.getUnderlyingResource()->isLoaded());
    }

    // After the file is repaired, the same handle loads it on its next get, with no rescan.
    data.Write("Broken.json", "{ \"open\" : true }");
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_TRUE(handle.get()->getData()["open"].asBool());
}

TEST_F(ResourceManagerTest, PipesAreSkippedAndByteOrderMarksRead)
{
    TempDataFolder data;
    // The file begins with a byte-order mark ahead of the JSON text.
    data.Write("Marked.json", "\xEF\xBB\xBF{ \"saved_by\" : \"an editor\" }");
    const std::string pipe = data.path() + "/Pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0); // loading it would wait for a writer forever

    ConsoleCapture log;
    Manager().ScanAndCreateResources(data.path().c_str());
    // The expected log is the skip warning and nothing else, so the named pipe is the only entry
    // reported.
    EXPECT_EQ(log.Take(), "WARNING Utils::getDirectoryFiles: Skipping \"" + pipe +
                              "\": it is not a regular file (a named pipe, a socket or a device).\n");
    EXPECT_FALSE(Has(JsonResource::scType, "pipe"));

    ResourceWrapper<JsonResource> marked = Manager().get<JsonResource>("marked");
    ASSERT_NE(marked.get(), nullptr);
    EXPECT_EQ(marked.get()->getData()["saved_by"].asString(), "an editor");
}

TEST_F(ResourceManagerTest, UnloadedResourceReloadsFromFileOnNextUse)
{
    TempDataFolder data;
    data.Write("Level.json", "{ \"version\" : 1 }");
    Manager().ScanAndCreateResources(data.path().c_str());
    ResourceWrapper<JsonResource> handle = Manager().get<JsonResource>("level");
    ASSERT_NE(handle.get(), nullptr);
    // This keeps a shared pointer to the first content object, taken before the unload.
    std::shared_ptr<JsonResource> earlier = handle.getUnderlyingResource()->get();

    data.Write("Level.json", "{ \"version\" : 2 }");
    ResourceManager::ResourceCollection* collection = Manager().getResourceCollection(JsonResource::scType);
    ASSERT_NE(collection, nullptr);
    // Unloading drops the content of every resource in the collection but keeps the entries, so
    // handles stay valid.
    ResourceManager::UnloadResources(*collection);

    std::shared_ptr<TResource<JsonResource>> resource = handle.getUnderlyingResource();
    EXPECT_TRUE(handle.isValid());
    EXPECT_FALSE(resource->isLoaded());
    // The unloaded resource has no data until its next use.
    EXPECT_EQ(resource->getData(), nullptr);
    EXPECT_EQ(earlier->getData()["version"].asInt(), 1); // a taken content pointer keeps its object

    // This get reads the rewritten file, so the value is 2 and not the 1 still held by earlier.
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_EQ(handle.get()->getData()["version"].asInt(), 2);
}

TEST_F(ResourceManagerTest, MetadataIsTheCompanionThenTheDefaultThenNothing)
{
    ScanFixture();
    const std::string textures = Fixture("scan") + "/textures/";
    ConsoleCapture log;
    // Metadata is looked up by the asset's path with any folder or separator, and case is ignored.
    // "C:\\games\\ROCK.png" therefore resolves to the same companion as the full textures path.
    ResourceWrapper<ResourceMetaData> own = Manager().get<ResourceMetaData>(textures + "Rock.PNG");
    ResourceWrapper<ResourceMetaData> windowsPath = Manager().get<ResourceMetaData>("C:\\games\\ROCK.png");
    ResourceWrapper<ResourceMetaData> fallback = Manager().get<ResourceMetaData>(textures + "Stone.png");
    // Step.wav has no companion and no default matched. The result is null, and nothing is logged
    // even with the second argument true.
    ResourceWrapper<ResourceMetaData> none = Manager().get<ResourceMetaData>("sounds/Step.wav", true);
    EXPECT_EQ(log.Take(), "");

    ASSERT_NE(own.get(), nullptr);
    EXPECT_EQ(own.get()->getMetaData()["TexParameteri"]["min_filter"].asInt(), 1);
    EXPECT_TRUE(windowsPath == own);
    ASSERT_NE(fallback.get(), nullptr);
    EXPECT_EQ(fallback.getUnderlyingResource()->getName(), "default_meta.png.meta");
    EXPECT_TRUE(none.isNull());

    // An importer reading its file's companion while loading.
    ResourceWrapper<FakeTexture> rock = Manager().get<FakeTexture>("rock.png");
    ASSERT_NE(rock.get(), nullptr);
    EXPECT_EQ(rock.get()->meta["TexParameteri"]["min_filter"].asInt(), 1);
}

TEST_F(ResourceManagerTest, MissingTextureGetsErrorResourceOnceAndOnlyUnderItsType)
{
    ScanFixture();
    {
        ConsoleCapture log;
        // The constructor with true warns once about the miss. It then gets an error resource from
        // the texture importer, filed under the lower-case name "stone.png".
        ResourceWrapper<FakeTexture> stone("Stone.PNG", true);
        ASSERT_NE(stone.get(), nullptr);
        EXPECT_EQ(stone.get()->source, "error");
        EXPECT_EQ(stone.getUnderlyingResource()->getName(), "stone.png");
        EXPECT_EQ(CountOf(log.Take(),
                          "Requesting unexistent resource \"Stone.PNG\" with key type <class FakeTexture>"),
                  1);
    }
    {
        ConsoleCapture log;
        // The error resource is now filed, so a second request finds it without warning.
        EXPECT_NE(Manager().get(FakeTexture::scType, "stone.png", true), nullptr);
        EXPECT_EQ(log.Take(), "");
    }
    // A texture name asked for as JSON: the texture importer's stand-in is not filed as a JSON resource.
    EXPECT_EQ(Manager().get(JsonResource::scType, "Marble.PNG", false), nullptr);
    EXPECT_EQ(Manager().get(JsonResource::scType, "marble.png", false), nullptr);
    // Neither type has an entry for the name after these misses.
    EXPECT_EQ(Manager().get(FakeTexture::scType, "marble.png", false), nullptr);
}

TEST_F(ResourceManagerTest, InMemoryResourcesAreRefilledAndKeepTheirContentType)
{
    auto first = Memory::MakeShared<FakeTexture>();
    auto second = Memory::MakeShared<FakeTexture>();
    // Both spellings map to the one entry "sky". The second AddResource refills that entry with
    // its content instead of adding another.
    ResourceWrapper<FakeTexture> sky = Manager().AddResource<FakeTexture>("Sky", first);
    ResourceWrapper<FakeTexture> again = Manager().AddResource<FakeTexture>("SKY", second);
    EXPECT_TRUE(sky == again);
    EXPECT_EQ(sky.get(), second.get());
    EXPECT_EQ(sky.getUnderlyingResource()->getName(), "sky");

    // Content of another type is refused, never reinterpreted.
    std::shared_ptr<IResource> resource = sky.getUnderlyingResource();
    ConsoleCapture log;
    // setData returns false for content of another type, warns once, and keeps the current
    // content.
    EXPECT_FALSE(resource->setData(Memory::MakeShared<JsonResource>()));
    EXPECT_EQ(log.Take(),
              "WARNING TResource::setData: Content of type <class JsonResource> refused by resource "
              "\"sky\" of type <class FakeTexture>.\n");
    EXPECT_EQ(sky.get(), second.get());
}

TEST_F(ResourceManagerTest, ReplacedImporterServesLaterLoads)
{
    ScanFixture();
    // This resource is loaded through the original ".json" importer, before the importer is
    // replaced.
    ResourceWrapper<JsonResource> first = Manager().get<JsonResource>("application");
    ASSERT_NE(first.get(), nullptr);

    auto counting = Memory::MakeSharedSized<CountingJsonImporter>();
    // Registering ".json" again replaces the importer for every load that follows.
    Manager().AddImporter(".json", counting);
    ResourceWrapper<JsonResource> hub = Manager().get<JsonResource>("hub");
    ASSERT_NE(hub.get(), nullptr);
    EXPECT_EQ(counting->loads, 1);
    // The resource is already loaded, so get does not call the new importer and the count stays at
    // 1.
    EXPECT_NE(first.get(), nullptr); // already loaded: no new read
    EXPECT_EQ(counting->loads, 1);
}

TEST_F(ResourceManagerTest, RescanReplacesResourcesAndEmptiesOldHandles)
{
    TempDataFolder data;
    data.Write("Doc.json", "{}");
    Manager().ScanAndCreateResources(data.path().c_str());
    ResourceWrapper<JsonResource> old = Manager().get<JsonResource>("doc");
    ASSERT_TRUE(old.isValid());

    ConsoleCapture log;
    // Rescanning files each path again. The new resource replaces the old one with a clash
    // warning, and handles to the old one become null.
    Manager().ScanAndCreateResources(data.path().c_str());
    EXPECT_EQ(CountOf(log.Take(), "replaces the one from"), 1);
    EXPECT_TRUE(old.isNull());
    ResourceWrapper<JsonResource> current = Manager().get<JsonResource>("doc");
    EXPECT_TRUE(current.isValid());
    EXPECT_FALSE(current == old);
}

TEST_F(ResourceManagerTest, ShutdownLeavesHandlesEmpty)
{
    ScanFixture();
    ResourceWrapper<JsonResource> handle = Manager().get<JsonResource>("application");
    ASSERT_TRUE(handle.isValid());
    // Shutting the manager down empties the handles that are still held. TearDown checks
    // hasInstance, so it does not shut the manager down a second time.
    ISingleton<ResourceManager>::ShutdownInstance();
    EXPECT_TRUE(handle.isNull());
}
} // namespace
