#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "platform/GLFunctions.h"

namespace Gfx
{

class OGLShader;

// OGLProgram: one linked GPU program, the content of a ".prog" resource ({"shaders": [stage names]}).
// Links at once from the stages it is given (it does not keep them); afterwards the GL name is non-zero,
// or the error text says why not ("Trying to add a nullptr shader." for a missing stage, the linker's
// log for a failed link).
//
// Renderers make it current with Use, which goes through the engine-wide current-program record (every
// change of the current program goes through it, so a repeated Use calls nothing), then set uniforms by
// name: the typed setters look the location up in the program's cache and ask OpenGL only on a miss;
// getUniformLocation always asks and refreshes the cache. A name the program lacks caches -1, on which
// OpenGL ignores the calls. Owns its GL program. Main thread only, with the GL context current.
class OGLProgram : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    explicit OGLProgram(const std::vector<OGLShader*>& shaders);
    OGLProgram(const OGLProgram&) = delete;
    OGLProgram& operator=(const OGLProgram&) = delete;
    ~OGLProgram() override;

    // Releases what it held and links the stages (in list order).
    void Link(const std::vector<OGLShader*>& shaders);
    // Deletes the GL program and empties the uniform cache.
    void Release();

    void Use() const { UseProgram(mHandle); }
    // Makes `name` current through the record (glUseProgram only when it differs).
    static void UseProgram(GLuint name)
    {
        if (sCurrentProgram == name)
            return;
        glUseProgram(name);
        sCurrentProgram = name;
    }
    static GLuint getCurrentProgram() { return sCurrentProgram; }

    // Asks OpenGL and caches the answer (-1 for a name the program does not have).
    GLint getUniformLocation(const std::string& name);
    // The setters take the name as a view: a cached name is found without building a string.
    void setUniformInt(std::string_view name, GLint value);
    void setUniformFloat(std::string_view name, GLfloat value);
    void setUniformVec2(std::string_view name, GLfloat x, GLfloat y);
    void setUniformVec3(std::string_view name, GLfloat x, GLfloat y, GLfloat z);
    // A column-major 4x4 matrix.
    void setUniformMat4(std::string_view name, const GLfloat* matrix);
    // `count` floats of a float array.
    void setUniformFloats(std::string_view name, GLsizei count, const GLfloat* values);

    GLuint getHandle() const { return mHandle; }
    const std::string& getError() const { return mError; }

private:
    GLint CachedLocation(std::string_view name);

    static GLuint sCurrentProgram;

    GLuint mHandle = 0;
    std::string mError;
    std::map<std::string, GLint, std::less<>> mUniforms;
};

// Shows the modal "Invalid OpenGL Version!" box (one "Okay!" button) with the printf-style text, through
// the window's replaceable message-box seam.
void ShowErrorMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Gfx
