/*
 * Loads materials from JSON and binds them to a program's fixed uniform blocks. Each block holds a
 * diffuse colour, specular colour with glossiness, normal strength and ten texture slots.
 * BindMaterial, BindMaterials and BindErrorTexture first reset every block. They then load
 * textures before binding any, and hand texture units out from 0 across all materials of a draw.
 * Overflowing blocks, slots or units are warned about once per material.
 */
#include "gfx/Material.h"

#include "core/Console.h"
#include "core/TypeSerializer.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Material, "class Gfx::Material", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Material, "class Gfx::Material");

namespace Gfx
{

void Material::Load(const Json::Value& value)
{
    // Non-objects are ignored; listed textures are appended to those already held, not replacing
    // them.
    if (!value.isObject())
        return;
    const Json::Value& textures = value["textures"];
    if (textures.isArray())
    {
        mTextures.reserve(mTextures.size() + textures.size());
        for (const Json::Value& name : textures)
        {
            ResourceWrapper<Texture> texture;
            texture.Load(name);
            mTextures.push_back(texture);
        }
    }
    TypeSerializer::Load(value["diffuse_color"], mDiffuse);
    TypeSerializer::Load(value["specular_color"], mSpecular);
    TypeSerializer::Load(value["glossiness"], mGlossiness);
    TypeSerializer::Load(value["normal_strength"], mNormalStrength);
}

Json::Value Material::Save()
{
    // Only the texture list is written, as a bare array.
    Json::Value textures(Json::arrayValue);
    for (ResourceWrapper<Texture>& texture : mTextures)
        textures.append(texture.Save());
    return textures;
}

void ResetMaterialUniforms()
{
    using namespace MaterialBlock;
    for (int m = 0; m < scBlockCount; ++m)
    {
        const GLint base = scFirstBlock + scBlockSize * m;
        glUniform3f(base, 0.0f, 0.0f, 0.0f);
        // Each glGetError discards any error the call raised, so no later check reports it.
        glGetError();
        glUniform4f(base + 1, 0.0f, 0.0f, 0.0f, 0.0f);
        glGetError();
        glUniform1f(base + 2, 0.0f);
        glGetError();
        // -1 marks a texture slot as empty.
        for (GLint slot = 3; slot <= 12; ++slot)
        {
            glUniform1i(base + slot, -1);
            glGetError();
        }
    }
}

namespace
{
// Loads every texture of the material. A texture uploads through unit 0, so one loaded in the middle of
// a bind would take unit 0 from a texture bound before it: all are loaded before any is bound.
void LoadTextures(Material& material)
{
    for (ResourceWrapper<Texture>& handle : material.mTextures)
        handle.get();
}
} // namespace

void BindMaterialUniforms(Material& material, int m, int& unit, bool kind1, bool kind2, bool kind3,
                          bool kind45)
{
    LoadTextures(material);
    using namespace MaterialBlock;
    bool dropped = false;
    // An out-of-range block binds nothing and takes no unit; this warning and the slot warning
    // share one per-material flag.
    if (m < 0 || m >= scBlockCount)
    {
        if (!material.mbOverflowReported)
            detail::LogWarning("Gfx::BindMaterialUniforms", "A mesh has more than ", scBlockCount,
                               " materials; material ", m, " is not bound.");
        material.mbOverflowReported = true;
        return;
    }
    const GLint base = scFirstBlock + scBlockSize * m;
    glUniform3f(base, material.mDiffuse.r, material.mDiffuse.g, material.mDiffuse.b);
    glUniform4f(base + 1, material.mSpecular.r, material.mSpecular.g, material.mSpecular.b,
                material.mGlossiness);
    glUniform1f(base + 2, material.mNormalStrength);

    // Offsets of each kind's first slot from the base, by kind 1 to 5, and how many of them are used.
    const GLint firstSlot[6] = {0, 3, 5, 7, 11, 9};
    int used[6] = {};
    const bool enabled[6] = {false, kind1, kind2, kind3, kind45, kind45};

    for (ResourceWrapper<Texture>& handle : material.mTextures)
    {
        Texture* texture = handle.get();
        if (texture == nullptr)
            continue;
        // The unit counter is shared by all materials of a draw, so once units run out every later
        // texture stops here too.
        if (unit >= Texture::scUnitCount)
        {
            dropped = true;
            break;
        }
        const int kind = texture->getKind();
        // With two slots per kind, as the warning states, the offsets are kind 1 at 3–4, 2 at 5–6,
        // 3 at 7–8, 5 at 9–10 and 4 at 11–12; a second kind-4 texture goes to base + 12.
        if (kind >= 1 && kind <= 5 && enabled[kind] && used[kind] >= scSlotsPerKind)
        {
            dropped = true; // no slot left for a third texture of the kind: it takes no unit either
            continue;
        }
        // The sampler at scSamplers + unit names its own unit, e.g. the third texture bound in a
        // draw sets scSamplers + 2 to 2.
        glUniform1i(scSamplers + unit, unit);
        texture->Bind(unit);
        if (kind < 1 || kind > 5)
            continue; // covered by the next texture on the same unit
        // A disabled kind is still bound and takes a unit, but no slot refers to it.
        if (enabled[kind])
            glUniform1i(base + firstSlot[kind] + used[kind]++, unit);
        ++unit;
    }
    if (dropped && !material.mbOverflowReported)
        detail::LogWarning("Gfx::BindMaterialUniforms",
                           "A material has more textures than its slots (two of ", "each kind, ",
                           Texture::scUnitCount, " units); the extra ones are not bound.");
    material.mbOverflowReported = material.mbOverflowReported || dropped;
}

void BindMaterial(const ResourceWrapper<Material>& handle, bool kind1, bool kind2, bool kind3, bool kind45)
{
    ResetMaterialUniforms();
    int unit = 0;
    if (Material* material = handle.get())
        BindMaterialUniforms(*material, 0, unit, kind1, kind2, kind3, kind45);
}

void BindMaterials(const MaterialList& materials, bool kind2, bool kind3, bool kind45)
{
    BindMaterials(materials.data(), materials.size(), kind2, kind3, kind45);
}

void BindMaterials(const ResourceWrapper<Material>* materials, std::size_t count, bool kind2, bool kind3,
                   bool kind45)
{
    ResetMaterialUniforms();
    int unit = 0;
    // All materials' textures load before any is bound, for the unit-0 reason given at
    // LoadTextures.
    for (std::size_t i = 0; i < count; ++i)
        if (Material* material = materials[i].get())
            LoadTextures(*material);
    for (std::size_t i = 0; i < count; ++i)
        if (Material* material = materials[i].get())
            BindMaterialUniforms(*material, static_cast<int>(i), unit, true, kind2, kind3, kind45);
}

void BindErrorTexture()
{
    ResetMaterialUniforms();
    // A white diffuse colour: the programs multiply the diffuse texture by it, and the reset's black
    // would hide the error texture.
    glUniform3f(MaterialBlock::scFirstBlock, 1.0f, 1.0f, 1.0f);
    // Block 0's first kind-1 slot reads unit 0, where the error texture is bound below.
    glUniform1i(MaterialBlock::scFirstBlock + 3, 0);
    static const std::string scErrorTexture = "error_texture_d.png";
    ResourceWrapper<Texture> error(scErrorTexture, true);
    if (Texture* texture = error.get())
        texture->Bind(0);
}

} // namespace Gfx
