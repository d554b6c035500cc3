#pragma once

#include <string>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "platform/GLFunctions.h"

namespace Gfx
{

// OGLShader: one compiled shader stage, the content of a ".vert", ".frag" or ".geom" resource (also in
// the scrambled form, "x.frag.kvs"). Built at once from its file: the stage comes from the path (".vert"
// is tested first, then ".frag", then ".geom", anywhere in the path), the source from the file's first
// '#' on (bytes in front of the version directive never reach the compiler). Afterwards the GL name is
// non-zero, or the error text says why not (with the compiler's log for a compile error).
// Owns its GL shader (deleted with the object). Made by the shader importer; a program holds raw
// pointers to its stages only while it links. Main thread only, with the GL context current.
class OGLShader : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    explicit OGLShader(const std::string& path);
    OGLShader(const OGLShader&) = delete;
    OGLShader& operator=(const OGLShader&) = delete;
    ~OGLShader() override;

    // Reads the file and compiles it as a stage of `type`, replacing the held GL shader.
    void LoadSource(const std::string& path, GLenum type);
    // Compiles `source` (which starts at its first '#'); on failure the error text holds the path and
    // the compiler's log.
    void Compile(const std::string& source, GLenum type);

    GLuint getHandle() const { return mHandle; }
    const std::string& getPath() const { return mPath; }
    const std::string& getError() const { return mError; }

private:
    void DeleteShader();

    GLuint mHandle = 0;
    std::string mPath;
    std::string mError;
};

} // namespace Gfx
