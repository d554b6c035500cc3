#include "gfx/Importers.h"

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

std::shared_ptr<IBase> OGLProgramImporter::LoadFromFile(const std::string&,
                                                        const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

std::shared_ptr<IBase> OGLShaderImporter::LoadFromFile(const std::string&,
                                                       const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

std::shared_ptr<IBase> ModelImporter::LoadFromFile(const std::string&,
                                                   const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

std::shared_ptr<IBase> FontImporter::LoadFromFile(const std::string&, const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

std::shared_ptr<IBase> TextureImporter::LoadFromFile(const std::string&,
                                                     const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

std::shared_ptr<IResource> TextureImporter::CreateErrorResource(const std::string& name) const
{
    const std::string path = ResourceManager::getDataFolder() + "/textures/error_texture_d.jpg";
    std::shared_ptr<IResource> resource = Memory::MakeSharedSized<TResource<Texture>>(name);
    resource->setData(LoadFromFile(path, resource));
    return resource;
}

} // namespace Gfx
