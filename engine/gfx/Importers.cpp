/*
 * Loads the graphics resources from their files: program documents that list shader stages, single
 * shader stages, binary models, fonts and images. Each LoadFromFile returns the content that the
 * resource manager stores under the resource. A program resolves its stages through the
 * ResourceManager singleton, so loading a program can load its shaders first. Textures read their
 * metadata resource from the same manager and apply it through the OpenGLDeserializer singleton
 * when one exists.
 */
#include "gfx/Importers.h"

#include <exception>
#include <fstream>
#include <vector>

#include <json/value.h>

#include "core/Console.h"
#include "core/Parser.h"
#include "gfx/ModelFile.h"
#include "gfx/OpenGLDeserializer.h"
#include "world/IResource.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_TYPE(Gfx::OGLProgramImporter, "class Gfx::OGLProgramImporter",
                 TResourceImporter<Gfx::OGLProgram>);
RTTI_DEFINE_TYPE(Gfx::OGLShaderImporter, "class Gfx::OGLShaderImporter", TResourceImporter<Gfx::OGLShader>);
RTTI_DEFINE_TYPE(Gfx::ModelImporter, "class Gfx::ModelImporter", TResourceImporter<Gfx::ModelData>);
RTTI_DEFINE_TYPE(Gfx::FontImporter, "class Gfx::FontImporter", TResourceImporter<Gfx::Font>);
RTTI_DEFINE_TYPE(Gfx::TextureImporter, "class Gfx::TextureImporter", TResourceImporter<Gfx::Texture>);

namespace Gfx
{

std::shared_ptr<IBase> OGLProgramImporter::LoadFromFile(const std::string& path,
                                                        const std::shared_ptr<IResource>&) const
{
    try
    {
        // Anything thrown from here on, including a failing shader import started by the stage
        // lookups below, is handled by the catch below.
        const Json::Value document = Parser::ParseFile(path);
        const Json::Value& names = document["shaders"];
        std::vector<OGLShader*> shaders;
        // One pointer is pushed per name, in document order.
        shaders.reserve(names.size());
        ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
        for (const Json::Value& name : names)
        {
            ResourceWrapper<OGLShader> stage(std::dynamic_pointer_cast<TResource<OGLShader>>(
                resources.get(OGLShader::scType, name.asCString(), true)));
            shaders.push_back(stage.get());
        }

        std::shared_ptr<OGLProgram> program = Memory::MakeShared<OGLProgram>(shaders);
        // Handle 0 means the program did not link. It is still returned so the resource holds it,
        // and getError gives the reason.
        if (program->getHandle() == 0)
            detail::LogError("Gfx::OGLProgramImporter::LoadFromFile", "On shader file \"", path,
                             "\n: ", program->getError(), "\n");
        return program;
    }
    catch (const std::exception& e)
    {
        detail::LogError("Gfx::OGLProgramImporter::LoadFromFile", "On program file \"", path,
                         "\": ", e.what());
        // Every exception, whatever its cause, shows the OpenGL version message box and is
        // rethrown unchanged after the logging.
        ShowErrorMessageBox(
            "Murak: Ascent of Ash requires OpenGL 4.3 or higher, please update the drivers of "
            "your graphics card.\n\nSorry for the inconveniences :(\n\nLarkspur Crew");
        detail::LogError("Gfx::OGLProgramImporter::LoadFromFile",
                         "Invalid OpenGl version, closing the program.");
        throw;
    }
}

std::shared_ptr<IBase> OGLShaderImporter::LoadFromFile(const std::string& path,
                                                       const std::shared_ptr<IResource>&) const
{
    std::shared_ptr<OGLShader> shader = Memory::MakeShared<OGLShader>(path);
    // A nonzero handle means the stage compiled. On failure the runtime_error reaches the caller,
    // which for stages named by a program is OGLProgramImporter's catch.
    if (shader->getHandle() != 0)
        return shader;
    detail::LogError("Gfx::OGLShaderImporter::LoadFromFile", "On shader file \"", path, "\t",
                     shader->getError(), "\n");
    throw std::runtime_error("Could not compile shader.");
}

std::shared_ptr<IBase> ModelImporter::LoadFromFile(const std::string& path,
                                                   const std::shared_ptr<IResource>&) const
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    // A file that cannot be opened returns null, so the resource gets no content.
    if (!file.is_open())
    {
        detail::LogWarning("Gfx::ModelImporter::LoadFromFile", "Could not load the model \"", path, "\".");
        return nullptr;
    }
    std::shared_ptr<ModelData> model = Memory::MakeShared<ModelData>();
    // The path also serves as the model's name.
    model->mName = path;
    std::string reason;
    if (!LoadModelFromBinaryFile(*model, file, reason))
    {
        // Nothing of the file was registered; the model stays empty so that it is not read again on
        // every use.
        detail::LogWarning("Gfx::ModelImporter::LoadFromFile", "The model \"", path,
                           "\" is truncated or malformed: ", reason, "; it loads empty.");
        return model;
    }
    // A range of exactly 0 is only warned about; the model is still returned.
    if (model->mRange == 0.0f)
        detail::LogWarning("Gfx::ModelImporter::LoadFromFile", "Model '", path, "' has zero range.");
    return model;
}

std::shared_ptr<IBase> FontImporter::LoadFromFile(const std::string& path,
                                                  const std::shared_ptr<IResource>&) const
{
    // A font FreeType cannot open is kept empty (its texts are skipped), so it is not read again on every
    // use of its handle.
    std::shared_ptr<Font> font = Memory::MakeShared<Font>(path);
    font->Load(path, 256, 256);
    return font;
}

std::shared_ptr<IBase> TextureImporter::LoadFromFile(const std::string& path,
                                                     const std::shared_ptr<IResource>&) const
{
    std::shared_ptr<Texture> texture = Memory::MakeShared<Texture>(path);
    // A texture whose upload gave no GL name is set to kind 0.
    if (texture->getHandle() == 0)
        texture->setKind(0);

    ResourceWrapper<ResourceMetaData> meta =
        ISingleton<ResourceManager>::getInstance().get<ResourceMetaData>(path);
    // Metadata is applied only when the metadata resource exists, the texture has a GL name and a
    // deserializer singleton is alive. The texture is bound on unit 0 before Apply runs.
    if (const ResourceMetaData* data = meta.get();
        data != nullptr && texture->getHandle() != 0 && ISingleton<OpenGLDeserializer>::hasInstance())
    {
        texture->Bind(0);
        ISingleton<OpenGLDeserializer>::getInstance().Apply(data->getMetaData(),
                                                            meta.getUnderlyingResource()->getName());
    }
    return texture;
}

std::shared_ptr<IResource> TextureImporter::CreateErrorResource(const std::string& name) const
{
    // The error image is loaded afresh on each call through LoadFromFile. The result is stored
    // under the requested name, not under the error file's path.
    const std::string path = ResourceManager::getDataFolder() + "/textures/error_texture_d.jpg";
    std::shared_ptr<IResource> resource = CreateResource(name);
    std::shared_ptr<IBase> content = LoadFromFile(path, resource);
    UpdateUnderlyingResource(resource, content);
    // Kind 0 is set again after the content is attached, whether or not the error image uploaded.
    if (Texture* texture = dynamic_cast<Texture*>(content.get()))
        texture->setKind(0);
    return resource;
}

} // namespace Gfx
