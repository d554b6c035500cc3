#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <json/value.h>

#include "core/ISingleton.h"
#include "core/RTTI.h"
#include "platform/GLFunctions.h"

namespace Gfx
{

// OpenGLDeserializer: applies a texture's metadata document (its ".meta" resource) to the texture bound
// on GL_TEXTURE_2D. The document names OpenGL calls and enum values as text:
//
//     { "TexParameteri":  [["TEXTURE_2D", "TEXTURE_WRAP_S", "CLAMP_TO_EDGE"]],
//       "TexParameterfv": [["TEXTURE_2D", "TEXTURE_BORDER_COLOR", [1, 0, 0, 1]]] }
//
// Members run in the document's member order (by name, so the float calls come first), each member's
// calls in array order. An enum name the table lacks passes 0, which OpenGL rejects without effect. An
// unknown call name or a malformed call is skipped with a warning naming the metadata; nothing throws.
//
// Created by Gfx::Graphics::Initialize and shut down with it; its two tables are filled at construction
// and never change. Main thread only, with the GL context current.
class OpenGLDeserializer : public ISingleton<OpenGLDeserializer>
{
public:
    RTTI_DECLARE_TYPE;

    OpenGLDeserializer();
    ~OpenGLDeserializer() override;

    // `source` names the metadata in warnings.
    void Apply(const Json::Value& document, const std::string& source = std::string()) const;

    // The GL value of an enum name, 0 when the table lacks it.
    GLenum getEnum(const std::string& name) const;

private:
    using Call = std::function<bool(const OpenGLDeserializer&, const Json::Value&)>;

    void Initialize() override {}
    void Shutdown() override {}

    bool TexParameteri(const Json::Value& call) const;
    bool TexParameterfv(const Json::Value& call) const;

    std::unordered_map<std::string, GLenum> mEnums;
    std::unordered_map<std::string, Call> mCalls;
};

} // namespace Gfx
