/*
 * Turns texture-metadata JSON into glTexParameter calls on whatever texture is bound when Apply
 * runs. Each document member names a call, looked up in mCalls, and holds an array of argument
 * lists. Each string argument becomes a GL value through mEnums. Problems are logged and skipped
 * call by call, so one bad entry does not stop the rest.
 */
#include "gfx/OpenGLDeserializer.h"

#include <vector>

#include "core/Console.h"

RTTI_DEFINE_SINGLETON_TYPE(Gfx::OpenGLDeserializer, "class ISingleton<class Gfx::OpenGLDeserializer>");
RTTI_DEFINE_TYPE(Gfx::OpenGLDeserializer, "class Gfx::OpenGLDeserializer",
                 ISingleton<Gfx::OpenGLDeserializer>);

namespace Gfx
{

// Only the names listed here are understood. Any other enum name reads as 0, the same value as
// "NONE".
OpenGLDeserializer::OpenGLDeserializer()
    : mEnums{{"NONE", 0},
             {"TEXTURE_2D", GL_TEXTURE_2D},
             {"TEXTURE_MIN_FILTER", GL_TEXTURE_MIN_FILTER},
             {"TEXTURE_MAG_FILTER", GL_TEXTURE_MAG_FILTER},
             {"TEXTURE_WRAP_S", GL_TEXTURE_WRAP_S},
             {"TEXTURE_WRAP_T", GL_TEXTURE_WRAP_T},
             {"TEXTURE_COMPARE_MODE", GL_TEXTURE_COMPARE_MODE},
             {"TEXTURE_BORDER_COLOR", GL_TEXTURE_BORDER_COLOR},
             {"COMPARE_REF_TO_TEXTURE", GL_COMPARE_REF_TO_TEXTURE},
             {"CLAMP_TO_EDGE", GL_CLAMP_TO_EDGE},
             {"CLAMP_TO_BORDER", GL_CLAMP_TO_BORDER},
             {"MIRRORED_REPEAT", GL_MIRRORED_REPEAT},
             {"REPEAT", GL_REPEAT},
             {"MIRROR_CLAMP_TO_EDGE", GL_MIRROR_CLAMP_TO_EDGE},
             {"LINEAR", GL_LINEAR},
             {"LEQUAL", GL_LEQUAL},
             {"GEQUAL", GL_GEQUAL},
             {"LESS", GL_LESS},
             {"GREATER", GL_GREATER},
             {"EQUAL", GL_EQUAL},
             {"NOTEQUAL", GL_NOTEQUAL},
             {"ALWAYS", GL_ALWAYS},
             {"NEVER", GL_NEVER}},
      mCalls{{"TexParameteri", &OpenGLDeserializer::TexParameteri},
             {"TexParameterfv", &OpenGLDeserializer::TexParameterfv}}
{
}

OpenGLDeserializer::~OpenGLDeserializer() = default;

// An unknown name gives 0; "NEAREST", for example, is not in the table.
GLenum OpenGLDeserializer::getEnum(const std::string& name) const
{
    auto found = mEnums.find(name);
    return found == mEnums.end() ? 0 : found->second;
}

void OpenGLDeserializer::Apply(const Json::Value& document, const std::string& source) const
{
    if (!document.isObject())
    {
        // A null document, such as absent metadata, is ignored silently; any other non-object is
        // warned about.
        if (!document.isNull())
            detail::LogWarning("Gfx::OpenGLDeserializer::Apply", "The texture metadata \"", source,
                               "\" is not an object; it is ignored.");
        return;
    }
    for (const std::string& name : document.getMemberNames())
    {
        auto call = mCalls.find(name);
        // An unknown member is skipped with a warning, and the remaining members are still
        // applied.
        if (call == mCalls.end())
        {
            detail::LogWarning("Gfx::OpenGLDeserializer::Apply", "Unknown call \"", name,
                               "\" in the texture metadata \"", source, "\"; it is skipped.");
            continue;
        }
        const Json::Value& calls = document[name];
        if (!calls.isArray())
        {
            detail::LogWarning("Gfx::OpenGLDeserializer::Apply", "\"", name, "\" in the texture metadata \"",
                               source, "\" is not an array of calls; it is skipped.");
            continue;
        }
        // Each element is one call. A false return means the call was malformed and made no GL
        // call.
        for (Json::ArrayIndex i = 0; i < calls.size(); ++i)
            if (!call->second(*this, calls[i]))
                detail::LogWarning("Gfx::OpenGLDeserializer::Apply", "Malformed ", name, " call ", i,
                                   " in the texture metadata \"", source, "\"; it is skipped.");
    }
}

// Expects [target, parameter, value] as three enum names, e.g. ["TEXTURE_2D", "TEXTURE_WRAP_S",
// "REPEAT"]. The value is itself an enum, cast to GLint.
bool OpenGLDeserializer::TexParameteri(const Json::Value& call) const
{
    if (!call.isArray() || call.size() != 3 || !call[0].isString() || !call[1].isString() ||
        !call[2].isString())
        return false;
    glTexParameteri(getEnum(call[0].asString()), getEnum(call[1].asString()),
                    static_cast<GLint>(getEnum(call[2].asString())));
    return true;
}

bool OpenGLDeserializer::TexParameterfv(const Json::Value& call) const
{
    // Expects [target, parameter, [numbers]] with a non-empty list. A string or any other
    // non-number in the list rejects the whole call.
    if (!call.isArray() || call.size() != 3 || !call[0].isString() || !call[1].isString() ||
        !call[2].isArray() || call[2].empty())
        return false;
    // A null number repeats the one before it (0 for a leading null); the list has room for the four
    // values a border colour needs, whatever the document gives.
    std::vector<GLfloat> values;
    GLfloat previous = 0.0f;
    for (const Json::Value& number : call[2])
    {
        if (number.isNumeric())
            previous = number.asFloat();
        else if (!number.isNull())
            return false;
        values.push_back(previous);
    }
    // Example: [1, null, 0.5] becomes 1, 1, 0.5, 0. glTexParameterfv reads as many floats as the
    // parameter needs, four for a border colour, so a short list must not leave it reading past
    // the end.
    while (values.size() < 4)
        values.push_back(0.0f);
    glTexParameterfv(getEnum(call[0].asString()), getEnum(call[1].asString()), values.data());
    return true;
}

} // namespace Gfx
