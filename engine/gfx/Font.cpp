/*
 * Loads a font with FreeType at the requested pixel size. Each code from scFirstCode to scLastCode
 * gets its metrics in mGlyphs and its bitmap copied tightly packed, top row first. With a GL
 * context, the bitmaps then go into a 2D array texture with one layer per glyph, each layer the
 * size of the largest glyph cell; without a context, only the metrics are kept. Load clears the
 * previous glyphs first, so a failed face leaves the font empty.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/Console.h"
#include "platform/Window.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Gfx::Font, "class Gfx::Font", IBase);
RESOURCE_DEFINE_TYPES(Gfx::Font, "class Gfx::Font");

namespace Gfx
{

namespace
{
bool HasGLContext()
{
    return ISingleton<Window>::hasInstance() && ISingleton<Window>::getInstance().getContext() != nullptr &&
           glTexStorage3D != nullptr;
}
} // namespace

void Font::CopyRows(const unsigned char* source, int pitch, int width, int rows,
                    std::vector<unsigned char>& out)
{
    out.clear();
    // A pitch smaller in magnitude than the width could not hold a row, so the output stays empty.
    if (source == nullptr || width <= 0 || rows <= 0 || std::abs(pitch) < width)
        return;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    // A negative pitch means the buffer starts at the bottom row: the top row is the last one in memory.
    const unsigned char* row =
        pitch >= 0 ? source : source + static_cast<std::ptrdiff_t>(-pitch) * (rows - 1);
    // Example: pitch -4, width 3 and rows 2 start at source + 4 and step back to source, copying
    // three of every four bytes.
    for (int r = 0; r < rows; ++r, row += pitch)
        std::copy(row, row + width, out.begin() + static_cast<std::ptrdiff_t>(r) * width);
}

bool Font::Load(const std::string& path, unsigned pixelWidth, unsigned pixelHeight)
{
    mGlyphs.clear();
    mCellWidth = 0;
    mCellHeight = 0;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        detail::LogWarning("Gfx::Font::Load", "ERROR::FREETYPE: Could not init FreeType Library");
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
        // Without a face there is nothing to render: the font stays empty and its texts are skipped.
        detail::LogWarning("Gfx::Font::Load", "ERROR::FREETYPE: Failed to load font \"", path, "\"");
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, pixelWidth, pixelHeight);

    mGlyphs.resize(scGlyphCount);
    std::vector<std::vector<unsigned char>> pixels(scGlyphCount);
    for (int code = scFirstCode; code <= scLastCode; ++code)
    {
        // Glyphs are stored by their offset from scFirstCode, so scFirstCode + 1 goes to index 1
        // of both mGlyphs and pixels.
        const int i = code - scFirstCode;
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            detail::LogWarning("Gfx::Font::Load", "ERROR::FREETYTPE: Failed to load Glyph");
        const FT_GlyphSlot slot = face->glyph;
        Glyph& glyph = mGlyphs[i];
        glyph.width = static_cast<std::int32_t>(slot->bitmap.width);
        glyph.rows = static_cast<std::int32_t>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<std::int32_t>(slot->advance.x);
        // The cell takes the widest and the tallest glyph separately: glyphs of 10x12 and 14x9
        // give a 14x12 cell.
        mCellWidth = std::max(mCellWidth, glyph.width);
        mCellHeight = std::max(mCellHeight, glyph.rows);
        // Empty glyphs such as a space have no pixels and leave their layer blank.
        if (glyph.width != 0 && glyph.rows != 0)
            CopyRows(slot->bitmap.buffer, slot->bitmap.pitch, glyph.width, glyph.rows, pixels[i]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // glTexStorage3D is checked as well, since the atlas needs it.
    if (HasGLContext())
        BuildAtlas(pixels);
    return true;
}

void Font::BuildAtlas(const std::vector<std::vector<unsigned char>>& pixels)
{
    mAtlas.Release();
    if (mCellWidth <= 0 || mCellHeight <= 0)
        return;
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(mCellWidth) * mCellHeight, 0);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    Texture::NoteBound(name);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_R8, mCellWidth, mCellHeight, scGlyphCount);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Single-byte rows of odd widths are not padded, so the default four-byte alignment would
    // misread a width such as 3.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < scGlyphCount; ++i)
    {
        // Each layer is cleared first, since its storage starts undefined; the glyph then goes in
        // at offset (0, 0) of that layer.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, mCellWidth, mCellHeight, 1, GL_RED, GL_UNSIGNED_BYTE,
                        zeros.data());
        const Glyph& glyph = mGlyphs[i];
        if (!pixels[i].empty())
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, glyph.width, glyph.rows, 1, GL_RED,
                            GL_UNSIGNED_BYTE, pixels[i].data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    Texture::NoteBound(0);
    // The atlas is not counted in the memory statistics.
    mAtlas.Adopt(name, mCellWidth, mCellHeight, 0);
}

} // namespace Gfx
