// Model files and models: a file written by the model tool loads with its nodes, materials and range;
// the range rule; names shared between files; truncated and malformed files; models of the materials
// document; the model loader component.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "gfx/ModelData.h"
#include "gfx/ModelFile.h"
#include "gfx/ModelLoaderCmp.h"
#include "world/JsonResource.h"

#include "GfxResourceTest.h"
#include "support/JsonText.h"

namespace
{

// Writes model and materials files into a scratch folder, scans it so their names resolve, and
// reloads files after rewriting them.
class ModelTest : public GfxResourceTest
{
protected:
    // Writes files into a folder of their own and scans it.
    std::string Folder()
    {
        // Created on every call, so Write and Scan can be called in any order.
        const std::string folder = mHome.path() + "/extra";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Only files present at scan time are registered, so each test writes its files before
    // scanning.
    void Scan() { Resources().ScanAndCreateResources(Folder().c_str()); }
    std::string Write(const std::string& file, const std::string& bytes)
    {
        const std::string path = Folder() + "/" + file;
        // Truncating lets one name such as cut.model be rewritten many times. Binary mode keeps
        // patched bytes unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    static std::string ReadFixture(const std::string& file)
    {
        std::ifstream in(DataFolder() + "/models/" + file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Loads the model resource again from its file.
    static Gfx::ModelData* Reload(const std::string& name)
    {
        // Unload followed by a fresh request makes the loader read the file's current bytes
        // instead of keeping the earlier data. If no resource has that name, it returns nullptr.
        std::shared_ptr<IResource> resource = Resources().get(Gfx::ModelData::scType, name, true);
        if (!resource)
            return nullptr;
        resource->Unload();
        return ResourceWrapper<Gfx::ModelData>(name, true).get();
    }

    // One triangle at (0,0,0), (1,0,0), (0,0,0). The squared radius is set apart from the
    // vertices, so each test chooses the value the range rule sees.
    static Gfx::ModelFileNode Node(const std::string& name, float squaredRadius)
    {
        Gfx::ModelFileNode node;
        node.name = name;
        node.squaredRadius = squaredRadius;
        node.vertices.resize(3);
        node.vertices[1].position = glm::vec3(1.0f, 0.0f, 0.0f);
        node.indices = {0, 1, 2};
        return node;
    }
};

TEST_F(ModelTest, ModelWrittenByTheToolLoadsWithItsNodesMaterialsAndRange)
{
    ConsoleCapture log;
    ResourceWrapper<Gfx::ModelData> handle("two_nodes.model", true);
    const Gfx::ModelData* model = handle.get();
    const std::string text = log.Take();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    // The file's model is named by its full path, while its nodes register under their bare names.
    EXPECT_EQ(model->getName(), DataFolder() + "/models/two_nodes.model");
    // Materials hang on the meshes, not on the file's model.
    EXPECT_TRUE(model->mMaterials.empty());

    struct Case
    {
        const char* node;
        std::uint32_t indices;
        const char* material;
        std::vector<std::string> textures;
    } cases[] = {{"tn_plate", 6, "tn_wood", {"a_d.png", "a_n.png"}},
                 {"tn_spike", 24, "tn_metal", {"floor_d.png"}}};
    ASSERT_EQ(model->mMeshes.size(), 2u);
    float largest = 0.0f;
    for (std::size_t i = 0; i < 2; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.node);
        // The node's mesh, registered under the node name, in the file's order.
        ResourceWrapper<Gfx::Mesh> mesh(c.node, false);
        ASSERT_NE(mesh.get(), nullptr);
        // Meshes keep the order of the nodes in the file.
        EXPECT_EQ(model->mMeshes[i], mesh);
        EXPECT_EQ(mesh.get()->mIndexCount, c.indices);
        largest = std::max(largest, mesh.get()->mSquaredRadius);
        // Its one-node model.
        ResourceWrapper<Gfx::ModelData> node(c.node, false);
        ASSERT_NE(node.get(), nullptr);
        EXPECT_EQ(node.get()->getName(), c.node);
        ASSERT_EQ(node.get()->mMeshes.size(), 1u);
        // A one-node model takes its mesh's squared radius as its squared range.
        EXPECT_EQ(node.get()->mSquaredRange, mesh.get()->mSquaredRadius);
        // Its material, registered under its own name, on the mesh.
        ResourceWrapper<Gfx::Material> material(c.material, false);
        ASSERT_NE(material.get(), nullptr);
        ASSERT_EQ(mesh.get()->mMaterials.size(), 1u);
        // The material is attached to the mesh and shared by name with the material registry.
        EXPECT_EQ(mesh.get()->mMaterials[0], material);
        ASSERT_EQ(material.get()->mTextures.size(), c.textures.size());
        for (std::size_t t = 0; t < c.textures.size(); ++t)
            EXPECT_EQ(material.get()->mTextures[t], ResourceWrapper<Gfx::Texture>(c.textures[t], false));
    }
    const Gfx::Material* wood = ResourceWrapper<Gfx::Material>("tn_wood", false).get();
    EXPECT_EQ(wood->mDiffuse, glm::vec3(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(wood->mGlossiness, 4.0f);
    EXPECT_EQ(wood->mNormalStrength, 0.5f);
    // The tool's header range covers the farthest vertex (the spike's tip at z = 2).
    EXPECT_FLOAT_EQ(largest, 4.0f);
    // Range is the square root of the squared range: sqrt(4) = 2.
    EXPECT_FLOAT_EQ(model->mSquaredRange, 4.0f);
    EXPECT_FLOAT_EQ(model->mRange, 2.0f);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The largest node squared radius raises the file's range only when it is above the header value.
// In inside, 9 < 25 keeps 5; in raised, 9 > 1 gives sqrt(9) = 3; in equal, 4 = 4 keeps 2. A
// squared range of zero warns.
TEST_F(ModelTest, NodeReachingTheSquaredRangeRaisesTheRange)
{
    struct Case
    {
        const char* file;
        float range, squaredRange;
        std::vector<float> nodes; // squared radii
        float expectedRange, expectedSquared;
        // Empty files and single-point files both end with a squared range of 0 and expect the
        // warning.
        bool zeroRangeWarning;
    } cases[] = {
        {"inside.model", 5.0f, 25.0f, {4.0f, 9.0f}, 5.0f, 25.0f, false},
        {"raised.model", 1.0f, 1.0f, {9.0f, 4.0f}, 3.0f, 9.0f, false},
        {"equal.model", 2.0f, 4.0f, {4.0f}, 2.0f, 4.0f, false},
        {"empty.model", 0.0f, 0.0f, {}, 0.0f, 0.0f, true},
        {"point.model", 0.0f, 0.0f, {0.0f}, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        Gfx::ModelFile file;
        file.range = c.range;
        file.squaredRange = c.squaredRange;
        for (std::size_t i = 0; i < c.nodes.size(); ++i)
            file.nodes.push_back(Node(std::string(c.file) + "_node" + std::to_string(i), c.nodes[i]));
        // Every file is written before the single Scan below, so all five names resolve.
        Write(c.file, Gfx::WriteModelFile(file));
    }
    Scan();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ConsoleCapture log;
        const Gfx::ModelData* model = ResourceWrapper<Gfx::ModelData>(c.file, true).get();
        const std::string text = log.Take();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->mMeshes.size(), c.nodes.size());
        EXPECT_FLOAT_EQ(model->mRange, c.expectedRange);
        EXPECT_FLOAT_EQ(model->mSquaredRange, c.expectedSquared);
        // The warning quotes the model by its full path in the scan folder.
        EXPECT_EQ(text.find("WARNING Gfx::ModelImporter::LoadFromFile: Model '" + Folder() + "/" + c.file +
                            "' has zero range.") != std::string::npos,
                  c.zeroRangeWarning)
            << text;
    }
}

TEST_F(ModelTest, NamesAreGlobalAndANodeNamedLikeAFileGetsNoNodeModel)
{
    Gfx::ModelFile first;
    first.range = 1.0f;
    first.squaredRange = 1.0f;
    // The node deliberately has the same name as the file that holds it.
    first.nodes.push_back(Node("first.model", 1.0f));
    first.nodes[0].materials.push_back({"wood", glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, 1.0f, {}});
    // The copy keeps the material name "wood", so both files register the same material name with
    // different diffuse colours.
    Gfx::ModelFile second = first;
    second.nodes[0].name = "second_node";
    second.nodes[0].materials[0].diffuse = glm::vec3(0.25f);
    Write("first.model", Gfx::WriteModelFile(first));
    Write("second.model", Gfx::WriteModelFile(second));
    Scan();

    const Gfx::ModelData* model = ResourceWrapper<Gfx::ModelData>("first.model", true).get();
    ASSERT_NE(model, nullptr);
    // The file's own model keeps its data: the node named like it registered only its mesh.
    EXPECT_EQ(model->getName(), Folder() + "/first.model");
    EXPECT_EQ(ResourceWrapper<Gfx::ModelData>("first.model", false).get(), model);
    // The node's mesh is still registered under the shared name, even though no node model is.
    EXPECT_NE(ResourceWrapper<Gfx::Mesh>("first.model", false).get(), nullptr);

    ResourceWrapper<Gfx::Material> wood("wood", false);
    ASSERT_NE(wood.get(), nullptr);
    // After only the first file is read, wood has the first file's white diffuse.
    EXPECT_EQ(wood.get()->mDiffuse, glm::vec3(1.0f));
    ASSERT_NE(ResourceWrapper<Gfx::ModelData>("second.model", true).get(), nullptr);
    // The file read last wins, and the handle taken earlier sees it.
    EXPECT_EQ(wood.get()->mDiffuse, glm::vec3(0.25f));
    // A node whose name does not clash with a file does get its own one-node model.
    EXPECT_NE(ResourceWrapper<Gfx::ModelData>("second_node", false).get(), nullptr);
}

TEST_F(ModelTest, FileCutAtEveryByteLoadsEmptyWithOneWarningAndRegistersNothing)
{
    const std::string bytes = ReadFixture("two_nodes.model");
    // The size check makes sure the cut loop covers many offsets.
    ASSERT_GT(bytes.size(), 1000u);
    // An empty placeholder is written before Scan so cut.model is registered; the loop then only
    // changes its contents.
    const std::string path = Write("cut.model", "");
    Scan();
    // Mesh count baseline: equality after the loop shows no cut file left partly registered
    // meshes.
    const std::size_t meshes = Resources().getResourceCollection(Gfx::Mesh::scType)->size();
    // Every prefix from 0 to size - 1 bytes, so every length is shorter than the whole file.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        Write("cut.model", bytes.substr(0, length));
        ConsoleCapture log;
        const Gfx::ModelData* model = Reload("cut.model");
        const std::string text = log.Take();
        ASSERT_NE(model, nullptr) << length;
        EXPECT_TRUE(model->mMeshes.empty()) << length;
        // ASSERT stops at the first bad length instead of repeating the failure for each later
        // byte.
        ASSERT_EQ(CountOf(text, "WARNING"), 1) << length << ": " << text;
        ASSERT_NE(text.find("WARNING Gfx::ModelImporter::LoadFromFile: The model \"" + path +
                            "\" is truncated or malformed: "),
                  std::string::npos)
            << length << ": " << text;
    }
    EXPECT_EQ(Resources().getResourceCollection(Gfx::Mesh::scType)->size(), meshes);
    // tn_plate is a node of the fixture, and no cut copy registered it.
    EXPECT_FALSE(ResourceWrapper<Gfx::Mesh>("tn_plate", false).isValid());

    // Whole, it loads.
    Write("cut.model", bytes);
    const Gfx::ModelData* model = Reload("cut.model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mMeshes.size(), 2u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelTest, MalformedFilesLoadEmptyWithTheirReason)
{
    Gfx::ModelFile valid;
    valid.range = 1.0f;
    valid.squaredRange = 1.0f;
    valid.nodes.push_back(Node("bad_node", 1.0f));
    valid.nodes[0].materials.push_back(
        {"bad_material", glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, 1.0f, {"a_d.png"}});
    // The valid file; each case overwrites one field of a copy of these bytes.
    const std::string bytes = Gfx::WriteModelFile(valid);
    // Offsets in the valid file: 8 node count, 12 name length, 24 squared radius ... (name "bad_node").
    const std::size_t nodeCount = 8, nameLength = 12, vertexCount = 12 + 4 + 8 + 4;
    // Skips the 4-byte vertex count and three 76-byte vertices. vertexCount itself is 12 + 4 + 8 +
    // 4 = 28: the name-length field, the 8 characters of "bad_node", and the 4-byte squared
    // radius.
    const std::size_t indexCount = vertexCount + 4 + 3 * 76;
    // The first index follows the 4-byte index count.
    const std::size_t firstIndex = indexCount + 4;
    // Skips the index count and three 4-byte indices.
    const std::size_t materialCount = indexCount + 4 + 12;
    // Skips the material count, the name's length field, the 12 characters of "bad_material", two
    // vec3 of 12 bytes and two 4-byte floats.
    const std::size_t textureCount = materialCount + 4 + 4 + 12 + 12 + 12 + 4 + 4;
    // Overwrites four bytes at the offset in host byte order, always on a fresh copy, so each case
    // differs from the valid file in one field only.
    auto patched = [&](std::size_t at, std::uint32_t value)
    {
        std::string copy = bytes;
        std::memcpy(&copy[at], &value, sizeof(value));
        return copy;
    };
    struct Case
    {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"huge_nodes.model", patched(nodeCount, 0xFFFFFFFFu),
         "node count 4294967295 is larger than the bytes left"},
        {"negative_name.model", patched(nameLength, 0xFFFFFFFFu), "negative length of a node name"},
        {"long_name.model", patched(nameLength, 0x7FFFFFFFu), "the file ends inside a node name"},
        {"huge_vertices.model", patched(vertexCount, 0x10000000u), "vertex count 268435456 is larger"},
        {"huge_indices.model", patched(indexCount, 0x40000000u), "index count 1073741824 is larger"},
        {"index_past.model", patched(firstIndex, 3u),
         "index 3 of node \"bad_node\" is not below its 3 vertices"},
        {"huge_materials.model", patched(materialCount, 0x01000000u), "material count 16777216 is larger"},
        {"huge_textures.model", patched(textureCount, 0x80000000u), "texture count 2147483648 is larger"},
    };
    // Past the texture count and the name-length field come the 7 characters of the texture name,
    // which confirms the offset arithmetic.
    ASSERT_EQ(bytes.substr(textureCount + 8, 7), "a_d.png"); // the offsets point where they should
    for (const Case& c : cases)
        Write(c.file, c.bytes);
    Scan();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ConsoleCapture log;
        const Gfx::ModelData* model = ResourceWrapper<Gfx::ModelData>(c.file, true).get();
        const std::string text = log.Take();
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->mMeshes.empty());
        EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // A rejected file registers neither its node mesh nor its material.
        EXPECT_FALSE(ResourceWrapper<Gfx::Mesh>("bad_node", false).isValid());
        EXPECT_FALSE(ResourceWrapper<Gfx::Material>("bad_material", false).isValid());
    }
    ConsoleCapture log;
    // A name that was never scanned yields nullptr and a console warning, not an empty model.
    EXPECT_EQ(ResourceWrapper<Gfx::ModelData>("absent.model", true).get(), nullptr);
    EXPECT_NE(log.Take().find("Requesting unexistent resource \"absent.model\""), std::string::npos);
}

TEST_F(ModelTest, MaterialsDocumentRegistersMaterialsAndModels)
{
    // diffuse_color with one value fills all three channels. A null texture keeps its slot. An
    // unknown texture is replaced. A null normal_strength falls back to 1.
    Write("materials.json", R"({
        "materials": [
            { "name": "m_grey", "diffuse_color": [0.5], "textures": ["a_d.png", null, "nope_d.png"],
              "glossiness": 16, "normal_strength": null },
            { "name": "m_plain" }
        ],
        "models": [
            { "name": "Combo", "meshes": ["Cube", "Quad", null], "materials": ["m_grey"] },
            { "name": "Bare", "meshes": ["Sphere"] }
        ]
    })");
    Scan();
    ConsoleCapture log;
    Graphics().LoadMaterials();
    const std::string text = log.Take();
    // Exactly two warnings: the unknown texture and the model with fewer materials than meshes.
    EXPECT_EQ(CountOf(text, "WARNING"), 2) << text;
    EXPECT_NE(text.find("Requesting unexistent resource \"nope_d.png\""), std::string::npos) << text;
    EXPECT_NE(text.find("WARNING Gfx::ModelData::Load: The model \"Combo\" names 1 materials for 3 meshes"),
              std::string::npos)
        << text;

    const Gfx::Material* grey = ResourceWrapper<Gfx::Material>("m_grey", false).get();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->mDiffuse, glm::vec3(0.5f));
    EXPECT_EQ(grey->mSpecular, glm::vec3(0.0f));
    EXPECT_EQ(grey->mGlossiness, 16.0f);
    EXPECT_EQ(grey->mNormalStrength, 1.0f);
    ASSERT_EQ(grey->mTextures.size(), 3u);
    // The null entry stays as an invalid handle, so later textures keep their positions.
    EXPECT_FALSE(grey->mTextures[1].isValid());
    ASSERT_NE(grey->mTextures[2].get(), nullptr); // the error texture stands in
    EXPECT_EQ(grey->mTextures[2].get()->getKind(), 0);
    // Save is called on a non-const material, so the const pointer is cast. The saved array
    // mirrors the texture list, including the null.
    Json::Value saved = const_cast<Gfx::Material*>(grey)->Save();
    EXPECT_EQ(saved[0].asString(), "a_d.png");
    EXPECT_TRUE(saved[1].isNull());

    const Gfx::ModelData* combo = ResourceWrapper<Gfx::ModelData>("Combo", false).get();
    ASSERT_NE(combo, nullptr);
    // The null mesh entry is still counted among the three meshes.
    EXPECT_EQ(combo->mMeshes.size(), 3u);
    EXPECT_EQ(combo->mRange, 1.0f); // primitives have squared radius 1
    EXPECT_EQ(combo->mSquaredRange, 1.0f);
    EXPECT_EQ(combo->getName(), "Combo");
    EXPECT_NE(ResourceWrapper<Gfx::ModelData>("Bare", false).get(), nullptr);
    EXPECT_EQ(Graphics().getSkyBoxProgram().isValid(), false); // the fixture has no "skybox.prog"
}

TEST_F(ModelTest, MaterialsDocumentThatIsNotAnObjectIsNamedInOneWarning)
{
    const std::string path = Write("materials.json", "[1, 2, 3]");
    Scan();
    ConsoleCapture log;
    Graphics().LoadMaterials();
    // The whole log is compared, so this must be its only line.
    EXPECT_EQ(log.Take(), "WARNING Gfx::Graphics::LoadMaterials: The materials document \"" + path +
                              "\" is not an object; no materials or models are loaded.\n");

    Write("materials.json", R"({"materials": [{"name": 3}]})");
    // The cached JSON resource is unloaded so the next LoadMaterials reads the rewritten text. A
    // name that is not a string then throws.
    Resources().get(JsonResource::scType, "materials", false)->Unload();
    EXPECT_THROW(Graphics().LoadMaterials(), std::exception);
}

TEST_F(ModelTest, ModelLoaderComponentLoadsItsFileAndKeepsNothing)
{
    std::shared_ptr<Gfx::ModelLoaderCmp> loader = Memory::MakeShared<Gfx::ModelLoaderCmp>();
    EXPECT_STREQ(loader->getName(), "ModelLoaderCmp");
    // Empty settings name no file, so the fixture's model stays unloaded.
    loader->Load(ParseJson("{}"));
    EXPECT_FALSE(Resources().get(Gfx::ModelData::scType, "two_nodes.model", false)->isLoaded());

    loader->Load(ParseJson(R"({"model_file": "two_nodes.model", "Component": {"active": false}})"));
    EXPECT_TRUE(Resources().get(Gfx::ModelData::scType, "two_nodes.model", false)->isLoaded());
    // Loading the file through the component also registers its node meshes.
    EXPECT_NE(ResourceWrapper<Gfx::Mesh>("tn_spike", false).get(), nullptr);
    EXPECT_FALSE(loader->isActive());

    ConsoleCapture log;
    // An unknown file only warns; a model_file that is not a string throws.
    loader->Load(ParseJson(R"({"model_file": "nowhere.model"})"));
    EXPECT_NE(log.Take().find("Requesting unexistent resource \"nowhere.model\""), std::string::npos);
    EXPECT_THROW(loader->Load(ParseJson(R"({"model_file": 7})")), std::exception);
}

} // namespace
