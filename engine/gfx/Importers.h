#pragma once
// The importers of the graphics resources, registered by Gfx::Graphics::Initialize:
//   ".prog" -> OGLProgramImporter; ".vert", ".frag", ".geom" -> one OGLShaderImporter;
//   ".png", ".PNG", ".tga", ".TGA", ".jpg", ".JPG" -> one TextureImporter; ".model" -> ModelImporter;
//   ".TTF" -> FontImporter.
// Reading the files is not in place yet: each LoadFromFile gives an empty content pointer, which the
// resource manager treats as a file that cannot be used (the next use asks again).

#include <memory>
#include <string>

#include "core/RTTI.h"
#include "gfx/Font.h"
#include "gfx/ModelData.h"
#include "gfx/OGLProgram.h"
#include "gfx/OGLShader.h"
#include "gfx/Texture.h"
#include "world/TResourceImporter.h"

namespace Gfx
{

class OGLProgramImporter : public TResourceImporter<OGLProgram>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

class OGLShaderImporter : public TResourceImporter<OGLShader>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

class ModelImporter : public TResourceImporter<ModelData>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

class FontImporter : public TResourceImporter<Font>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

// The texture importer also stands in for textures that have no file: CreateErrorResource makes a
// texture resource under the requested name holding the content of "error_texture_d.jpg" of the data
// folder's textures folder.
class TextureImporter : public TResourceImporter<Texture>
{
public:
    RTTI_DECLARE_TYPE;

    std::shared_ptr<IResource> CreateErrorResource(const std::string& name) const override;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

} // namespace Gfx
