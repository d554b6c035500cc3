/*
 * Registers both handlers on the global event bus at construction: each pre-swap event has the
 * derived reader read the finished frame, and each post-render event counts the frame and drains
 * OpenGL's error queue into `errors`.
 */
#include "FrameReadback.h"

#include "core/Messaging.h"

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

FrameReadback::FrameReadback()
{
    get_event_handler().register_global_handler(this, &FrameReadback::OnPreSwap);
    get_event_handler().register_global_handler(this, &FrameReadback::OnPostRender);
}

Pixel FrameReadback::ReadPixel(int x, int y)
{
    std::uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

::testing::AssertionResult FrameReadback::NoGlErrors() const
{
    if (errors.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first error 0x" << std::hex << errors.front();
}

void FrameReadback::OnPostRender(const PostRenderEvent&)
{
    ++frames;
    // glGetError hands back one queued error per call, so the loop runs until GL_NO_ERROR to empty
    // the queue.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        errors.push_back(error);
}

void PointReader::ReadFrame()
{
    pixels.clear();
    for (const glm::ivec2& at : points)
        pixels.push_back(ReadPixel(at.x, at.y));
}

Pixel WholeFrameReader::at(int x, int y) const
{
    // Four bytes per pixel, rows from the bottom: at width 320, pixel (2, 1) starts at (320 + 2) *
    // 4 = 1288.
    const std::size_t i = (std::size_t(y) * std::size_t(mWidth) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void WholeFrameReader::ReadFrame()
{
    // Sized to exactly width x height RGBA pixels before each read.
    rgba.assign(std::size_t(mWidth) * std::size_t(mHeight) * 4, 0);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}
