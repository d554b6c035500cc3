// Materials bound into the material uniform block of a program that declares it (block.prog): texture
// units and slots by kind, the lit and unlit choices of a model, and what does not fit the block.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/Material.h"
#include "gfx/Model.h"
#include "gfx/OGLProgram.h"

#include "GfxResourceTest.h"

namespace
{

class MaterialTest : public GfxResourceTest
{
protected:
    void SetUp() override
    {
        GfxResourceTest::SetUp();
        if (IsSkipped())
            return;
        mProgram = ResourceWrapper<Gfx::OGLProgram>("block.prog", true).get();
        ASSERT_NE(mProgram, nullptr);
        ASSERT_NE(mProgram->getHandle(), 0u) << mProgram->getError();
        mProgram->Use();
        Gfx::UnbindAllTextures();
    }

    GLint Int(GLint location) const
    {
        GLint value = -100;
        glGetUniformiv(mProgram->getHandle(), location, &value);
        return value;
    }
    glm::vec3 Vec3(GLint location) const
    {
        GLfloat value[3] = {};
        glGetUniformfv(mProgram->getHandle(), location, value);
        return glm::vec3(value[0], value[1], value[2]);
    }
    static GLuint Texture(const std::string& name)
    {
        const Gfx::Texture* texture = ResourceWrapper<Gfx::Texture>(name, true).get();
        return texture != nullptr ? texture->getHandle() : 0;
    }
    // The 2D texture OpenGL holds on the unit (not the cache's belief).
    static GLuint OnUnit(int unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return static_cast<GLuint>(bound);
    }
    static ResourceWrapper<Gfx::Material> MakeMaterial(const std::string& name,
                                                       std::vector<std::string> textures,
                                                       glm::vec3 diffuse = glm::vec3(1.0f))
    {
        std::shared_ptr<Gfx::Material> material = Memory::MakeShared<Gfx::Material>();
        for (const std::string& texture : textures)
            material->mTextures.emplace_back(texture, true);
        material->mDiffuse = diffuse;
        return Resources().AddResource<Gfx::Material>(name, material);
    }
    static ResourceWrapper<Gfx::ModelData> MakeModel(const std::string& name, std::vector<std::string> meshes,
                                                     std::vector<ResourceWrapper<Gfx::Material>> materials)
    {
        std::shared_ptr<Gfx::ModelData> model = Memory::MakeShared<Gfx::ModelData>();
        for (const std::string& mesh : meshes)
            model->mMeshes.emplace_back(mesh, true);
        model->mMaterials = std::move(materials);
        return Resources().AddResource<Gfx::ModelData>(name, model);
    }

