#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/Material.h"
#include "gfx/Mesh.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

// ModelData: a list of meshes drawn in order, optionally one material per mesh (material i belongs to
// mesh i; models read from ".model" files keep theirs on the meshes instead), and the model's range, the
// radius of its bounding sphere around the model origin (with its square beside it).
//
// Made by the model importer (named by the file path), for each node of a model file (named by the
// node), for each primitive mesh and for each element of the materials document's "models" (Load: "name",
// "meshes", "materials"). Its handles refer to meshes and materials by name and own nothing.
// Main thread only.
class ModelData : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    using MeshList = std::vector<ResourceWrapper<Mesh>>;

    // "name", then "meshes" and "materials" appended (null elements give empty handles); the range grows
    // to cover every mesh. A model naming fewer materials than meshes is warned about: its other meshes
    // draw with their own materials.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Grows the range to cover a mesh of that squared radius (when it is larger than the squared range).
    void Cover(float squaredRadius);

    const std::string& getName() const { return mName; }

    MeshList mMeshes;
    MaterialList mMaterials;
    float mSquaredRange = 0.0f;
    float mRange = 0.0f;
    std::string mName;
};

} // namespace Gfx
