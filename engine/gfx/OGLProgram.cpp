/*
 * Implements the GPU program wrapper. Link builds a GL program from shader stages and keeps either
 * its name or an error text, and Release drops it. The uniform setters resolve names through a
 * per-program cache before calling glUniform*. Binding goes through the static record
 * sCurrentProgram, which Release also resets when it deletes the bound program. glUniform* acts on
 * the current program, so Use must come before the setters.
 */
#include "gfx/OGLProgram.h"

#include <cstdarg>
#include <cstdio>

#include <SDL_messagebox.h>

#include "gfx/OGLShader.h"
#include "platform/Window.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::OGLProgram, "class Gfx::OGLProgram", IBase);
RESOURCE_DEFINE_TYPES(Gfx::OGLProgram, "class Gfx::OGLProgram");

namespace Gfx
{

// Zero means no program is bound, the state OpenGL starts in.
GLuint OGLProgram::sCurrentProgram = 0;

OGLProgram::OGLProgram(const std::vector<OGLShader*>& shaders)
{
    Link(shaders);
}

OGLProgram::~OGLProgram()
{
    Release();
}

void OGLProgram::Release()
{
    // Without a current context there is nothing to delete from, so the name is only forgotten.
    // The cache is emptied either way, because its locations belonged to the old program.
    if (mHandle != 0 && HasCurrentGLContext())
    {
        glDeleteProgram(mHandle);
        // A deleted program stays in use until another is made current; the record must not claim a
        // name that OpenGL may hand out again.
        if (sCurrentProgram == mHandle)
            UseProgram(0);
    }
    mHandle = 0;
    mError.clear();
    mUniforms.clear();
}

void OGLProgram::Link(const std::vector<OGLShader*>& shaders)
{
    Release();
    // Null stages are rejected before any GL object is created, so nothing is left to clean up.
    for (const OGLShader* shader : shaders)
        if (shader == nullptr)
        {
            mError = "Trying to add a nullptr shader.";
            return;
        }

    UseProgram(0);
    const GLuint id = glCreateProgram();
    if (id == 0)
    {
        mError = "OpenGL could not create a new OGLProgram.";
        return;
    }
    for (const OGLShader* shader : shaders)
        glAttachShader(id, shader->getHandle());
    glLinkProgram(id);
    // Detaching after the link leaves the linked program intact and leaves the stages free to be
    // deleted on their own.
    for (const OGLShader* shader : shaders)
        glDetachShader(id, shader->getHandle());

    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
    {
        mHandle = id;
        return;
    }
    mError = "Could not link the OGLProgram.\n";
    GLint length = 0;
    glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    // The log length counts the terminator, so 1 means empty text; the buffer keeps one extra
    // zero.
    if (length > 1)
    {
        std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(id, length, nullptr, log.data());
        mError += log.data();
    }
    // A failed program is deleted at once, and mHandle stays 0 from the Release call above.
    glDeleteProgram(id);
}

GLint OGLProgram::getUniformLocation(const std::string& name)
{
    // A program that did not link has no uniforms (and OpenGL would reject the name 0).
    const GLint location = mHandle != 0 ? glGetUniformLocation(mHandle, name.c_str()) : -1;
    // A miss is cached as -1 too, so a missing uniform is asked for only once.
    mUniforms[name] = location;
    return location;
}

GLint OGLProgram::CachedLocation(std::string_view name)
{
    auto found = mUniforms.find(name);
    // The map's transparent comparator finds a view without building a string; a string is built
    // only on a miss.
    return found != mUniforms.end() ? found->second : getUniformLocation(std::string(name));
}

void OGLProgram::setUniformInt(std::string_view name, GLint value)
{
    glUniform1i(CachedLocation(name), value);
}

void OGLProgram::setUniformFloat(std::string_view name, GLfloat value)
{
    glUniform1f(CachedLocation(name), value);
}

void OGLProgram::setUniformVec2(std::string_view name, GLfloat x, GLfloat y)
{
    glUniform2f(CachedLocation(name), x, y);
}

void OGLProgram::setUniformVec3(std::string_view name, GLfloat x, GLfloat y, GLfloat z)
{
    glUniform3f(CachedLocation(name), x, y, z);
}

void OGLProgram::setUniformMat4(std::string_view name, const GLfloat* matrix)
{
    glUniformMatrix4fv(CachedLocation(name), 1, GL_FALSE, matrix);
}

void OGLProgram::setUniformFloats(std::string_view name, GLsizei count, const GLfloat* values)
{
    glUniform1fv(CachedLocation(name), count, values);
}

void ShowErrorMessageBox(const char* format, ...)
{
    char text[2048] = {};
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the text at 2047 characters and always ends it with a zero.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);

    const SDL_MessageBoxButtonData button = {0, 0, "Okay!"};
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR;
    // Parented to the game window when one exists, otherwise shown without a parent.
    data.window = ISingleton<Window>::hasInstance() ? ISingleton<Window>::getInstance().getWindow() : nullptr;
    data.title = "Invalid OpenGL Version!";
    data.message = text;
    data.numbuttons = 1;
    data.buttons = &button;
    data.colorScheme = nullptr;
    // The pressed button is not read, since the box has only one.
    int chosen = 0;
    Window::ShowMessageBox(data, &chosen);
}

} // namespace Gfx
