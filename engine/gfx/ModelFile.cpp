/*
 * Reads and writes the binary model format and turns a parsed file into registered GPU resources.
 * ParseModelFile walks the bytes through ByteReader, ParseNode and ParseMaterial into plain
 * ModelFile structs and stops at the first failure. WriteModelFile emits the same fields in the
 * same order through the Put helpers, so a change to one order must be made in the other.
 * LoadModelFromBinaryFile touches the model only after a full parse, then hands each node to
 * LoadMeshFromBinaryFile. That function uploads the mesh, registers it and its materials through
 * LoadMaterialsFromBinaryFile, and may register a one-node model as well.
 */
#include "gfx/ModelFile.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <iterator>
#include <memory>

#include "core/Console.h"
#include "core/Memory.h"
#include "gfx/Material.h"
#include "gfx/ModelData.h"
#include "world/ResourceManager.h"

// Fields are copied straight between memory and the byte string, so on a big-endian host every
// number would be read with its bytes swapped.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "model files are read and written as host bytes");

namespace Gfx
{
namespace
{

// The smallest records, to reject counts that cannot fit in the bytes left before allocating for them.
constexpr std::size_t kMinNodeBytes = 4 + 4 + 4 + 4 + 4;
// A material's name length, two 12-byte colours, glossiness, normal strength and texture count
// make 40 bytes. A node's minimum is its name length, squared radius and three counts, which is 20
// bytes.
constexpr std::size_t kMinMaterialBytes = 4 + 12 + 12 + 4 + 4 + 4;
// A string of length zero is only its 4-byte length.
constexpr std::size_t kMinStringBytes = 4;

// Bounds-checked reading over the file's bytes; the first failure is kept as the reason.
class ByteReader
{
public:
    // Keeps a reference, so the reader must not outlive the string it reads.
    explicit ByteReader(const std::string& bytes) : mBytes(bytes) {}

    bool ok() const { return mReason.empty(); }
    const std::string& reason() const { return mReason; }
    std::size_t left() const { return mBytes.size() - mAt; }

