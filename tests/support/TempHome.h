/*
 * Swaps HOME for a fresh mkdtemp folder for one object's lifetime and clears XDG_CONFIG_HOME,
 * remembering each variable's earlier value, or its absence, in an optional. The destructor puts
 * back each variable in its earlier form before deleting the folder. ReadFile and WriteFile are
 * static helpers that read and write whole files as bytes.
 */
#pragma once
// Test helper: a fresh temporary folder set as HOME (XDG_CONFIG_HOME unset) for the life of the object,
// so the user data folder and the log land there. The previous environment is restored afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

class TempHome
{
public:
    TempHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-home-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
        // Saving has to come before setenv and unsetenv below, or the earlier values would be
        // lost.
        Save("HOME", mOldHome);
        Save("XDG_CONFIG_HOME", mOldConfig);
        ::setenv("HOME", mPath.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~TempHome()
    {
        Restore("HOME", mOldHome);
        Restore("XDG_CONFIG_HOME", mOldConfig);
        std::error_code ignored;
        // The environment is restored before the folder is removed; removal errors are ignored
        // rather than thrown from a destructor.
        std::filesystem::remove_all(mPath, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return mPath; }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        // Parent folders are made so a path several levels below HOME can be written at once; the
        // temporary stream flushes and closes at the end of the statement.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        // An unset variable leaves the optional empty, which Restore turns into unsetenv rather
        // than an empty value.
        if (const char* value = std::getenv(name))
            slot = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::string mPath;
    std::optional<std::string> mOldHome;
    std::optional<std::string> mOldConfig;
};
