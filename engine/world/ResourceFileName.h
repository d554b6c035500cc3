#pragma once
// ResourceFileName: the path a resource was made from, with the extension queries the resource
// system uses.
//
// Both '/' and '\' separate folders. Every query looks at the file-name part only (after the last
// separator), so a dot in a folder name ("data/old.2/a.json") never counts as an extension.
// Extensions keep their leading dot. A plain value; any thread may use its own copies.

#include <cstddef>
#include <string>
#include <vector>

class ResourceFileName
{
public:
    ResourceFileName() = default;
    ResourceFileName(const std::string& path) : mPath(path) {}
    ResourceFileName(const char* path) : mPath(path ? path : "") {}

    void setFilename(const std::string& path) { mPath = path; }
    const std::string& getFilePath() const { return mPath; }
    operator const std::string&() const { return mPath; }

    // From the first '.' of the file name to the next '.' or the end ("Phong.prog.json" -> ".prog");
    // empty when the file name has no dot.
    std::string getFirstExtension() const { return FirstExtensionOf(mPath); }
    std::string getExtension() const { return FirstExtensionOf(mPath); }
    // From the last '.' of the file name to the end; empty when the file name has no dot.
    std::string getLastExtension() const;
    // Every '.' of the file name after its first character starts one extension that runs to the next
    // '.' or the end ("a.b.json" -> ".b", ".json"; ".hidden" -> none).
    std::vector<std::string> getAllExtensions() const;

    // Index of the first character of the file-name part (after the last '/' or '\').
    static std::size_t FileNameStart(const std::string& path);
    // The file-name part of a path.
    static std::string FileNameOf(const std::string& path);
    // The first extension of the file-name part, as getFirstExtension.
    static std::string FirstExtensionOf(const std::string& path);

private:
    std::string mPath;
};
