// model_writer: writes a ".model" file from a JSON description of its nodes, each a primitive shape or a
// Wavefront OBJ file, the same bytes on every run for the same description.
//
//   model_writer <description.json> <out.model>
//
//   { "nodes": [ { "name": "beacon_pole",                 // the node's (and its mesh's) resource name
//                  "shape": "cylinder",                   // cube, quad, sphere, lowpolysphere, cylinder,
//                                                         // cone, or "obj": "file.obj" (beside the
//                                                         description)
//                  "scale": [0.2, 0.2, 2.0], "offset": [0, 1, 0],          // optional, applied in that order
//                  "materials": [ { "name": "steel", "diffuse": [0.6], "specular": [0.9], "glossiness": 32,
//                                   "normal_strength": 1, "textures": ["steel_d.png"] } ] } ] }
//
// The OBJ subset: "v x y z", "vt u v", "f" with 3 or more corners written v, v/vt or v/vt/vn (negative
// indices count from the end; polygons become fans); normals and tangents are computed, "vn" is ignored.
// Each node's squared radius is the largest squared distance of its vertices from the origin; the file's
// range covers every node.
//
// Exit status: 0 written, 1 the description or an OBJ file could not be used, 2 bad arguments.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <json/reader.h>
#include <json/value.h>

#include "gfx/MeshBuilder.h"
#include "gfx/ModelFile.h"

namespace
{

glm::vec3 ReadVec3(const Json::Value& value, const glm::vec3& fallback)
{
    if (!value.isArray() || value.empty())
        return fallback;
    if (value.size() == 1)
        return glm::vec3(value[0].asFloat());
    glm::vec3 v = fallback;
    for (Json::ArrayIndex i = 0; i < 3 && i < value.size(); ++i)
        v[static_cast<int>(i)] = value[i].asFloat();
    return v;
}

// An OBJ index (1-based, or negative from the end) as a 0-based one.
std::uint32_t ObjIndex(long index, std::size_t count, const std::string& path)
{
    const long resolved = index < 0 ? static_cast<long>(count) + index : index - 1;
    if (resolved < 0 || static_cast<std::size_t>(resolved) >= count)
        throw std::runtime_error("index " + std::to_string(index) + " out of range in \"" + path + "\"");
    return static_cast<std::uint32_t>(resolved);
}

Gfx::MeshBuilder ReadObj(const std::string& path)
{
    std::ifstream file(path);
    if (!file.is_open())
        throw std::runtime_error("cannot open \"" + path + "\"");
    Gfx::MeshBuilder builder;
    bool anyTexCoord = false;
    std::vector<std::vector<std::pair<long, long>>> polygons;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "v")
        {
            glm::vec3 p(0.0f);
            in >> p.x >> p.y >> p.z;
            builder.mPositions.push_back(p);
        }
        else if (tag == "vt")
        {
            glm::vec2 t(0.0f);
            in >> t.x >> t.y;
            builder.mTexCoords.push_back(t);
            anyTexCoord = true;
        }
        else if (tag == "f")
        {
            std::vector<std::pair<long, long>> corners;
            std::string corner;
            while (in >> corner)
            {
                const long v = std::stol(corner);
                long t = 0;
                const std::size_t slash = corner.find('/');
                if (slash != std::string::npos && slash + 1 < corner.size() && corner[slash + 1] != '/')
                    t = std::stol(corner.substr(slash + 1));
                corners.emplace_back(v, t);
            }
            if (corners.size() < 3)
                throw std::runtime_error("a face with fewer than 3 corners in \"" + path + "\"");
            polygons.push_back(corners);
        }
    }
    if (!anyTexCoord)
        builder.mTexCoords.push_back(glm::vec2(0.0f));
    for (const auto& corners : polygons)
        for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        {
            const std::pair<long, long>* c[3] = {&corners[0], &corners[i], &corners[i + 1]};
            Gfx::MeshBuilder::Face face{};
            for (int k = 0; k < 3; ++k)
            {
                face[k] = ObjIndex(c[k]->first, builder.mPositions.size(), path);
                face[3 + k] = anyTexCoord && c[k]->second != 0
                                  ? ObjIndex(c[k]->second, builder.mTexCoords.size(), path)
                                  : 0;
            }
            builder.mFaces.push_back(face);
        }
    builder.ComputeNormals();
    builder.ComputeTangents();
    return builder;
}

Gfx::MeshBuilder BuildShape(const Json::Value& node, const std::string& folder)
{
    if (node["obj"].isString())
        return ReadObj(folder + node["obj"].asString());
    const std::string shape = node["shape"].asString();
    if (shape == "cube")
        return Gfx::MeshBuilder::BuildCube();
    if (shape == "quad")
        return Gfx::MeshBuilder::BuildQuad();
    if (shape == "sphere")
        return Gfx::MeshBuilder::BuildSphere(16, 8);
    if (shape == "lowpolysphere")
        return Gfx::MeshBuilder::BuildSphere(4, 2);
    if (shape == "cylinder")
        return Gfx::MeshBuilder::BuildCylinder();
    if (shape == "cone")
        return Gfx::MeshBuilder::BuildCone();
    throw std::runtime_error("unknown shape \"" + shape + "\"");
}

Gfx::ModelFile Describe(const Json::Value& description, const std::string& folder)
{
    Gfx::ModelFile model;
    for (const Json::Value& node : description["nodes"])
    {
        Gfx::ModelFileNode out;
        out.name = node["name"].asString();
        const Gfx::MeshBuilder builder = BuildShape(node, folder);
        builder.Expand(out.vertices, out.indices);
        const glm::vec3 scale = ReadVec3(node["scale"], glm::vec3(1.0f));
        const glm::vec3 offset = ReadVec3(node["offset"], glm::vec3(0.0f));
        for (Gfx::Vertex& v : out.vertices)
        {
            v.position = v.position * scale + offset;
            // Normals follow the inverse scale; tangents the scale itself.
            v.normal = glm::normalize(v.normal / scale);
            v.tangent *= scale;
            v.bitangent *= scale;
            out.squaredRadius = std::max(out.squaredRadius, glm::dot(v.position, v.position));
        }
        for (const Json::Value& m : node["materials"])
        {
            Gfx::ModelFileMaterial material;
            material.name = m["name"].asString();
            material.diffuse = ReadVec3(m["diffuse"], glm::vec3(1.0f));
            material.specular = ReadVec3(m["specular"], glm::vec3(0.0f));
            material.glossiness = m.get("glossiness", 0.0f).asFloat();
            material.normalStrength = m.get("normal_strength", 1.0f).asFloat();
            for (const Json::Value& texture : m["textures"])
                material.textures.push_back(texture.asString());
            out.materials.push_back(material);
        }
        model.squaredRange = std::max(model.squaredRange, out.squaredRadius);
        model.nodes.push_back(out);
    }
    model.range = std::sqrt(model.squaredRange);
    return model;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: model_writer <description.json> <out.model>\n";
        return 2;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    try
    {
        std::ifstream file(in);
        Json::Value description;
        Json::Reader reader;
        if (!file.is_open() || !reader.parse(file, description) || !description.isObject())
            throw std::runtime_error("cannot read the description \"" + in + "\"");
        const std::size_t slash = in.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : in.substr(0, slash + 1);
        const std::string bytes = Gfx::WriteModelFile(Describe(description, folder));
        std::ofstream target(out, std::ios::out | std::ios::binary | std::ios::trunc);
        target.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        target.close();
        if (target.fail())
            throw std::runtime_error("cannot write \"" + out + "\"");
    }
    catch (const std::exception& e)
    {
        std::cerr << "model_writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
