// Shader stages and programs: linking from a ".prog" document, the uniform cache and the current-program
// record, and the three ways a program fails (a missing stage, a stage that does not compile, a document
// that cannot be read).

#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/Parser.h"
#include "gfx/OGLProgram.h"
#include "gfx/OGLShader.h"

#include "GfxResourceTest.h"

namespace
{

class ShaderProgramTest : public GfxResourceTest
{
protected:
    std::string Shader(const std::string& file) const { return DataFolder() + "/shaders/" + file; }
};

TEST_F(ShaderProgramTest, ProgramLoadsLinksAndCachesItsUniforms)
{
    ConsoleCapture log;
    ResourceWrapper<Gfx::OGLProgram> handle("basic.prog", true);
    Gfx::OGLProgram* program = handle.get();
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getHandle(), 0u) << program->getError();
    EXPECT_EQ(program->getError(), "");
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.Take(), "");
    // Its stages were loaded through their own resources.
    EXPECT_TRUE(Resources().get(Gfx::OGLShader::scType, "basic.vert", false)->isLoaded());

    // Linking leaves no program current; Use goes through the record.
    EXPECT_EQ(Gfx::OGLProgram::getCurrentProgram(), 0u);
    program->Use();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->getHandle());
    EXPECT_EQ(Gfx::OGLProgram::getCurrentProgram(), program->getHandle());

    program->setUniformVec3("tint", 0.25f, 0.5f, 0.75f);
    program->setUniformFloat("strength", 2.0f);
    program->setUniformFloat("no_such_uniform", 1.0f); // location -1: ignored by OpenGL
    GLfloat tint[3] = {};
    glGetUniformfv(program->getHandle(), program->getUniformLocation("tint"), tint);
    EXPECT_EQ(glm::vec3(tint[0], tint[1], tint[2]), glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(program->getUniformLocation("no_such_uniform"), -1);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // Shutting the graphics down unloads programs and shaders.
    ISingleton<Gfx::Graphics>::ShutdownInstance();
    EXPECT_FALSE(handle.getUnderlyingResource()->isLoaded());
    ISingleton<Gfx::Graphics>::InitializeInstance();
}

TEST_F(ShaderProgramTest, StagesComeFromThePathAndTheSourceFromItsFirstDirective)
{
    // A copy whose name holds both stage extensions: ".vert" is tested first.
    const std::string both = mHome.path() + "/both.vert.frag";
    std::ifstream source(Shader("basic.vert"));
    std::ofstream(both) << source.rdbuf();
    // A scrambled copy of the fragment stage.
    const std::string scrambled = mHome.path() + "/basic.frag.kvs";
    {
        std::ifstream plain(Shader("basic.frag"));
        std::string bytes((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
        Parser::Scramble(bytes);
        std::ofstream(scrambled, std::ios::binary) << bytes;
    }

    struct Case
    {
        std::string path;
        GLenum stage; // 0: no shader
        std::string error;
    } cases[] = {
        {Shader("basic.vert"), GL_VERTEX_SHADER, ""},
        {Shader("preamble.vert"), GL_VERTEX_SHADER, ""}, // bytes before "#version" are cut
        {both, GL_VERTEX_SHADER, ""},
        {Shader("basic.comp"), GL_COMPUTE_SHADER, ""},
        {scrambled, GL_FRAGMENT_SHADER, ""},
        {Shader("nohash.frag"), 0, "The shader \"" + Shader("nohash.frag") + "\" holds no '#' directive"},
        {mHome.path() + "/absent.frag.kvs", 0, "holds no '#' directive"}, // an unreadable scrambled file
        {Shader("absent.geom"), 0, "File \"" + Shader("absent.geom") + "\" does not exist."},
        {Shader("basic.txt"), 0, "Unknown extension."},
        {Shader("broken.frag"), 0, "Could not compile the shader\"" + Shader("broken.frag") + "\"\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Gfx::OGLShader shader(c.path);
        if (c.stage == 0)
        {
            EXPECT_EQ(shader.getHandle(), 0u);
            EXPECT_NE(shader.getError().find(c.error), std::string::npos) << shader.getError();
            continue;
        }
        ASSERT_NE(shader.getHandle(), 0u) << shader.getError();
        GLint type = 0;
        glGetShaderiv(shader.getHandle(), GL_SHADER_TYPE, &type);
        EXPECT_EQ(static_cast<GLenum>(type), c.stage);
        EXPECT_EQ(shader.getError(), "");
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramTest, ProgramNamingAMissingStageIsEmptyAndLoggedWithoutTheBox)
{
    ConsoleCapture log;
    ResourceWrapper<Gfx::OGLProgram> handle("missing.prog", true);
    Gfx::OGLProgram* program = handle.get();
    const std::string text = log.Take();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getHandle(), 0u);
    EXPECT_EQ(program->getError(), "Trying to add a nullptr shader.");
    EXPECT_NE(text.find("WARNING ResourceManager::get: Requesting unexistent resource \"nothere.frag\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ERROR Gfx::OGLProgramImporter::LoadFromFile: On shader file \"" +
                        Shader("missing.prog") + "\n: Trying to add a nullptr shader.\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ShaderProgramTest, StageThatDoesNotBuildShowsTheBoxOnceAndFailsTheLoad)
{
    struct Case
    {
        const char* program;
        const char* logged; // the reason the log must hold
    } cases[] = {
        {"broken.prog", "Could not compile the shader\""}, // with the compiler's own text after it
        {"nohash.prog", "holds no '#' directive"},
        {"notjson.prog", "Unable to parse the file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        mBoxes.clear();
        ConsoleCapture log;
        ResourceWrapper<Gfx::OGLProgram> handle(c.program, true);
        EXPECT_THROW(handle.get(), std::runtime_error);
        const std::string text = log.Take();
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(mBoxes[0].title, "Invalid OpenGL Version!");
        EXPECT_EQ(mBoxes[0].buttons, std::vector<std::string>{"Okay!"});
        EXPECT_NE(mBoxes[0].message.find("requires OpenGL 4.3 or higher"), std::string::npos);
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_NE(
            text.find("ERROR Gfx::OGLProgramImporter::LoadFromFile: Invalid OpenGl version, closing the "
                      "program."),
            std::string::npos)
            << text;
        EXPECT_FALSE(handle.getUnderlyingResource()->isLoaded());
    }
    // The compiler's log reaches the log file's entry, not only "could not compile".
    ConsoleCapture again;
    ResourceWrapper<Gfx::OGLProgram> broken("broken.prog", true);
    EXPECT_THROW(broken.get(), std::runtime_error);
    const std::string text = again.Take();
    const std::size_t entry = text.find("ERROR Gfx::OGLShaderImporter::LoadFromFile: On shader file \"");
    ASSERT_NE(entry, std::string::npos) << text;
    EXPECT_GT(text.find("Invalid OpenGl version"), entry + 120) << text; // the info log stands between
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramTest, RelinkingEmptiesTheCacheAndTheRecord)
{
    ResourceWrapper<Gfx::OGLProgram> handle("basic.prog", true);
    Gfx::OGLProgram* program = handle.get();
    ASSERT_NE(program, nullptr);
    program->Use();
    const GLint tint = program->getUniformLocation("tint");
    EXPECT_GE(tint, 0);

    // A failed link: GL name 0, the record no longer claims the deleted program.
    program->Link({nullptr});
    EXPECT_EQ(program->getHandle(), 0u);
    EXPECT_EQ(Gfx::OGLProgram::getCurrentProgram(), 0u);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(program->getUniformLocation("tint"), -1);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
