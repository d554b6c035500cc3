#pragma once
// Shared set-up of the resource tests: the memory manager and a fresh ResourceManager per test, a
// temporary data folder to write files into, and capture of the console's output.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "world/ResourceManager.h"
#include "support/ConsoleCapture.h"

class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        ISingleton<ResourceManager>::InitializeInstance();
    }
    void TearDown() override
    {
        if (ISingleton<ResourceManager>::hasInstance())
            ISingleton<ResourceManager>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    static ResourceManager& Manager() { return ISingleton<ResourceManager>::getInstance(); }
    static std::string Fixture(const char* folder)
    {
        return std::string(LARKSPUR_TEST_DATA_DIR) + "/resources/" + folder;
    }
};

// A data folder in the temporary directory, removed with the object.
class TempDataFolder
{
public:
    TempDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-data-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~TempDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = std::filesystem::path(mPath) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    std::string mPath;
};
