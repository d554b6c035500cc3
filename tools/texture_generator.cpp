// texture_generator: writes a procedural texture as PNG, TGA or JPG (chosen by the output's extension),
// the same bytes on every run for the same arguments.
//
//   texture_generator [--channels N] [--seed S] <pattern> <width> <height> <out.png|out.tga|out.jpg>
//
// Patterns:
//   error        magenta and black checker (the stand-in for missing textures)
//   checker      two greys in 8 x 8 cells           bricks     a brick wall (diffuse)
//   normal       tangent-space normals of bumps      height     the bump heights (grey)
//   specular     grey speckles                       emissive   glowing dots on black
//   noise        value noise (grey)                  flat:R,G,B one colour (0 to 255 each)
//   sky:FACE     one face of the sky box (left, right, top, bottom, front, back)
//   ripples      tangent-space normals of value-noise ripples (water)
//   foam         white foam streaks on black          lava       glowing veins in a dark crust
// --channels writes 1 to 4 channels (default 4; JPG keeps at most 3). --seed changes the noise.
//
// Exit status: 0 written, 1 the file could not be written, 2 bad arguments.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace
{

// Fills a pixel buffer with a procedural pattern and hands it to stb_image_write, which picks PNG,
// TGA or JPG by the output's extension. main parses the options and the four positional arguments,
// then visits each pixel centre as (u, v) in (0, 1). For each pixel it asks Pattern, which
// dispatches on the pattern name to the drawing functions. Those functions return a float Colour,
// which main packs into 1 to 4 bytes per pixel. All randomness comes from Hash of lattice points
// and the seed, so equal arguments give equal bytes.
struct Colour
{
    // Channels are meant to lie in 0 to 1, and Byte clamps anything outside. Every pattern leaves
    // alpha at 1, so 2- and 4-channel output is fully opaque.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// Returns the bad-arguments status so callers can `return Usage();` directly. The list also names
// the menu patterns that Pattern accepts.
int Usage()
{
    std::cerr << "usage: texture_generator [--channels N] [--seed S] <pattern> <width> <height> <out>\n"
                 "patterns: error checker bricks normal height specular emissive noise flat:R,G,B sky:FACE\n"
                 "          ripples foam lava\n"
                 "          credits keyboard:R,G,B controller:R,G,B keys:eng|esp:R,G,B\n"
                 "          gamma:eng|esp:R,G,B (menu pictures framed in R,G,B; keys: the key legend,\n"
                 "          gamma: the brightness calibration, in English or Spanish)\n";
    return 2;
}

// A hash of the lattice point and the seed, in [0, 1).
float Hash(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps, so any x, y and seed, negatives included, hash without overflow
    // concerns before the xor-shift mixing.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only 24 bits are kept, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and never rounds up to 1.
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

float Smooth(float t)
{
    // The cubic 3t² − 2t³ runs from 0 at t = 0 to 1 at t = 1 with zero slope at both ends, and
    // gives 0.5 at t = 0.5.
    return t * t * (3.0f - 2.0f * t);
}

// Value noise with `cells` cells across the unit square, wrapping so the texture tiles.
float Noise(float u, float v, int cells, std::uint32_t seed)
{
    // Scales (u, v) to lattice units; every caller passes a positive cell count.
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0));
    const float fy = Smooth(y - static_cast<float>(y0));
    // The double modulo wraps negative indices as well as large ones: i = −1 with 8 cells gives
    // (−1 + 8) % 8 = 7, and i = 8 gives 0. So the right edge reuses the left edge's lattice values
    // and the texture tiles.
    auto at = [&](int i, int j)
    { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    // Bilinear blend of the four corner values, weighted by the smoothed fractions so the cell
    // edges show no creases.
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Rounded bumps on a 4 x 4 grid, 0 to 1.
float Bumps(float u, float v)
{
    // cu and cv are offsets from the centre of the current quarter cell, each in [−0.5, 0.5).
    // Doubling makes d reach 1 at an edge midpoint, so u = v = 0.125 (a centre) gives Smooth(1) =
    // 1 and corners stay 0.
    const float cu = u * 4.0f - std::floor(u * 4.0f) - 0.5f;
    const float cv = v * 4.0f - std::floor(v * 4.0f) - 0.5f;
    const float d = std::sqrt(cu * cu + cv * cv) * 2.0f;
    return d >= 1.0f ? 0.0f : Smooth(1.0f - d);
}

Colour Sky(const std::string& face, float u, float v, std::uint32_t seed)
{
    const Colour zenith{0.18f, 0.36f, 0.75f, 1.0f};
    const Colour horizon{0.75f, 0.82f, 0.92f, 1.0f};
    const Colour ground{0.22f, 0.2f, 0.18f, 1.0f};
    auto mix = [](const Colour& a, const Colour& b, float t) {
        return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
    };
    Colour c;
    // The top face darkens outward from its centre. The bottom face is plain ground. The side
    // faces run zenith to horizon over the upper half, then reach ground by v = 0.75 because (v −
    // 0.5) · 4 is clamped at 1.
    if (face == "top")
    {
        // The distance from the centre is scaled by about √2, so a corner (distance √0.5) gives d
        // ≈ 1 and is mixed 60% toward the horizon.
        const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 1.4142f;
        c = mix(zenith, horizon, d * 0.6f);
    }
    else if (face == "bottom")
        c = ground;
    else if (v < 0.5f) // image rows run top to bottom: the upper half is sky
        c = mix(zenith, horizon, Smooth(v * 2.0f));
    else
        c = mix(horizon, ground, Smooth((v - 0.5f) * 4.0f > 1.0f ? 1.0f : (v - 0.5f) * 4.0f));
    // Faint clouds above the horizon.
    if (face != "bottom" && (face == "top" || v < 0.5f))
    {
        // The product of two octaves only turns white above 0.3, so clouds stay sparse; for
        // example, a product of 0.5 gives t = 0.24.
        const float cloud = Noise(u, v, 8, seed) * Noise(u, v, 16, seed + 1);
        const float t = cloud > 0.3f ? (cloud - 0.3f) * 1.2f : 0.0f;
        c = mix(c, Colour{1.0f, 1.0f, 1.0f, 1.0f}, t > 1.0f ? 1.0f : t);
    }
    return c;
}

// The menu pictures: a dark panel inside a frame of the given colour, with simple shapes on it.
bool ReadRgb(const std::string& text, Colour& out)
{
    // Needs three comma-separated integers; the values are not range-checked, and Byte clamps them
    // later. "255,128,0" becomes (1, about 0.502, 0).
    int r = 0, g = 0, b = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d", &r, &g, &b) != 3)
        return false;
    out = Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, 1.0f};
    return true;
}

Colour Panel(float u, float v, const Colour& frame)
{
    // The frame is 3% of the width at the left and right and 5% of the height at the top and
    // bottom.
    const bool border = u < 0.03f || u > 0.97f || v < 0.05f || v > 0.95f;
    return border ? frame : Colour{0.08f, 0.09f, 0.12f, 1.0f};
}

// Rows of key caps, the space bar below them and four arrow keys at the right.
Colour Keyboard(float u, float v, const Colour& frame)
{
    Colour c = Panel(u, v, frame);
    const Colour cap{0.85f, 0.85f, 0.8f, 1.0f};
    if (v > 0.15f && v < 0.6f && u > 0.08f && u < 0.7f)
    {
        // Maps the key area to 10 columns by 3 rows. A cap fills the first 80% of its column and
        // 75% of its row, and the gaps show the panel.
        const float fu = (u - 0.08f) / 0.62f * 10.0f;
        const float fv = (v - 0.15f) / 0.45f * 3.0f;
        if (fu - std::floor(fu) < 0.8f && fv - std::floor(fv) < 0.75f)
            c = cap;
    }
    // The space bar row; the next lines paint three arrow keys in the frame colour, plus one above
    // the middle of them.
    if (v > 0.68f && v < 0.8f && u > 0.2f && u < 0.58f)
        c = cap;
    const bool arrowRow = v > 0.68f && v < 0.8f &&
                          ((u > 0.74f && u < 0.8f) || (u > 0.82f && u < 0.88f) || (u > 0.9f && u < 0.96f));
    if (arrowRow || (v > 0.54f && v < 0.66f && u > 0.82f && u < 0.88f))
        c = frame;
    return c;
}

// A 5 x 7 font for the key legends: seven rows from the top, bit 4 the leftmost column; null for a
// character it lacks (drawn as a space).
const unsigned char* Glyph(char c)
{
    // Lookups are by character offset. Only 'A'–'Z', '0'–'9' and '/' have glyphs, so lowercase or
    // other characters come out blank; the legends below are written in uppercase.
    static const unsigned char letters[26][7] = {
        {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
        {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
        {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
        {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
        {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
        {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
        {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
        {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
        {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}};
    static const unsigned char digits[10][7] = {
        {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
        {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
        {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
        {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};
    static const unsigned char slash[7] = {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
    if (c >= 'A' && c <= 'Z')
        return letters[c - 'A'];
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    return c == '/' ? slash : nullptr;
}

// Lines of text on a grid of `grid` x `grid` / 2 font pixels whatever the image size, 6 x 9 font pixels
// per character, from font pixel (10, top): whether (u, v) falls on a glyph's dot, and on which line.
bool TextDot(float u, float v, const char* const* lines, int lineCount, int top, int& line,
             float grid = 256.0f)
{
    const int fx = static_cast<int>(u * grid) - 10;
    const int fy = static_cast<int>(v * grid * 0.5f) - top;
    if (fx < 0 || fy < 0)
        return false;
    // Each character cell is 6 wide (5 dots plus a gap) and each line is 9 tall (7 rows plus 2 gap
    // rows); the gap positions fail the check below.
    line = fy / 9;
    const int row = fy % 9;
    const int column = fx / 6;
    const int bit = fx % 6;
    if (line >= lineCount || row >= 7 || bit >= 5)
        return false;
    const char* text = lines[line];
    if (column >= static_cast<int>(std::strlen(text)))
        return false;
    const unsigned char* glyph = Glyph(text[column]);
    // Bit 4 is the leftmost dot, so 0x10 >> bit walks the columns left to right.
    return glyph && (glyph[row] & (0x10 >> bit)) != 0;
}

// The keys and what they do, as text on a panel: the heading in the frame's colour.
Colour Keys(float u, float v, const Colour& frame, bool english)
{
    static const char* const englishLines[] = {"KEYS",
                                               "W A S D  WALK",
                                               "SHIFT    RUN",
                                               "L CLICK  USE / HOLD TO PUSH",
                                               "Q        LIFT",
                                               "SPACE    MAGNET",
                                               "E        SWAP PLAYERS",
                                               "Z X V    GIVE A POWER",
                                               "C        CENTRE THE CAMERA",
                                               "ESC      PAUSE",
                                               "F5 / F6  BACK TO A CHECKPOINT"};
    static const char* const spanishLines[] = {"TECLAS",
                                               "W A S D  ANDAR",
                                               "SHIFT    CORRER",
                                               "CLIC I   USAR / MANTENER EMPUJA",
                                               "Q        LEVANTAR",
                                               "ESPACIO  IMAN",
                                               "E        CAMBIAR DE PERSONAJE",
                                               "Z X V    DAR UN PODER",
                                               "C        CENTRAR LA CAMARA",
                                               "ESC      PAUSA",
                                               "F5 / F6  VOLVER A UN PUNTO DE CONTROL"};
    Colour c = Panel(u, v, frame);
    int line = 0;
    // lineCount is taken from the English array but used for either language, so both arrays must
    // hold the same number of lines.
    static_assert(sizeof(englishLines) == sizeof(spanishLines), "the legends have the same lines");
    const int lineCount = static_cast<int>(sizeof(englishLines) / sizeof(englishLines[0]));
    // The text starts 8 font pixels below the top, on the default 256-wide grid.
    if (TextDot(u, v, english ? englishLines : spanishLines, lineCount, 8, line))
        c = line == 0 ? frame : Colour{0.92f, 0.92f, 0.88f, 1.0f};
    return c;
}

// The brightness calibration picture: the advice in English or Spanish, ten grey steps from black to
// white, and below them a black field holding a symbol only a little lighter than black.
Colour Gamma(float u, float v, const Colour& frame, bool english)
{
    static const char* const englishLines[] = {"BRIGHTNESS", "RAISE IT UNTIL THE SYMBOL",
                                               "BELOW IS BARELY SEEN"};
    static const char* const spanishLines[] = {"BRILLO", "SUBELO HASTA QUE EL SIMBOLO",
                                               "DE ABAJO APENAS SE VEA"};
    Colour c = Panel(u, v, frame);
    int line = 0;
    // The coarser 180-wide grid makes each font pixel about 1.4 times as large as in Keys. The
    // three lines start 5 font pixels down.
    if (TextDot(u, v, english ? englishLines : spanishLines, 3, 5, line, 180.0f))
        return line == 0 ? frame : Colour{0.92f, 0.92f, 0.88f, 1.0f};
    if (v > 0.38f && v < 0.6f && u > 0.08f && u < 0.92f)
    {
        // floor(x · 10) gives 0 to 9, and dividing by 9 spans exactly black to white: the first
        // step is 0 and the last is 1.
        const float step = std::floor((u - 0.08f) / 0.84f * 10.0f) / 9.0f;
        return Colour{step, step, step, 1.0f};
    }
    if (v > 0.66f && v < 0.9f && u > 0.3f && u < 0.7f)
    {
        // Points whose squared distance from (0.5, 0.78), with horizontal distance stretched by
        // 2.2, lies within 0.0025 of 0.006 form a ring. The ring's level 0.06 packs to byte 15.
        const float dx = (u - 0.5f) * 2.2f;
        const float dy = v - 0.78f;
        const bool symbol = std::fabs(dx * dx + dy * dy - 0.006f) < 0.0025f;
        const float level = symbol ? 0.06f : 0.0f;
        return Colour{level, level, level, 1.0f};
    }
    return c;
}

// A pad: a rounded body, a cross at the left and four round buttons at the right.
Colour Controller(float u, float v, const Colour& frame)
{
    Colour c = Panel(u, v, frame);
    // The body is an ellipse with half-width 0.4 and half-height 0.3 about the centre; the cross
    // and buttons are painted over it.
    const float bx = (u - 0.5f) / 0.4f;
    const float by = (v - 0.5f) / 0.3f;
    if (bx * bx + by * by < 1.0f)
        c = Colour{0.75f, 0.75f, 0.78f, 1.0f};
    const bool cross = (std::fabs(u - 0.32f) < 0.03f && std::fabs(v - 0.5f) < 0.11f) ||
                       (std::fabs(v - 0.5f) < 0.05f && std::fabs(u - 0.32f) < 0.07f);
    if (cross)
        c = Colour{0.1f, 0.1f, 0.1f, 1.0f};
    const float buttons[4][2] = {{0.68f, 0.38f}, {0.68f, 0.62f}, {0.62f, 0.5f}, {0.74f, 0.5f}};
    for (const auto& b : buttons)
    {
        // The four buttons sit around (0.68, 0.5), with horizontal distance stretched by 1.8 and a
        // squared radius of 0.004.
        const float dx = (u - b[0]) * 1.8f;
        const float dy = v - b[1];
        if (dx * dx + dy * dy < 0.004f)
            c = frame;
    }
    return c;
}

// Lines of "text": bars of varying length, centred, a wider one for the heading.
Colour Credits(float u, float v, std::uint32_t seed)
{
    Colour c = Panel(u, v, Colour{0.9f, 0.75f, 0.35f, 1.0f});
    // Splits the height into 12 bands and fills only bands 1 to 10, each only in its top 45%, so
    // bands 0 and 11 frame the text.
    const float line = v * 12.0f;
    const int row = static_cast<int>(line);
    if (row < 1 || row > 10 || line - static_cast<float>(row) > 0.45f)
        return c;
    // The heading bar has half-length 0.3; the other bars get 0.1 to 0.35 from Hash, so the seed
    // changes their lengths.
    const float half = row == 1 ? 0.3f : 0.1f + 0.25f * Hash(row, 0, seed);
    if (std::fabs(u - 0.5f) < half)
        c = row == 1 ? Colour{0.9f, 0.75f, 0.35f, 1.0f} : Colour{0.8f, 0.8f, 0.8f, 1.0f};
    return c;
}

// Returns false for an unknown name or a malformed colour or face, and main turns that into a
// usage error. The two checkers use pixel coordinates, so their cells are 8 pixels whatever the
// size; the other patterns use (u, v).
bool Pattern(const std::string& name, float u, float v, int x, int y, std::uint32_t seed, Colour& out)
{
    if (name == "error")
    {
        const bool odd = ((x / 8) + (y / 8)) % 2 == 1;
        out = odd ? Colour{1.0f, 0.0f, 1.0f, 1.0f} : Colour{0.0f, 0.0f, 0.0f, 1.0f};
    }
    else if (name == "checker")
    {
        const float g = ((x / 8) + (y / 8)) % 2 == 1 ? 0.75f : 0.35f;
        out = Colour{g, g, g, 1.0f};
    }
    else if (name == "bricks")
    {
        const float rows = 8.0f;
        const float row = std::floor(v * rows);
        // There are 4 bricks across and 8 rows, and odd rows shift half a brick.
        const float shifted = u * 4.0f + (static_cast<int>(row) % 2 == 1 ? 0.5f : 0.0f);
        const float fu = shifted - std::floor(shifted);
        const float fv = v * rows - row;
        // Mortar takes 4% of each brick's width and 8% of each row's height.
        const bool mortar = fu < 0.04f || fv < 0.08f;
        const float n = Noise(u, v, 32, seed) * 0.15f;
        out = mortar ? Colour{0.7f, 0.68f, 0.62f, 1.0f} : Colour{0.55f + n, 0.25f + n * 0.5f, 0.18f, 1.0f};
    }
    else if (name == "normal")
    {
        // Central differences with a step of 1/256 give the slope, softened by 0.05. The normal
        // (−dx, −dy, 1) is normalised and packed from [−1, 1] into [0, 1], so flat areas come out
        // (0.5, 0.5, 1).
        const float e = 1.0f / 256.0f;
        const float dx = (Bumps(u + e, v) - Bumps(u - e, v)) / (2.0f * e) * 0.05f;
        const float dy = (Bumps(u, v + e) - Bumps(u, v - e)) / (2.0f * e) * 0.05f;
        float nx = -dx, ny = -dy, nz = 1.0f;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= length;
        ny /= length;
        nz /= length;
        out = Colour{nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, 1.0f};
    }
    else if (name == "height")
    {
        const float h = Bumps(u, v);
        out = Colour{h, h, h, 1.0f};
    }
    else if (name == "specular")
    {
        const float s = Noise(u, v, 64, seed) > 0.7f ? 0.9f : 0.2f;
        out = Colour{s, s, s, 1.0f};
    }
    else if (name == "emissive")
    {
        const float glow = Bumps(u, v);
        out = Colour{glow, glow * 0.6f, glow * 0.2f, 1.0f};
    }
    else if (name == "noise")
    {
        // The octave weights sum to 1, so the result stays in [0, 1).
        const float n = Noise(u, v, 8, seed) * 0.5f + Noise(u, v, 16, seed + 7) * 0.3f +
                        Noise(u, v, 32, seed + 13) * 0.2f;
        out = Colour{n, n, n, 1.0f};
    }
    else if (name == "ripples")
    {
        const auto height = [seed](float a, float b)
        { return Noise(a, b, 8, seed) * 0.6f + Noise(a, b, 16, seed + 5) * 0.4f; };
        const float e = 1.0f / 256.0f;
        // Built the same way as "normal", but from two noise octaves and with a gentler 0.02 slope
        // factor.
        const float dx = (height(u + e, v) - height(u - e, v)) / (2.0f * e) * 0.02f;
        const float dy = (height(u, v + e) - height(u, v - e)) / (2.0f * e) * 0.02f;
        const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
        out =
            Colour{-dx / length * 0.5f + 0.5f, -dy / length * 0.5f + 0.5f, 1.0f / length * 0.5f + 0.5f, 1.0f};
    }
    else if (name == "foam")
    {
        const float n = Noise(u, v, 16, seed) * 0.7f + Noise(u, v, 32, seed + 3) * 0.3f;
        // Stretches noise from 0.6 to 1 onto 0 to 1; n = 0.8 gives 0.5.
        const float f = n > 0.6f ? (n - 0.6f) / 0.4f : 0.0f;
        out = Colour{f, f, f, 1.0f};
    }
    else if (name == "lava")
    {
        const float n = Noise(u, v, 8, seed) * 0.6f + Noise(u, v, 32, seed + 9) * 0.4f;
        // Veins where the noise crosses its middle value.
        const float vein = 1.0f - std::fabs(n - 0.5f) * 6.0f;
        const float glow = vein > 0.0f ? vein : 0.0f;
        out = Colour{0.15f + glow * 0.85f, 0.03f + glow * 0.45f, glow * 0.08f, 1.0f};
    }
    else if (name.rfind("flat:", 0) == 0)
    {
        int r = 0, g = 0, b = 0;
        // Skips the five characters of "flat:".
        if (std::sscanf(name.c_str() + 5, "%d,%d,%d", &r, &g, &b) != 3)
            return false;
        out = Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                     static_cast<float>(b) / 255.0f, 1.0f};
    }
    // The menu pictures are drawn with v growing downwards; a quad shows the file's last row at its top.
    else if (name == "credits")
        out = Credits(u, 1.0f - v, seed);
    else if (name.rfind("keyboard:", 0) == 0 || name.rfind("controller:", 0) == 0)
    {
        // The names are told apart by their first letter. The offsets 9 and 11 are the lengths of
        // "keyboard:" and "controller:".
        const bool keyboard = name[0] == 'k';
        Colour frame;
        if (!ReadRgb(name.substr(keyboard ? 9 : 11), frame))
            return false;
        out = keyboard ? Keyboard(u, 1.0f - v, frame) : Controller(u, 1.0f - v, frame);
    }
    else if (name.rfind("keys:eng:", 0) == 0 || name.rfind("keys:esp:", 0) == 0)
    {
        Colour frame;
        // 9 is the length of "keys:eng:", and characters 5 to 7 hold the language.
        if (!ReadRgb(name.substr(9), frame))
            return false;
        out = Keys(u, 1.0f - v, frame, name.compare(5, 3, "eng") == 0);
    }
    else if (name.rfind("gamma:eng:", 0) == 0 || name.rfind("gamma:esp:", 0) == 0)
    {
        Colour frame;
        // 10 is the length of "gamma:eng:", and characters 6 to 8 hold the language.
        if (!ReadRgb(name.substr(10), frame))
            return false;
        out = Gamma(u, 1.0f - v, frame, name.compare(6, 3, "eng") == 0);
    }
    else if (name.rfind("sky:", 0) == 0)
    {
        const std::string face = name.substr(4);
        if (face != "left" && face != "right" && face != "top" && face != "bottom" && face != "front" &&
            face != "back")
            return false;
        // Unlike the menu pictures, the sky uses v unflipped, so row 0 is the top of the sky.
        out = Sky(face, u, v, seed);
    }
    else
        return false;
    return true;
}

unsigned char Byte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    // Rounds to the nearest byte: 0.5 · 255 = 127.5 becomes 128.
    return static_cast<unsigned char>(std::lround(clamped * 255.0f));
}

} // namespace

int main(int argc, char** argv)
{
    int channels = 4;
    std::uint32_t seed = 1;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Options may appear anywhere and consume the next argument. strtol yields 0 for text
        // without digits, which fails the channel check, and a negative seed wraps to a large
        // unsigned value.
        if ((arg == "--channels" || arg == "--seed") && i + 1 < argc)
        {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (arg == "--channels")
                channels = static_cast<int>(value);
            else
                seed = static_cast<std::uint32_t>(value);
        }
        else
            args.push_back(arg);
    }
    if (args.size() != 4 || channels < 1 || channels > 4)
        return Usage();
    const std::string& pattern = args[0];
    const int width = std::atoi(args[1].c_str());
    const int height = std::atoi(args[2].c_str());
    const std::string& out = args[3];
    // Sizes are capped at 8192 on each side, and the buffer size is computed in size_t.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return Usage();
    // The extension is the last four characters in either listed case, so names such as ".jpeg"
    // fall to Usage.
    const std::string extension = out.size() >= 4 ? out.substr(out.size() - 4) : std::string();
    // JPG keeps 1 or 2 channels as asked but cuts 4 down to 3.
    if (extension == ".jpg" || extension == ".JPG")
        channels = channels > 3 ? 3 : channels;
    else if (extension != ".png" && extension != ".PNG" && extension != ".tga" && extension != ".TGA")
        return Usage();

    // Interleaved pixels with rows top to bottom and a stride of width · channels.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Colour c;
            // Samples pixel centres: x = 0 in a width of 4 gives u = 0.125.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // A bad pattern name fails on the first pixel, before anything is written.
            if (!Pattern(pattern, u, v, x, y, seed, c))
                return Usage();
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
            // The grey used for 1 and 2 channels is a plain average of red, green and blue.
            const float grey = (c.r + c.g + c.b) / 3.0f;
            switch (channels)
            {
            case 1:
                p[0] = Byte(grey);
                break;
            case 2:
                p[0] = Byte(grey);
                p[1] = Byte(c.a);
                break;
            // Covers both 3 and 4 channels; alpha is added only for 4.
            default:
                p[0] = Byte(c.r);
                p[1] = Byte(c.g);
                p[2] = Byte(c.b);
                if (channels == 4)
                    p[3] = Byte(c.a);
            }
        }

    int written = 0;
    if (extension == ".png" || extension == ".PNG")
        written = stbi_write_png(out.c_str(), width, height, channels, pixels.data(), width * channels);
    else if (extension == ".tga" || extension == ".TGA")
        written = stbi_write_tga(out.c_str(), width, height, channels, pixels.data());
    else
        written = stbi_write_jpg(out.c_str(), width, height, channels, pixels.data(), 90);
    // stb_image_write returns 0 when it cannot write the file.
    if (written == 0)
    {
        std::cerr << "texture_generator: cannot write \"" << out << "\"\n";
        return 1;
    }
    return 0;
}
