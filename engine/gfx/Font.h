#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/Texture.h"

namespace Gfx
{

// Font: the content of a font resource (".TTF"). Load renders the character codes 32 to 122 once with
// FreeType at a fixed pixel size and keeps them as the layers of one single-channel 2D array texture
// (layer i holds code 32 + i, its bitmap at the texel origin, the rest of the layer zero), with each
// glyph's size, bearings and advance. The text renderer lays strings out from the records and samples
// the atlas; codes outside the table have no glyph (getGlyph gives null).
//
// Made by the font importer on the first use of the resource handle. A file FreeType cannot open stops
// the load after its warning: the font then has no glyphs and no atlas (isValid is false) and texts
// drawn with it are skipped. Without an OpenGL context only the glyph records are built. Owns its atlas
// texture. Main thread only, with the GL context current.
class Font : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    static constexpr int scFirstCode = 32;
    static constexpr int scLastCode = 122;
    static constexpr int scGlyphCount = scLastCode - scFirstCode + 1; // 91

    // FreeType's metrics of one glyph: bitmap size, bearings and the advance in 1/64 pixel.
    struct Glyph
    {
        std::int32_t width = 0;
        std::int32_t rows = 0;
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t advance = 0;
    };

    explicit Font(const std::string& path = std::string()) : mPath(path) {}
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override = default;

    // Renders the glyphs at the pixel size and builds the atlas. False when FreeType could not open the
    // file (logged; the font stays empty).
    bool Load(const std::string& path, unsigned pixelWidth, unsigned pixelHeight);

    // Metrics given in code (a font without a file: tools and tests of the layout). A list of another
    // length than 91 leaves the font without glyphs.
    void setMetrics(const std::vector<Glyph>& glyphs, std::int32_t cellWidth, std::int32_t cellHeight)
    {
        mGlyphs = glyphs.size() == scGlyphCount ? glyphs : std::vector<Glyph>();
        mCellWidth = cellWidth;
        mCellHeight = cellHeight;
    }

    // Copies a rendered bitmap row by row into a tight width x rows buffer; `pitch` is the byte step
    // between rows of the source (wider than the width when rows are padded, negative for a bitmap
    // stored bottom row first).
    static void CopyRows(const unsigned char* source, int pitch, int width, int rows,
                         std::vector<unsigned char>& out);

    // The glyph of a character code, null outside 32..122 or when the font has no glyphs.
    const Glyph* getGlyph(unsigned char code) const
    {
        if (code < scFirstCode || code > scLastCode || mGlyphs.size() != scGlyphCount)
            return nullptr;
        return &mGlyphs[code - scFirstCode];
    }
    const std::vector<Glyph>& getGlyphs() const { return mGlyphs; }
    std::int32_t getCellWidth() const { return mCellWidth; }
    std::int32_t getCellHeight() const { return mCellHeight; }
    GLuint getAtlasHandle() const { return mAtlas.getHandle(); }
    const Texture& getAtlas() const { return mAtlas; }
    const std::string& getPath() const { return mPath; }
    // Glyphs are present (the file was opened).
    bool isValid() const { return mGlyphs.size() == scGlyphCount; }

private:
    // Uploads the glyph bitmaps into a new array texture (only with a GL context).
    void BuildAtlas(const std::vector<std::vector<unsigned char>>& pixels);

    std::string mPath;
    Texture mAtlas;
    std::vector<Glyph> mGlyphs;
    std::int32_t mCellWidth = 0;
    std::int32_t mCellHeight = 0;
};

} // namespace Gfx
