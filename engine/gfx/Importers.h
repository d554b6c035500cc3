#pragma once
// The importers of the graphics resources, registered by Gfx::Graphics::Initialize:
//   ".prog" -> OGLProgramImporter; ".vert", ".frag", ".geom" -> one OGLShaderImporter;
//   ".png", ".PNG", ".tga", ".TGA", ".jpg", ".JPG" -> one TextureImporter; ".model" -> ModelImporter;
//   ".TTF" -> FontImporter.
//
// Shaders and programs: a stage that fails to build is logged with the compiler's text and throws; the
// program importer turns any exception on its way (an unreadable document, a stage that does not compile)
// into the "OpenGL 4.3" message box (through the window's message-box seam), an ERROR entry and the same
// exception again, which ends the run. A program naming a stage that has no resource, or failing to
// link, is logged and returned with GL name 0.
// Textures: see TextureImporter. Models: see gfx/ModelFile.h; a file that cannot be opened gives no
// content, a truncated or malformed one an empty model, each with one warning naming the file.
// Fonts: the glyphs rendered at 256 x 256 pixels (see Font); a file FreeType cannot open gives an empty
// font after one warning.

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

// The texture importer decodes the image, uploads it and applies its metadata (the "<file>.meta"
// resource, else "default_meta<extension>.meta") to it. It also stands in for textures that have no file:
// CreateErrorResource makes a texture resource under the requested name holding the content of
// "error_texture_d.jpg" of the data folder's textures folder, with kind 0.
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
