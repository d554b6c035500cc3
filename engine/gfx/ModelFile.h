#pragma once
// The ".model" file: binary, little-endian, no header or magic number. Strings are a signed 32-bit byte
// length and the bytes (no terminator); counts are unsigned 32-bit.
//
//   file:     range (float), squared range (float), node count, nodes
//   node:     name, squared radius of its mesh (float), vertex count, vertices (76 bytes each, the
//             Gfx::Vertex layout), index count, indices (uint32, three per triangle), material count,
//             materials
//   material: name, diffuse (3 floats), specular (3 floats), glossiness, normal strength, texture count,
//             texture resource names
//
// Reading parses the whole file first and checks every length, count and index against the bytes that
// are left and the node's vertex count, so a truncated or malformed file registers nothing and never
// sizes an allocation beyond the file. Only a file that parsed completely is uploaded and registered:
// each node's mesh, its materials and (unless the node name contains ".model") a one-node model, each
// under its own name, replacing the data of earlier resources of those names.
// The writer is the model tool's (and the tests') way to author files. Main thread only.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "gfx/Mesh.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

class ModelData;

struct ModelFileMaterial
{
    std::string name;
    glm::vec3 diffuse{1.0f};
    glm::vec3 specular{0.0f};
    float glossiness = 0.0f;
    float normalStrength = 1.0f;
    std::vector<std::string> textures;
};

struct ModelFileNode
{
    std::string name;
    float squaredRadius = 0.0f;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ModelFileMaterial> materials;
};

struct ModelFile
{
    float range = 0.0f;
    float squaredRange = 0.0f;
    std::vector<ModelFileNode> nodes;
};

// Parses the bytes of a file. False, with `reason` telling what and at which byte, when the bytes end
// early or hold a negative string length, a count larger than the bytes left, or an index at or past
// the node's vertex count.
bool ParseModelFile(const std::string& bytes, ModelFile& file, std::string& reason);
// The bytes of a file.
std::string WriteModelFile(const ModelFile& file);

// Reads the stream to its end, parses it and, when it parsed, registers its nodes into `model` (range
// rule: a node whose squared radius reaches the model's squared range raises it). False with the reason
// otherwise; the model is then left as it was.
bool LoadModelFromBinaryFile(ModelData& model, std::istream& stream, std::string& reason);
// Uploads and registers one parsed node (mesh, materials, node model); returns the mesh handle.
ResourceWrapper<Mesh> LoadMeshFromBinaryFile(const ModelFileNode& node);
// Registers the node's materials and lists them on the mesh.
void LoadMaterialsFromBinaryFile(Mesh& mesh, const std::vector<ModelFileMaterial>& materials);

} // namespace Gfx