    // Every read goes through here. Once a failure is recorded, later reads return false without
    // moving, so a chain of && stops at the first problem.
    bool Raw(void* target, std::size_t size, const char* what)
    {
        if (!ok())
            return false;
        if (size > left())
            return Fail(std::string("the file ends inside ") + what);
        // An empty vector's data() may be null, and memcpy must not get a null pointer even for
        // zero bytes.
        if (size != 0)
            std::memcpy(target, mBytes.data() + mAt, size);
        mAt += size;
        return true;
    }
    bool Float(float& value, const char* what) { return Raw(&value, sizeof(value), what); }
    bool Vec3(glm::vec3& value, const char* what) { return Raw(&value[0], sizeof(float) * 3, what); }
    // A count of records of at least `recordBytes` bytes each that must fit in what is left.
    bool Count(std::uint32_t& count, std::size_t recordBytes, const char* what)
    {
        if (!Raw(&count, sizeof(count), what))
            return false;
        // The product is taken in 64 bits so that a huge count cannot wrap. For example,
        // 4294967295 records of 20 bytes is about 86 GB and is rejected. Three 40-byte materials
        // with 100 bytes left fail, because 120 is more than 100.
        if (static_cast<std::uint64_t>(count) * recordBytes > left())
            return Fail(std::string("the ") + what + " " + std::to_string(count) +
                        " is larger than the bytes left");
        return true;
    }
    bool String(std::string& text, const char* what)
    {
        std::int32_t length = 0;
        if (!Raw(&length, sizeof(length), what))
            return false;
        // Checked before the remainder test, because a negative value cast to size_t would become
        // huge; here it gets its own reason. A length of 5 with 3 bytes left fails as ending
        // inside the string.
        if (length < 0)
            return Fail(std::string("negative length of ") + what);
        if (static_cast<std::size_t>(length) > left())
            return Fail(std::string("the file ends inside ") + what);
        text.assign(mBytes.data() + mAt, static_cast<std::size_t>(length));
        mAt += static_cast<std::size_t>(length);
        return true;
    }
    // Only the first reason is kept, tagged with the offset where reading stood, e.g. "the file
    // ends inside a node name (byte 8)". Later failures return false without overwriting it.
    bool Fail(const std::string& reason)
    {
        if (ok())
            mReason = reason + " (byte " + std::to_string(mAt) + ")";
        return false;
    }

private:
    const std::string& mBytes;
    // Offset of the next unread byte; it never passes mBytes.size(), because every advance is
    // checked against left().
    std::size_t mAt = 0;
    // Stays empty while every read has succeeded.
    std::string mReason;
};

// Reads one material in file order: name, diffuse, specular, glossiness, normal strength, then the
// texture names. A false result can leave the material partly filled.
bool ParseMaterial(ByteReader& in, ModelFileMaterial& material)
{
    std::uint32_t textures = 0;
    if (!in.String(material.name, "a material name") || !in.Vec3(material.diffuse, "a diffuse colour") ||
        !in.Vec3(material.specular, "a specular colour") || !in.Float(material.glossiness, "a glossiness") ||
        !in.Float(material.normalStrength, "a normal strength") ||
        !in.Count(textures, kMinStringBytes, "texture count"))
        return false;
    // Safe to size now, because Count proved that each texture needs at least its 4-byte length
    // within the bytes left.
    material.textures.resize(textures);
    for (std::string& texture : material.textures)
        if (!in.String(texture, "a texture name"))
            return false;
    return true;
}

bool ParseNode(ByteReader& in, ModelFileNode& node)
{
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    std::uint32_t materials = 0;
    if (!in.String(node.name, "a node name") || !in.Float(node.squaredRadius, "a squared radius") ||
        !in.Count(vertices, sizeof(Vertex), "vertex count"))
        return false;
    // Count has already proved that vertices * sizeof(Vertex) bytes remain, so this allocation is
    // bounded by the file size. The Raw call below fills it with the raw Vertex bytes.
    node.vertices.resize(vertices);
    if (!in.Raw(node.vertices.data(), sizeof(Vertex) * vertices, "the vertices") ||
        !in.Count(indices, sizeof(std::uint32_t), "index count"))
        return false;
    node.indices.resize(indices);
    if (!in.Raw(node.indices.data(), sizeof(std::uint32_t) * indices, "the indices"))
        return false;
    // Each index must name an existing vertex: with 3 vertices, index 2 passes and index 3 fails.
    // A node with no vertices accepts no index at all.
    for (std::uint32_t index : node.indices)
        if (index >= vertices)
            return in.Fail("index " + std::to_string(index) + " of node \"" + node.name +
                           "\" is not below its " + std::to_string(vertices) + " vertices");
    // Materials are read after the index check, so a bad index is reported before any material is
    // read.
    if (!in.Count(materials, kMinMaterialBytes, "material count"))
        return false;
    node.materials.resize(materials);
    for (ModelFileMaterial& material : node.materials)
        if (!ParseMaterial(in, material))
            return false;
    return true;
}

// Appends host-order bytes, matching how ByteReader reads them back.
void PutRaw(std::string& out, const void* data, std::size_t size)
{
    out.append(static_cast<const char*>(data), size);
}
void PutU32(std::string& out, std::uint32_t value)
{
    PutRaw(out, &value, sizeof(value));
}
void PutFloat(std::string& out, float value)
{
    PutRaw(out, &value, sizeof(value));
}
void PutString(std::string& out, const std::string& text)
{
    // Written as a signed 32-bit length followed by the bytes with no terminator, the form
    // ByteReader::String reads.
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    PutRaw(out, &length, sizeof(length));
    out += text;
}

} // namespace

// On failure, `reason` gives the first problem and `file` may hold partly parsed nodes, so callers
// use `file` only when this returns true. On success, `reason` is emptied.
bool ParseModelFile(const std::string& bytes, ModelFile& file, std::string& reason)
{
    ByteReader in(bytes);
    std::uint32_t nodes = 0;
    if (in.Float(file.range, "the range") && in.Float(file.squaredRange, "the squared range") &&
        in.Count(nodes, kMinNodeBytes, "node count"))
    {
        file.nodes.resize(nodes);
        for (ModelFileNode& node : file.nodes)
            if (!ParseNode(in, node))
                break;
    }
    reason = in.reason();
    return in.ok();
}

// Counts are narrowed to 32 bits to match what the reader expects.
std::string WriteModelFile(const ModelFile& file)
{
    std::string out;
    PutFloat(out, file.range);
    PutFloat(out, file.squaredRange);
    PutU32(out, static_cast<std::uint32_t>(file.nodes.size()));
    for (const ModelFileNode& node : file.nodes)
    {
        PutString(out, node.name);
        PutFloat(out, node.squaredRadius);
        PutU32(out, static_cast<std::uint32_t>(node.vertices.size()));
        PutRaw(out, node.vertices.data(), sizeof(Vertex) * node.vertices.size());
        PutU32(out, static_cast<std::uint32_t>(node.indices.size()));
        PutRaw(out, node.indices.data(), sizeof(std::uint32_t) * node.indices.size());
        PutU32(out, static_cast<std::uint32_t>(node.materials.size()));
        for (const ModelFileMaterial& material : node.materials)
        {
            PutString(out, material.name);
            PutRaw(out, &material.diffuse[0], sizeof(float) * 3);
            PutRaw(out, &material.specular[0], sizeof(float) * 3);
            PutFloat(out, material.glossiness);
            PutFloat(out, material.normalStrength);
            PutU32(out, static_cast<std::uint32_t>(material.textures.size()));
            for (const std::string& texture : material.textures)
                PutString(out, texture);
        }
    }
    return out;
}

bool LoadModelFromBinaryFile(ModelData& model, std::istream& stream, std::string& reason)
{
    // The whole stream is read into memory first, so nothing is parsed or registered from a partly
    // read file.
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Only a bad stream counts as a read failure. An empty stream goes on to parse and fails as
    // ending inside the range.
    if (stream.bad())
    {
        reason = "the file could not be read";
        return false;
    }
    ModelFile file;
    // Parsing happens before the model is touched, so a failure returns with `model` unchanged.
    if (!ParseModelFile(bytes, file, reason))
        return false;

    // The file's ranges replace the model's before the meshes get a chance to raise them.
    model.mRange = file.range;
    model.mSquaredRange = file.squaredRange;
    model.mMeshes.reserve(file.nodes.size());
    for (const ModelFileNode& node : file.nodes)
    {
        ResourceWrapper<Mesh> mesh = LoadMeshFromBinaryFile(node);
        // One handle is appended per node, including a null handle when the mesh could not be
        // registered.
        model.mMeshes.push_back(mesh);
        // Example: with a file squared range of 4 and a mesh of squared radius 9, the squared
        // range becomes 9 and the range 3. A mesh of exactly 4 also rewrites both, since the test
        // is >=. Null handles are skipped.
        if (const Mesh* content = mesh.get();
            content != nullptr && content->mSquaredRadius >= model.mSquaredRange)
        {
            model.mSquaredRange = content->mSquaredRadius;
            model.mRange = std::sqrt(content->mSquaredRadius);
        }
    }
    return true;
}

ResourceWrapper<Mesh> LoadMeshFromBinaryFile(const ModelFileNode& node)
{
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    std::shared_ptr<ModelData> nodeModel = Memory::MakeShared<ModelData>();
    std::shared_ptr<Mesh> mesh = Memory::MakeShared<Mesh>();
    mesh->mSquaredRadius = node.squaredRadius;
    // The GL objects must exist before Upload sends the vertices and indices into them.
    mesh->GenerateObjects();
    mesh->Upload(node.vertices, node.indices, GL_STATIC_DRAW);

    ResourceWrapper<Mesh> handle = resources.AddResource<Mesh>(node.name, mesh);
    // When registration gives back no mesh, the node model gets neither mesh nor cover, but the
    // materials below are still attached to the mesh object.
    if (handle.get() == nullptr)
        detail::LogWarning("Gfx::LoadMeshFromBinaryFile", "Could not load mesh of node \"", node.name, "\".");
    else
    {
        nodeModel->mMeshes.push_back(handle);
        nodeModel->Cover(mesh->mSquaredRadius);
    }

    LoadMaterialsFromBinaryFile(*mesh, node.materials);
    // All materials are still registered and listed on the mesh; this only reports how many go
    // past MaterialBlock::scBlockCount.
    if (node.materials.size() > static_cast<std::size_t>(MaterialBlock::scBlockCount))
        detail::LogWarning("Gfx::LoadMeshFromBinaryFile", "The node \"", node.name, "\" has ",
                           node.materials.size(), " materials; only the first ", MaterialBlock::scBlockCount,
                           " are bound.");

    // A node named "wheel" also registers a one-node model under "wheel"; a node named "car.model"
    // does not.
    if (node.name.find(".model") == std::string::npos)
    {
        nodeModel->mName = node.name;
        resources.AddResource<ModelData>(node.name, nodeModel);
    }
    // Returned even when null; the caller appends it either way.
    return handle;
}

// Appends one Material resource per record to the mesh's list, in file order, each registered
// under its record's name.
void LoadMaterialsFromBinaryFile(Mesh& mesh, const std::vector<ModelFileMaterial>& materials)
{
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    // Reserves room for the existing entries plus the new ones, because this appends.
    mesh.mMaterials.reserve(mesh.mMaterials.size() + materials.size());
    for (const ModelFileMaterial& record : materials)
    {
        std::shared_ptr<Material> material = Memory::MakeShared<Material>();
        material->mDiffuse = record.diffuse;
        material->mSpecular = record.specular;
        material->mGlossiness = record.glossiness;
        material->mNormalStrength = record.normalStrength;
        material->mTextures.reserve(record.textures.size());
        for (const std::string& texture : record.textures)
            material->mTextures.emplace_back(texture, true);
        // The handle is appended whatever AddResource returns.
        mesh.mMaterials.push_back(resources.AddResource<Material>(record.name, material));
    }
}

} // namespace Gfx
