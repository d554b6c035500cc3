/*
 * Parses extensions out of resource paths. Each helper first finds where the file name starts,
 * then looks for dots only from that point on.
 */
#include "world/ResourceFileName.h"

std::size_t ResourceFileName::FileNameStart(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // With no separator the whole path is the file name; "a/b\c.png" gives 4.
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string ResourceFileName::FileNameOf(const std::string& path)
{
    return path.substr(FileNameStart(path));
}

std::string ResourceFileName::FirstExtensionOf(const std::string& path)
{
    const std::size_t start = FileNameStart(path);
    const std::size_t dot = path.find('.', start);
    if (dot == std::string::npos)
        return std::string();
    const std::size_t next = path.find('.', dot + 1);
    // For "x/Phong.prog.json", dot is the first '.' after "Phong" and next is the second '.', so
    // the result is ".prog". Without a second dot, the rest of the name is taken.
    return path.substr(dot, next == std::string::npos ? std::string::npos : next - dot);
}

std::string ResourceFileName::getLastExtension() const
{
    const std::size_t start = FileNameStart(mPath);
    const std::size_t dot = mPath.rfind('.');
    // A last dot that lies before start is in a folder name, so the file name has no extension.
    if (dot == std::string::npos || dot < start)
        return std::string();
    return mPath.substr(dot);
}

std::vector<std::string> ResourceFileName::getAllExtensions() const
{
    std::vector<std::string> extensions;
    const std::size_t start = FileNameStart(mPath);
    // Starting one past the first character skips a leading dot, so ".hidden" gives no extension.
    std::size_t dot = mPath.find('.', start + 1);
    while (dot != std::string::npos)
    {
        const std::size_t next = mPath.find('.', dot + 1);
        extensions.push_back(mPath.substr(dot, next == std::string::npos ? std::string::npos : next - dot));
        dot = next;
    }
    return extensions;
}
