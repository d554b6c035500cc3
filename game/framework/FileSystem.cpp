/*
 * Two wrappers over std::filesystem that use the error_code overloads, so no call throws. Each
 * failure becomes at most one log warning.
 */
#include "framework/FileSystem.h"

#include <filesystem>
#include <system_error>

#include "core/Console.h"

void MakeDirectory(char const* path)
{
    if (path == nullptr || *path == '\0')
    {
        detail::LogWarning("MakeDirectory", "No path given.");
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::u8path(path);
    std::filesystem::create_directory(folder, error);
    std::error_code ignored;
    // The error is logged only when the path is still not a directory, so an existing folder stays
    // silent.
    if (error && !std::filesystem::is_directory(folder, ignored))
        detail::LogWarning("MakeDirectory", "Unable to create \"", path, "\": ", error.message());
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::u8path(path);
    // symlink_status judges a link as itself, so a link to a directory is deleted as a link, not
    // refused.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    if (status.type() == std::filesystem::file_type::directory)
    {
        detail::LogWarning("RemoveFile", "\"", path, "\" is a directory, not a file; left in place.");
        return;
    }
    std::filesystem::remove(file, error);
    if (error)
        detail::LogWarning("RemoveFile", "Unable to delete \"", path, "\": ", error.message());
}
