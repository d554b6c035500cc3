/*
 * Draws a ModelData mesh by mesh: for each mesh it chooses the materials (the model's own material
 * i, else the mesh's list, else the error texture), binds them into the current program's material
 * block, binds the mesh's vertex array, issues an indexed triangle draw and counts one draw call.
 * Draw may skip binding and draws instanced; DrawSingle always binds.
 */
#include "gfx/Model.h"

#include "gfx/Graphics.h"

RTTI_DEFINE_TYPE(Gfx::Model, "class Gfx::Model", ISerializable);

namespace Gfx
{
namespace
{
void CountDrawCall()
{
    if (ISingleton<Graphics>::hasInstance())
        ISingleton<Graphics>::getInstance().CountDrawCall();
}
} // namespace

void Model::Load(const Json::Value& value)
{
    // A null value leaves the current handle unchanged.
    if (!value.isNull())
        mData.Load(value);
}

void Model::BindMaterials(bool lit, std::size_t i)
{
    ModelData* data = mData.get();
    if (data == nullptr || i >= data->mMeshes.size())
        return;
    Mesh* mesh = data->mMeshes[i].get();
    // A model naming fewer materials than meshes leaves the others to their own materials.
    const bool ownMaterial = i < data->mMaterials.size();
    const bool meshMaterials = mesh != nullptr && !mesh->mMaterials.empty();
    // With neither, the error texture is bound so the mesh does not pick up the previous mesh's
    // materials.
    if (!ownMaterial && !meshMaterials)
    {
        BindErrorTexture();
        return;
    }
    if (lit)
    {
        // Lit: the own material goes in as block 0 with every kind on; a mesh's list fills blocks
        // 0, 1, ... with kinds 2, 3 and 4/5 on.
        if (ownMaterial)
            BindMaterial(data->mMaterials[i], true, true, true, true);
        else
            Gfx::BindMaterials(mesh->mMaterials, true, true, true);
    }
    else if (ownMaterial)
        Gfx::BindMaterials(&data->mMaterials[i], 1, false, false, false);
    else
        Gfx::BindMaterials(mesh->mMaterials, false, false, false);
}

void Model::Draw(GLsizei instances, bool lit, bool bindMaterials)
{
    ModelData* data = mData.get();
    if (data == nullptr)
        return;
    for (std::size_t i = 0; i < data->mMeshes.size(); ++i)
    {
        // With bindMaterials off, whatever the caller bound last applies to every mesh.
        if (bindMaterials)
            BindMaterials(lit, i);
        const Mesh* mesh = data->mMeshes[i].get();
        if (mesh == nullptr)
            continue;
        glBindVertexArray(mesh->mVAO);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh->mIndexCount), GL_UNSIGNED_INT,
                                nullptr, instances);
        // One count per mesh, however many instances.
        CountDrawCall();
    }
}

void Model::DrawSingle(bool lit)
{
    ModelData* data = mData.get();
    if (data == nullptr)
        return;
    for (std::size_t i = 0; i < data->mMeshes.size(); ++i)
    {
        BindMaterials(lit, i);
        const Mesh* mesh = data->mMeshes[i].get();
        if (mesh == nullptr)
            continue;
        glBindVertexArray(mesh->mVAO);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->mIndexCount), GL_UNSIGNED_INT, nullptr);
        CountDrawCall();
    }
}

} // namespace Gfx
