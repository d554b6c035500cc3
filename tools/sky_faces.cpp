// sky_faces: writes the six faces of the game's sky box ("sky_left.tga" ... "sky_back.tga") into the
// folder given as its argument: small uncompressed 24-bit TGA images, a clear sky that fades from a deep
// blue overhead to a pale haze at the horizon over a dusky ground. The output depends on nothing but this
// program, so the build can re-create the committed files byte for byte.
//
//     sky_faces data/textures/sky

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int scSize = 32;

struct Colour
{
    float r, g, b;
};

const Colour scZenith{0.16f, 0.34f, 0.72f};
const Colour scHorizon{0.66f, 0.78f, 0.90f};
const Colour scGround{0.20f, 0.17f, 0.16f};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t Byte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// colourOf(row) gives the colour of a row, row 0 at the top of the image.
template <typename RowColour> bool WriteFace(const std::string& path, RowColour colourOf)
{
    std::vector<std::uint8_t> bytes = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(scSize), 0, std::uint8_t(scSize), 0, 24, 0x20};
    for (int row = 0; row < scSize; ++row)
    {
        const Colour c = colourOf(row);
        for (int column = 0; column < scSize; ++column)
        {
            bytes.push_back(Byte(c.b)); // TGA stores blue, green, red
            bytes.push_back(Byte(c.g));
            bytes.push_back(Byte(c.r));
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // The sides: zenith blue at the top row to haze at the middle (the horizon), ground below it.
    const auto side = [](int row)
    {
        const float t = float(row) / float(scSize - 1);
        return t <= 0.5f ? Mix(scZenith, scHorizon, t * 2.0f) : Mix(scHorizon, scGround, (t - 0.5f) * 2.0f);
    };
    bool ok = true;
    for (const char* name : {"sky_left", "sky_right", "sky_front", "sky_back"})
        ok = WriteFace(folder + "/" + name + ".tga", side) && ok;
    ok = WriteFace(folder + "/sky_top.tga", [](int) { return scZenith; }) && ok;
    ok = WriteFace(folder + "/sky_bottom.tga", [](int) { return scGround; }) && ok;
    if (!ok)
    {
        std::fprintf(stderr, "sky_faces: could not write the faces into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
