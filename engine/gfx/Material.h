#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/Texture.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

// Material: named surface values (diffuse and specular colour, glossiness, normal strength) with a list
// of textures whose kinds (their file-name suffixes) say what each is for. Registered in code under its
// name, by the materials document (Gfx::Graphics::LoadMaterials) and by every ".model" file; names are
// global, so a later registration replaces the data every handle sees.
//
// Load reads one element of the document's "materials": "textures" (resource names; a missing one gets
// the error texture), "diffuse_color", "specular_color" (one number sets all three), "glossiness",
// "normal_strength". Save gives the texture names. Main thread only.
class Material : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    using TextureList = std::vector<ResourceWrapper<Texture>>;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    TextureList mTextures;
    glm::vec3 mDiffuse{1.0f};
    glm::vec3 mSpecular{0.0f};
    float mGlossiness = 0.0f;
    float mNormalStrength = 1.0f;
    // Set once a bind had to drop textures, so the warning is written once per material.
    bool mbOverflowReported = false;
};

using MaterialList = std::vector<ResourceWrapper<Material>>;

// The material uniform block every program that draws models declares at fixed locations:
//   250 + u (u = 0..31)  sampler of texture unit u
//   282 + 13m            vec3 diffuse colour of material m (m = 0..5)
//   283 + 13m            vec4 specular colour and glossiness
//   284 + 13m            float normal strength
//   285..294 + 13m       int units of the two "_d", "_n", "_s", "_e" and "_h" textures, -1 for none
namespace MaterialBlock
{
constexpr GLint scSamplers = 250;
constexpr GLint scFirstBlock = 282;
constexpr GLint scBlockSize = 13;
constexpr int scBlockCount = 6;
constexpr int scSlotsPerKind = 2;
} // namespace MaterialBlock

// Clears the six blocks (colours 0, every texture slot -1); errors of a program lacking some of the
// locations are consumed.
void ResetMaterialUniforms();
// Writes block m and binds the material's textures from unit `unit` on (advanced past each texture of a
// kind). A kind whose flag is off gets no slot; a kind-0 texture is bound and then covered by the next.
// Textures beyond the two slots of a kind or the 32 units, and a block index past 5, are dropped with one
// warning per material.
void BindMaterialUniforms(Material& material, int m, int& unit, bool kind1, bool kind2, bool kind3,
                          bool kind45);
// Reset, then the material as block 0.
void BindMaterial(const ResourceWrapper<Material>& material, bool kind1, bool kind2, bool kind3, bool kind45);
// Reset, then material i as block i with one unit counter across the list; kind 1 always on.
void BindMaterials(const MaterialList& materials, bool kind2, bool kind3, bool kind45);
// The same for `count` materials from `materials`, so that part of a list binds without a copy of it.
void BindMaterials(const ResourceWrapper<Material>* materials, std::size_t count, bool kind2, bool kind3,
                   bool kind45);
// Reset, then "error_texture_d.png" on unit 0 as block 0's first diffuse texture, under a white diffuse
// colour.
void BindErrorTexture();

} // namespace Gfx
