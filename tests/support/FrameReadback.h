#pragma once
// Test helper for render tests: listens to the frames the engine draws while it lives. Just before each
// swap it calls ReadFrame, where a derived reader reads pixels of the finished frame from the window's
// back buffer (ReadPixel); after each frame it counts the frame and collects OpenGL's errors, so a test
// can require frames that leave OpenGL without an error (NoGlErrors). Make it after the EngineHarness and
// destroy it before the harness; main thread only.
//
//     PointReader reader;
//     reader.points = {{320, 180}};
//     engine.RunFrames(2);
//     EXPECT_TRUE(reader.NoGlErrors());
//     reader.pixels[0].sum();

#include <cstdint>
#include <ostream>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "core/Listener.h"
#include "gfx/GraphicsEvents.h"
#include "platform/GLFunctions.h"

// One pixel's colour channels, 0 to 255.
struct Pixel
{
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
    bool isBlack(int tolerance = 2) const { return r <= tolerance && g <= tolerance && b <= tolerance; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p);

class FrameReadback : public Messaging::Listener
{
public:
    FrameReadback();

    // The window pixel at x, y (y up) of the current read buffer.
    static Pixel ReadPixel(int x, int y);
    // Success when no OpenGL error was collected, else a failure naming the first one.
    ::testing::AssertionResult NoGlErrors() const;

    std::vector<GLenum> errors;
    unsigned frames = 0;

protected:
    virtual void ReadFrame() {}

private:
    void OnPreSwap(const PreSwapBuffersEvent&) { ReadFrame(); }
    void OnPostRender(const PostRenderEvent&);
};

// Reads the listed window pixels of every frame into `pixels`, in the same order.
class PointReader : public FrameReadback
{
public:
    std::vector<glm::ivec2> points;
    std::vector<Pixel> pixels;

protected:
    void ReadFrame() override;
};

// Reads the whole window of every frame (width x height pixels, RGBA rows from the bottom).
class WholeFrameReader : public FrameReadback
{
public:
    WholeFrameReader(int width, int height) : mWidth(width), mHeight(height) {}

    Pixel at(int x, int y) const;

    std::vector<std::uint8_t> rgba;

protected:
    void ReadFrame() override;

private:
    int mWidth;
    int mHeight;
};
