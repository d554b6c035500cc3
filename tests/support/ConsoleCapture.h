#pragma once
// Test helpers for what the console writes: ConsoleCapture holds everything echoed to standard output
// while it lives, and CountOf counts the (possibly overlapping) occurrences of a piece of text in a log.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

// Everything the console echoes to standard output while the object lives.
class ConsoleCapture
{
public:
    ConsoleCapture() { testing::internal::CaptureStdout(); }
    ~ConsoleCapture()
    {
        if (!mTaken)
            testing::internal::GetCapturedStdout();
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Take()
    {
        mTaken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mTaken = false;
};

// How many times `piece` appears in `text`, overlaps included.
inline int CountOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}
