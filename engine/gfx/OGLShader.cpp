/*
 * Implements the shader-stage wrapper. The constructor picks the stage from the path, and
 * LoadSource reads the text and cuts it to start at its first '#'. Paths containing ".kvs" are
 * read through Parser::ReadScrambledFile instead of directly. Compile hands the text to OpenGL and
 * keeps either the GL name or an error text.
 */
#include "gfx/OGLShader.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "core/Parser.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::OGLShader, "class Gfx::OGLShader", IBase);
RESOURCE_DEFINE_TYPES(Gfx::OGLShader, "class Gfx::OGLShader");

namespace Gfx
{

OGLShader::OGLShader(const std::string& path) : mPath(path)
{
    GLenum type = 0;
    // The first match wins: "x.vert.frag" is compiled as a vertex stage.
    if (path.find(".vert") != std::string::npos)
        type = GL_VERTEX_SHADER;
    else if (path.find(".frag") != std::string::npos)
        type = GL_FRAGMENT_SHADER;
    else if (path.find(".geom") != std::string::npos)
        type = GL_GEOMETRY_SHADER;
    else if (path.find(".comp") != std::string::npos)
        type = GL_COMPUTE_SHADER;
    else
    {
        // An unknown stage makes no GL call and leaves the name at 0.
        mError = "Unknown extension.";
        return;
    }
    LoadSource(path, type);
}

OGLShader::~OGLShader()
{
    DeleteShader();
}

void OGLShader::DeleteShader()
{
    // Without a current context the name is only forgotten.
    if (mHandle != 0 && HasCurrentGLContext())
        glDeleteShader(mHandle);
    mHandle = 0;
}

void OGLShader::LoadSource(const std::string& path, GLenum type)
{
    // Any held shader is deleted first, so a failed reload leaves the name at 0.
    DeleteShader();
    mPath = path;
    mError.clear();

    std::string text;
    if (path.find(".kvs") != std::string::npos)
        text = Parser::ReadScrambledFile(path);
    else
    {
        std::ifstream file(path);
        if (!file.is_open())
        {
            mError = "File \"" + path + "\" does not exist.";
            return;
        }
        std::stringstream content;
        content << file.rdbuf();
        text = content.str();
    }

    // Everything before the first '#' is dropped, and text with no '#' is never compiled.
    const std::size_t directive = text.find('#');
    if (directive == std::string::npos)
    {
        mError = "The shader \"" + path + "\" holds no '#' directive (an empty or unreadable file).";
        return;
    }
    Compile(text.substr(directive), type);
}

void OGLShader::Compile(const std::string& source, GLenum type)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
    {
        mError = "OpenGL could not create a shader.";
        return;
    }
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
    {
        mHandle = shader;
        return;
    }

    // The path is kept in the error text, followed by the compiler's log when there is one.
    mError = "Could not compile the shader\"" + mPath + "\"\n";
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The log length counts its terminator, so 1 means empty text.
    if (length > 1)
    {
        std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        mError += log.data();
    }
    // The failed shader is deleted only after its log has been read.
    glDeleteShader(shader);
}

} // namespace Gfx