    Gfx::OGLProgram* mProgram = nullptr;
};

TEST_F(MaterialTest, TexturesTakeUnitsInOrderAndSlotsByKind)
{
    ResourceWrapper<Gfx::Material> material = MakeMaterial("an", {"a_d.png", "a_n.png"}, glm::vec3(0.2f));
    Gfx::BindMaterial(material, true, true, true, true);
    EXPECT_EQ(Int(250), 0);
    EXPECT_EQ(Int(251), 1);
    EXPECT_EQ(Vec3(282), glm::vec3(0.2f));
    EXPECT_EQ(Int(285), 0); // first "_d"
    EXPECT_EQ(Int(286), -1);
    EXPECT_EQ(Int(287), 1); // first "_n"
    for (GLint slot = 288; slot <= 294; ++slot)
        EXPECT_EQ(Int(slot), -1) << slot;
    EXPECT_EQ(OnUnit(0), Texture("a_d.png"));
    EXPECT_EQ(OnUnit(1), Texture("a_n.png"));
    EXPECT_EQ(Gfx::Texture::getBoundTexture(1), Texture("a_n.png"));

    // Drawn unlit by a model: only the diffuse texture gets a slot; the normal map stays on its unit.
    Gfx::Model model(MakeModel("an_model", {"Quad"}, {material}));
    model.BindMaterials(false, 0);
    EXPECT_EQ(Int(285), 0);
    EXPECT_EQ(Int(287), -1);
    EXPECT_EQ(OnUnit(1), Texture("a_n.png"));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MaterialTest, KindZeroTextureIsCoveredAndTheUnitCounterRunsAcrossTheList)
{
    Gfx::BindMaterial(MakeMaterial("plain_first", {"plain.png", "b_d.png"}), true, true, true, true);
    EXPECT_EQ(OnUnit(0), Texture("b_d.png"));
    EXPECT_EQ(Int(285), 0);

    Gfx::BindMaterials({MakeMaterial("first", {"a_d.png"}, glm::vec3(0.1f)),
                        MakeMaterial("second", {"b_d.png"}, glm::vec3(0.3f))},
                       true, true, true);
    EXPECT_EQ(Int(285), 0);
    EXPECT_EQ(Int(285 + 13), 1); // material 1's texture on unit 1
    EXPECT_EQ(Vec3(282), glm::vec3(0.1f));
    EXPECT_EQ(Vec3(282 + 13), glm::vec3(0.3f));
    EXPECT_EQ(OnUnit(1), Texture("b_d.png"));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MaterialTest, WhatDoesNotFitTheBlockIsDroppedWithOneWarning)
{
    // A third diffuse texture: no slot and no unit, one warning for the material however often it binds.
    ResourceWrapper<Gfx::Material> three =
        MakeMaterial("three", {"a_d.png", "b_d.png", "c_d.png", "a_n.png"});
    ConsoleCapture log;
    Gfx::BindMaterial(three, true, true, true, true);
    Gfx::BindMaterial(three, true, true, true, true);
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING Gfx::BindMaterialUniforms: "), 1) << text;
    EXPECT_EQ(Int(285), 0);
    EXPECT_EQ(Int(286), 1);
    EXPECT_EQ(Int(287), 2); // the normal map after it takes the next unit
    EXPECT_EQ(OnUnit(2), Texture("a_n.png"));

    // Seven materials for one mesh: the seventh is not bound.
    std::vector<ResourceWrapper<Gfx::Material>> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(
            MakeMaterial("seven" + std::to_string(i), {}, glm::vec3(0.1f * static_cast<float>(i + 1))));
    ConsoleCapture sevenLog;
    Gfx::BindMaterials(seven, true, true, true);
    EXPECT_EQ(CountOf(sevenLog.Take(), "WARNING Gfx::BindMaterialUniforms: A mesh has more than 6 materials"),
              1);
    EXPECT_NEAR(Vec3(282 + 13 * 5).x, 0.6f, 1e-6f);

    // Six materials of six textures: the last four find no unit left of the 32.
    std::vector<ResourceWrapper<Gfx::Material>> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(MakeMaterial("six" + std::to_string(i), {"a_d.png", "b_d.png", "a_n.png", "floor_n.tga",
                                                               "lamp_e.png", "bump_h.png"}));
    ConsoleCapture unitLog;
    Gfx::BindMaterials(six, true, true, true);
    EXPECT_EQ(CountOf(unitLog.Take(), "WARNING Gfx::BindMaterialUniforms: A material has more textures"), 1);
    EXPECT_EQ(Int(250 + 31), 31);
    EXPECT_EQ(Int(282 + 13 * 5 + 3), 30); // block 5: its two diffuse textures on units 30 and 31
    EXPECT_EQ(Int(282 + 13 * 5 + 4), 31);
    EXPECT_EQ(Int(282 + 13 * 5 + 5), -1); // its normal maps found no unit

    // A model naming fewer materials than meshes: the mesh without one falls back to the error texture.
    Gfx::Model model(MakeModel("short", {"Cube", "Quad"}, {three}));
    model.BindMaterials(true, 1);
    EXPECT_EQ(Int(285), 0);
    EXPECT_EQ(Int(286), -1);
    EXPECT_EQ(Vec3(282), glm::vec3(1.0f)); // white: the programs multiply the texture by it
    EXPECT_EQ(OnUnit(0), Texture("error_texture_d.png"));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MaterialTest, ModelFromAFileBindsItsMeshMaterialsAndCountsItsDraws)
{
    Gfx::Model model(ResourceWrapper<Gfx::ModelData>("two_nodes.model", true));
    model.BindMaterials(true, 0); // tn_wood: a_d.png and a_n.png
    EXPECT_EQ(Int(285), 0);
    EXPECT_EQ(Int(287), 1);
    EXPECT_EQ(OnUnit(1), Texture("a_n.png"));
    EXPECT_NEAR(Vec3(282).x, 0.5f, 1e-6f);

    Graphics().ClearOptimizationStats();
    model.DrawSingle(true);
    model.Draw(3, false, false);
    EXPECT_EQ(Graphics().getDrawCallCount(), 4u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // Saved as its name, loaded from it.
    Gfx::Model copy;
    copy.Load(model.Save());
    EXPECT_EQ(copy.getData(), model.getData());
}

} // namespace
