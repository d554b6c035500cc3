#pragma once
// Shared pieces of the interpolator tests: JSON parsing, log capture, and a fixture with the memory manager
// and a property system holding the interpolation family's tables.

#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "support/TempHome.h"
#include "core/Interpolator.h"
#include "core/Memory.h"
#include "core/MinMax.h"
#include "core/PropertySystem.h"
#include "support/JsonText.h"
#include "support/ConsoleCapture.h"

namespace interptest
{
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
