// Textures: kinds by file-name suffix, RGBA upload with its mip chain counted by the byte-size rule,
// metadata applied through the parameter reader, the error texture for a missing name, the sky box, and
// the texture-unit cache kept true across binds and releases.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "gfx/OpenGLDeserializer.h"
#include "gfx/Texture.h"

#include "GfxResourceTest.h"
#include "support/JsonText.h"

namespace
{

class TextureTest : public GfxResourceTest
{
protected:
    static std::string Image(const std::string& file) { return DataFolder() + "/textures/" + file; }

    static GLuint OnUnitName(int unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return static_cast<GLuint>(bound);
    }

    static GLint Parameter(const Gfx::Texture& texture, GLenum name)
    {
        Gfx::Texture::BindName(0, GL_TEXTURE_2D, texture.getHandle());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
};

TEST_F(TextureTest, KindsComeFromTheSuffixAndImagesUploadAsRGBA)
{
    struct Case
    {
        const char* file;
        int kind;
        int channels; // stored in the file; the upload is RGBA whatever it holds
    } cases[] = {
        {"floor_d.png", 1, 4}, {"floor_n.tga", 2, 4}, {"floor.jpg", 0, 3},  {"floor_x_s.png", 3, 4},
        {"bump_h.png", 4, 4},  {"lamp_e.png", 5, 4},  {"grey_d.png", 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ResourceWrapper<Gfx::Texture> handle(c.file, true);
        const Gfx::Texture* texture = handle.get();
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->getHandle(), 0u);
        EXPECT_EQ(texture->getKind(), c.kind);
        EXPECT_EQ(texture->getChannels(), c.channels);
        EXPECT_EQ(texture->getFormat(), static_cast<GLenum>(GL_RGBA));
        EXPECT_EQ(Parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        // The software rasteriser's anisotropic sampler can freeze a frame: plain filtering there.
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (renderer.find("llvmpipe") != std::string::npos)
        {
            EXPECT_EQ(Parameter(*texture, GL_TEXTURE_MAX_ANISOTROPY), 1);
        }
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    for (const char* name : {"x", "_d.png", "a_d", "wall_d.png", "wall_q.png"})
        EXPECT_EQ(Gfx::Texture::KindOfPath(name),
                  std::string(name) == "wall_d.png" || std::string(name) == "_d.png" ? 1 : 0)
            << name;
}

TEST_F(TextureTest, ByteSizeCountsTheMipChainAndLeavesWithTheTexture)
{
    Gfx::VideoMemoryUsage& memory = Graphics().getVideoMemoryUsage();
    const std::int64_t before = memory.get(Gfx::Texture::scMemoryKind);
    struct Case
    {
        const char* file;
        int width, height;
        unsigned bytes;
    } cases[] = {{"big_d.png", 256, 256, 349504},
                 {"wide_d.png", 512, 256, 699040},
                 {"dot_d.png", 1, 1, 0},
                 {"a_d.png", 4, 4, 64}};
    std::int64_t total = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Gfx::Texture texture(Image(c.file));
        EXPECT_EQ(texture.getWidth(), c.width);
        EXPECT_EQ(texture.getHeight(), c.height);
        EXPECT_EQ(texture.getByteSize(), c.bytes);
        EXPECT_EQ(memory.get(Gfx::Texture::scMemoryKind), before + c.bytes);
        // Released twice: deleted and counted off once.
        const GLuint name = texture.getHandle();
        texture.Release();
        texture.Release();
        EXPECT_EQ(texture.getHandle(), 0u);
        EXPECT_FALSE(glIsTexture(name));
        EXPECT_EQ(memory.get(Gfx::Texture::scMemoryKind), before);
        total += c.bytes;
    }
    EXPECT_EQ(total, 349504 + 699040 + 64);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MetadataSetsParametersAndSkipsWhatItCannotRead)
{
    ResourceWrapper<Gfx::Texture> wrap("wrap_d.png", true);
    ASSERT_NE(wrap.get(), nullptr);
    EXPECT_EQ(Parameter(*wrap.get(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Parameter(*wrap.get(), GL_TEXTURE_MIN_FILTER), GL_LINEAR); // mip-mapped filtering off
    EXPECT_EQ(Parameter(*wrap.get(), GL_TEXTURE_WRAP_T), GL_REPEAT);

    // Both calls: the border colour (a null number repeats the one before) and the clamp.
    ResourceWrapper<Gfx::Texture> both("both_d.png", true);
    ASSERT_NE(both.get(), nullptr);
    EXPECT_EQ(Parameter(*both.get(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    GLfloat border[4] = {};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(glm::vec4(border[0], border[1], border[2], border[3]), glm::vec4(0.25f, 0.5f, 0.5f, 1.0f));

    // An unknown call, a member that is not a list of calls and two malformed calls: each skipped with a
    // warning; the well-formed call between them still applies.
    ConsoleCapture log;
    ResourceWrapper<Gfx::Texture> bad("bad_d.png", true);
    const Gfx::Texture* texture = nullptr;
    EXPECT_NO_THROW(texture = bad.get());
    ASSERT_NE(texture, nullptr);
    const std::string text = log.Take();
    EXPECT_EQ(CountOf(text, "WARNING Gfx::OpenGLDeserializer::Apply: "), 4) << text;
    EXPECT_NE(text.find("Unknown call \"TexParameterFancy\" in the texture metadata \"bad_d.png.meta\""),
              std::string::npos)
        << text;
    EXPECT_EQ(Parameter(*texture, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(Parameter(*texture, GL_TEXTURE_WRAP_S), GL_REPEAT);

    // A document member order puts the float calls first; unknown enum names pass 0 (rejected by OpenGL).
    const Gfx::OpenGLDeserializer& reader = ISingleton<Gfx::OpenGLDeserializer>::getInstance();
    EXPECT_EQ(reader.getEnum("MIRROR_CLAMP_TO_EDGE"), static_cast<GLenum>(GL_MIRROR_CLAMP_TO_EDGE));
    EXPECT_EQ(reader.getEnum("NOT_AN_ENUM"), 0u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MissingNameGetsTheErrorTextureWithKindZeroAndOneWarning)
{
    ConsoleCapture log;
    ResourceWrapper<Gfx::Texture> handle("nothing_here_d.png", true);
    const Gfx::Texture* texture = handle.get();
    const std::string text = log.Take();
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getHandle(), 0u);
    EXPECT_EQ(texture->getKind(), 0);
    EXPECT_EQ(texture->getWidth(), 8); // the fixture's error_texture_d.jpg
    EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
    EXPECT_NE(
        text.find("Requesting unexistent resource \"nothing_here_d.png\" with key type <class Gfx::Texture>"),
        std::string::npos)
        << text;
    // The stand-in is filed under the name: a second request is silent.
    ConsoleCapture again;
    EXPECT_EQ(ResourceWrapper<Gfx::Texture>("nothing_here_d.png", true).get(), texture);
    EXPECT_EQ(again.Take(), "");
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, UndecodableImageIsEmptyWithItsLineOnStandardOutput)
{
    const std::string path = mHome.path() + "/junk_d.png";
    std::ofstream(path) << "not an image";
    ConsoleCapture log;
    Gfx::Texture texture(path);
    EXPECT_EQ(texture.getHandle(), 0u);
    EXPECT_EQ(texture.getKind(), 0);
    EXPECT_EQ(log.Take(), "ERROR Texture::Load: stbi_load with parameter (\"" + path +
                              "\") :could not load the texture\n");
}

TEST_F(TextureTest, UnitCacheSkipsRepeatedBindsAndForgetsReleasedNames)
{
    Gfx::Texture a(Image("a_d.png"));
    Gfx::Texture b(Image("b_d.png"));
    a.Bind(3);
    EXPECT_EQ(Gfx::Texture::getBoundTexture(3), a.getHandle());
    EXPECT_EQ(a.getBoundUnit(), 3);

    // Binding what a unit holds changes neither the active unit nor the texture's bound unit.
    glActiveTexture(GL_TEXTURE5);
    a.Bind(3);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(a.getBoundUnit(), 3);

    // Released: the unit no longer claims the name, so a new texture that OpenGL gives the same name is
    // bound for real.
    const GLuint name = a.getHandle();
    a.Release();
    EXPECT_EQ(Gfx::Texture::getBoundTexture(3), 0u);
    Gfx::Texture c(Image("c_d.png"));
    c.Bind(3);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), c.getHandle());
    (void)name;

    // Moving a texture hands its name over; the source keeps none.
    Gfx::Texture moved(std::move(b));
    EXPECT_EQ(b.getHandle(), 0u);
    EXPECT_NE(moved.getHandle(), 0u);
    EXPECT_EQ(moved.getKind(), 1);

    // Textures no Texture object holds (atlases, frame buffers) bind through the cache or report their bind.
    Gfx::Texture::BindName(4, GL_TEXTURE_2D, moved.getHandle());
    EXPECT_EQ(Gfx::Texture::getBoundTexture(4), moved.getHandle());
    EXPECT_EQ(OnUnitName(4), moved.getHandle());
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, c.getHandle());
    Gfx::Texture::NoteBound(c.getHandle());
    EXPECT_EQ(Gfx::Texture::getBoundTexture(6), c.getHandle());

    Gfx::UnbindAllTextures();
    for (int unit = 0; unit < Gfx::Texture::scUnitCount; ++unit)
        EXPECT_EQ(Gfx::Texture::getBoundTexture(unit), 0u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, SkyBoxIsACubeMapOfTheSixFacesBoundThroughTheCache)
{
    ResourceWrapper<Gfx::Texture> sky = Graphics().getSkyBoxTexture();
    ASSERT_NE(sky.get(), nullptr);
    EXPECT_EQ(sky, ResourceWrapper<Gfx::Texture>("Skybox", false));
    EXPECT_EQ(sky.get()->getWidth(), 4);
    EXPECT_EQ(Gfx::Texture::getBoundTexture(0), sky.get()->getHandle()); // the creation bind went through it
    glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sky.get()->getHandle());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(Graphics().getSkyBoxMesh(), ResourceWrapper<Gfx::Mesh>("Cube", false));
    EXPECT_EQ(mStartLog.find("WARNING"), std::string::npos) << mStartLog;
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, SkyBoxFaceOfAnotherSizeOrMissingStaysWithoutImage)
{
    // Left is 8 x 8 where the others are 4 x 4; top is missing.
    const std::string folder = mHome.path() + "/data";
    std::filesystem::create_directories(folder + "/textures/sky");
    for (const char* face : {"right", "bottom", "front", "back"})
        std::filesystem::copy_file(Image(std::string("sky/sky_") + face + ".tga"),
                                   folder + "/textures/sky/sky_" + face + ".tga");
    std::filesystem::copy_file(Image("error_texture_d.png"), folder + "/textures/sky/sky_left.tga");
    ResourceManager::setDataFolder(folder);
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    ConsoleCapture log;
    ISingleton<Gfx::Graphics>::InitializeInstance();
    const std::string text = log.Take();
    ResourceManager::setDataFolder(DataFolder());

    EXPECT_EQ(CountOf(text, "WARNING"), 2) << text;
    EXPECT_NE(text.find("Could not decode the sky box faces \"" + folder + "/textures/sky/sky_top.tga\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The sky box face \"" + folder + "/textures/sky/sky_left.tga\" is 8 x 8, not 4 x 4"),
              std::string::npos)
        << text;
    const Gfx::Texture* sky = Graphics().getSkyBoxTexture().get();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getWidth(), 4);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
