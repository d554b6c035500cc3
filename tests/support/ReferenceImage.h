#pragma once
// Test helper: compares a frame read from the window (RGBA rows from the bottom, as glReadPixels gives
// them) with a reference image kept in tests/data/frame_images/<name>.png. The frame keeps its image when
// the mean absolute difference of its colour channels stays under 1/255 and no channel differs by more
// than 8/255. With LARKSPUR_WRITE_REFERENCE_IMAGES=1 in the environment the frame becomes the new
// reference instead (and the check passes); a failing check writes the frame beside the temporary folder
// ("<tmp>/larkspur-frame-<name>.png") so the two can be looked at side by side.
//
//     WholeFrameReader reader(640, 360);
//     engine.RunFrames(10);
//     EXPECT_TRUE(KeepsReferenceImage("lit_room", reader.rgba, 640, 360));

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct ImageDifference
{
    double mean = 0.0;      // mean absolute difference of the R, G and B channels, 0 to 255
    int largest = 0;        // largest difference of one channel
    std::size_t beyond = 0; // channels that differ by more than the allowed 8
};

// Writes a frame (RGBA rows from the bottom, the window's order) as a PNG from the top; false on failure.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

// Differences of two RGBA images of the same size (alpha is not compared).
ImageDifference CompareImages(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

::testing::AssertionResult KeepsReferenceImage(const std::string& name, const std::vector<std::uint8_t>& rgba,
                                               int width, int height);
