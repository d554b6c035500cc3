// Fonts: FreeType glyph records, the cell size, the space glyph, a file that cannot be opened and the
// row-by-row copy of padded bitmaps. Needs no window: without a GL context only the records are built.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/Font.h"

#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"

namespace
{
const char* const scDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public EngineBusTest
{
};

TEST_F(FontTest, RendersNinetyOneGlyphsWithTheLargestBitmapAsCell)
{
    Gfx::Font font(scDejaVu);
    ASSERT_TRUE(font.Load(scDejaVu, 256, 256));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.getGlyphs().size(), 91u);

    int widest = 0;
    int tallest = 0;
    for (const Gfx::Font::Glyph& g : font.getGlyphs())
    {
        widest = std::max(widest, g.width);
        tallest = std::max(tallest, g.rows);
    }
    EXPECT_EQ(font.getCellWidth(), widest);
    EXPECT_EQ(font.getCellHeight(), tallest);
    // At 256 pixels the capitals stand well over a hundred pixels.
    EXPECT_GT(font.getCellHeight(), 150);

    // The space has no bitmap, only an advance; letters have both.
    const Gfx::Font::Glyph* space = font.getGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->rows, 0);
    EXPECT_GT(space->advance, 0);
    const Gfx::Font::Glyph* a = font.getGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, &font.getGlyphs()['A' - 32]);
    EXPECT_GT(a->width, 0);
    EXPECT_GT(a->top, 0);
    EXPECT_EQ(a->advance % 64, 0); // whole pixels at this size, in 26.6 fixed point

    // Codes outside 32..122 have no glyph.
    for (unsigned char code : {0, 31, 123, 127, 0xC3, 0xFF})
        EXPECT_EQ(font.getGlyph(code), nullptr) << int(code);
    EXPECT_NE(font.getGlyph('z'), nullptr);
}

TEST_F(FontTest, AFileFreeTypeCannotOpenLeavesAnEmptyFontWithAWarning)
{
    Gfx::Font font("nowhere.TTF");
    ConsoleCapture log;
    EXPECT_FALSE(font.Load("nowhere.TTF", 256, 256));
    EXPECT_EQ(log.Take(), "WARNING Gfx::Font::Load: ERROR::FREETYPE: Failed to load font \"nowhere.TTF\"\n");
    EXPECT_FALSE(font.isValid());
    EXPECT_EQ(font.getGlyph('A'), nullptr);
    EXPECT_EQ(font.getAtlasHandle(), 0u);
}

TEST_F(FontTest, BitmapsAreCopiedRowByRowWithTheirPitch)
{
    // Three rows of two pixels, each row padded to four bytes.
    const std::vector<unsigned char> padded = {1, 2, 99, 99, 3, 4, 99, 99, 5, 6, 99, 99};
    std::vector<unsigned char> out;
    Gfx::Font::CopyRows(padded.data(), 4, 2, 3, out);
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

    // A negative pitch: the bottom row comes first in memory.
    const std::vector<unsigned char> bottomUp = {5, 6, 99, 3, 4, 99, 1, 2, 99};
    Gfx::Font::CopyRows(bottomUp.data(), -3, 2, 3, out);
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

    // A pitch narrower than the width cannot be a bitmap: nothing is read.
    Gfx::Font::CopyRows(padded.data(), 1, 2, 3, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
