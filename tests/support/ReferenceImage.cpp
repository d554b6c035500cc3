/*
 * Compares a bottom-up RGBA frame with a stored PNG. KeepsReferenceImage checks the frame's size,
 * then either writes the frame as the new reference, when the environment asks for it, or loads
 * the PNG with four channels forced. It then flips the PNG's rows into the frame's order and asks
 * CompareImages for the channel differences. WritePng goes through stb with a negative stride, so
 * the file comes out top-down. A failing comparison leaves a copy of the frame in the temporary
 * folder.
 */
#include "ReferenceImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

namespace
{
// Both limits are per channel, out of 255. A difference of 8 still passes and 9 fails; the mean
// must stay strictly under scAllowedMean.
constexpr int scAllowedChannel = 8;
constexpr double scAllowedMean = 1.0;

std::string ReferencePath(const std::string& name)
{
    return std::string(LARKSPUR_TEST_DATA_DIR) + "/frame_images/" + name + ".png";
}

} // namespace

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const int stride = width * 4;
    // The data pointer starts at the last row and steps back one row at a time, so the bottom-up
    // buffer is written top-down without a copy; for 640 x 360 the stride is 2560 and the start
    // offset is 359 * 2560.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data() + std::size_t(height - 1) * stride,
                          -stride) != 0;
}

ImageDifference CompareImages(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    ImageDifference result;
    // Mismatched sizes or empty input report the worst mean and the worst largest difference, so
    // any check against the allowed limits fails.
    if (a.size() != b.size() || a.empty())
    {
        result.mean = 255.0;
        result.largest = 255;
        return result;
    }
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Byte 3 of each pixel is alpha and is left out of the sums.
        if (i % 4 == 3)
            continue;
        const int d = std::abs(int(a[i]) - int(b[i]));
        total += std::uint64_t(d);
        result.largest = std::max(result.largest, d);
        if (d > scAllowedChannel)
            ++result.beyond;
    }
    // The divisor counts colour channels only: a 640 x 360 frame has 921600 bytes, 230400 pixels
    // and 691200 colour channels.
    result.mean = double(total) / double(a.size() / 4 * 3);
    return result;
}

::testing::AssertionResult KeepsReferenceImage(const std::string& name, const std::vector<std::uint8_t>& rgba,
                                               int width, int height)
{
    // This also catches a reader that read nothing, because an empty buffer fails for any nonzero
    // size.
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return ::testing::AssertionFailure() << "no frame of " << width << " x " << height << " was read";
    const std::string reference = ReferencePath(name);
    const char* write = std::getenv("LARKSPUR_WRITE_REFERENCE_IMAGES");
    // Only the exact value "1" writes a reference; any other value compares as usual.
    if (write != nullptr && std::strcmp(write, "1") == 0)
    {
        if (!WritePng(reference, rgba, width, height))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument forces RGBA output whatever the file holds; channels then only reports the
    // file's own channel count.
    stbi_uc* pixels = stbi_load(reference.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr)
        return ::testing::AssertionFailure() << "cannot read " << reference;
    // The PNG's rows run from the top: turn them into the window's order.
    std::vector<std::uint8_t> expected(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(expected.data() + std::size_t(y) * w * 4, pixels + std::size_t(h - 1 - y) * w * 4,
                    std::size_t(w) * 4);
    stbi_image_free(pixels);
    // The size check comes after the free, so the loaded pixels are released on this failure path
    // too.
    if (w != width || h != height)
        return ::testing::AssertionFailure() << reference << " is " << w << " x " << h;
    const ImageDifference difference = CompareImages(rgba, expected);
    if (difference.mean < scAllowedMean && difference.largest <= scAllowedChannel)
        return ::testing::AssertionSuccess();
    const std::string actual =
        (std::filesystem::temp_directory_path() / ("larkspur-frame-" + name + ".png")).string();
    // The write's result is ignored, and the failure message names the path either way.
    WritePng(actual, rgba, width, height);
    return ::testing::AssertionFailure()
           << name << ": mean difference " << difference.mean << "/255, largest " << difference.largest
           << "/255, " << difference.beyond << " channels beyond " << scAllowedChannel << "; the frame is in "
           << actual;
}
