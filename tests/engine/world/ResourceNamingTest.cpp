// Resource names and importer extensions of data-folder paths, and the extension queries of
// ResourceFileName. Pure string rules: no manager needed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/IResource.h"
#include "world/ResourceFileName.h"
#include "world/ResourceManager.h"

namespace
{
struct NamingCase
{
    const char* path;
    const char* name;      // IResource::getResourceName
    const char* extension; // ResourceManager::getExtension (chooses the importer)
};

TEST(ResourceNamingTest, NameAndImporterExtensionOfDataPaths)
{
    const NamingCase cases[] = {
        {"./data/Application.json", "application", ".json"},
        {"./data/Inputs.kvs", "inputs", ".kvs"},
        {"./data/levels/Level1.scene", "level1.scene", ".scene"},
        {"./data/levels/Level1.scene.json", "level1.scene", ".scene"},
        {"./data/shaders/Phong.prog.json", "phong.prog", ".prog"},
        {"./data/textures/Rock.PNG", "rock.png", ".PNG"},
        {"./data/textures/Rock.png.meta", "rock.png.meta", ".meta"},
        {"./data/textures/default_meta.png.meta", "default_meta.png.meta", ".meta"},
        {"./data/spaces/Hub.spaces", "hub.spaces", ".spaces"},
        {"./data/fonts/Righteous-Regular.TTF", "righteous-regular.ttf", ".TTF"},
        {"./data/a.b.c", "a.b", ".b"},
        // A dot in a folder name decides nothing.
        {"./data/old.2/a.json", "a", ".json"},
        {"./data/old.meta/Hub.spaces", "hub.spaces", ".spaces"},
        // Either separator, and no folder at all.
        {".\\data\\levels\\Level1.scene.json", "level1.scene", ".scene"},
        {"data\\textures/Rock.png.meta", "rock.png.meta", ".meta"},
        {"Application", "application", ""},
        {"./data/README", "readme", ""},
        // Only a lone .json/.kvs is dropped; other single extensions stay.
        {"./data/Hub.arche", "hub.arche", ".arche"},
        // A companion of a two-dot file keeps its whole name, so "<file>.meta" lookups find it.
        {"./data/sounds/Step.loop.wav.meta", "step.loop.wav.meta", ".meta"},
    };
    for (const NamingCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IResource::getResourceName(c.path), c.name);
        EXPECT_EQ(ResourceManager::getExtension(c.path), c.extension);
    }
}

struct ExtensionCase
{
    const char* path;
    const char* first;
    const char* last;
    std::vector<std::string> all;
};

TEST(ResourceNamingTest, FileNameExtensionQueries)
{
    const ExtensionCase cases[] = {
        {"./data/x.json", ".json", ".json", {".json"}},
        {"./data/x.scene.json", ".scene", ".json", {".scene", ".json"}},
        {"./data/shaders/Phong.prog.json", ".prog", ".json", {".prog", ".json"}},
        {".\\data\\textures\\Rock.png.meta", ".png", ".meta", {".png", ".meta"}},
        {"./data/noext", "", "", {}},
        {"./data.d/noext", "", "", {}},
        {"./data/.hidden", ".hidden", ".hidden", {}},
        {"", "", "", {}},
    };
    for (const ExtensionCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        const ResourceFileName file(c.path);
        EXPECT_EQ(file.getFirstExtension(), c.first);
        EXPECT_EQ(file.getExtension(), c.first);
        EXPECT_EQ(file.getLastExtension(), c.last);
        EXPECT_EQ(file.getAllExtensions(), c.all);
    }
}
} // namespace
