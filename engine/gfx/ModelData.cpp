/*
 * Fills a ModelData from one JSON object: the name, mesh and material handles appended by name,
 * and a range grown to the largest squared radius among meshes that resolve. Cover keeps the
 * squared range and the range in step.
 */
#include "gfx/ModelData.h"

#include <cmath>

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::ModelData, "class Gfx::ModelData", IBase);
RESOURCE_DEFINE_TYPES(Gfx::ModelData, "class Gfx::ModelData");

namespace Gfx
{

namespace
{
template <typename T> void AppendHandles(const Json::Value& names, std::vector<ResourceWrapper<T>>& handles)
{
    // A missing or non-array value appends nothing; handles are appended, so loading twice keeps
    // the earlier ones.
    if (!names.isArray())
        return;
    handles.reserve(handles.size() + names.size());
    for (const Json::Value& name : names)
    {
        ResourceWrapper<T> handle;
        handle.Load(name);
        handles.push_back(handle);
    }
}
} // namespace

void ModelData::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    TypeSerializer::Load(value["name"], mName);
    AppendHandles(value["meshes"], mMeshes);
    AppendHandles(value["materials"], mMaterials);
    // Handles that resolve to no mesh add nothing to the range.
    for (const ResourceWrapper<Mesh>& handle : mMeshes)
        if (const Mesh* mesh = handle.get())
            Cover(mesh->mSquaredRadius);
    // No warning when there are no materials at all or at least one per mesh.
    if (!mMaterials.empty() && mMaterials.size() < mMeshes.size())
        detail::LogWarning("Gfx::ModelData::Load", "The model \"", mName, "\" names ", mMaterials.size(),
                           " materials for ", mMeshes.size(), " meshes; the others draw with their own.");
}

void ModelData::Cover(float squaredRadius)
{
    // Only grows: squared radii 1 then 4 give range 2, and a later 0.25 leaves it at 2.
    if (squaredRadius > mSquaredRange)
    {
        mSquaredRange = squaredRadius;
        mRange = std::sqrt(squaredRadius);
    }
}

} // namespace Gfx
