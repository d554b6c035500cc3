#pragma once
// Shared pieces of the interpolator tests: JSON parsing, log capture, and a fixture with the memory manager
// and a property system holding the interpolation family's tables.

#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "TempHome.h"
#include "core/Interpolator.h"
#include "core/Memory.h"
#include "core/MinMax.h"
#include "core/PropertySystem.h"

namespace interptest
{
inline Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// Everything the console echoes to standard output while the object lives.
class LogCapture
{
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture()
    {
        if (!mTaken)
            testing::internal::GetCapturedStdout();
    }
    std::string Take()
    {
        mTaken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mTaken = false;
};

inline int Count(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class InterpolatorEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        ISingleton<PropertySystem>::InitializeInstance();
        Interpolator<float>::_Register_Properties();
        Interpolator<float>::KeyFrame::_Register_Properties();
        MultiInterpolator<float>::_Register_Properties();
        MinMax<float>::_Register_Properties();
        MinMax<glm::vec3>::_Register_Properties();
    }
    void TearDown() override
    {
        ISingleton<PropertySystem>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    TempHome mHome;
};
} // namespace interptest
