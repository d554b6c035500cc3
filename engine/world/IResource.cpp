/*
 * Stores a resource's path and derives its lower-case resource name once, at construction; copies
 * carry both over. getResourceName cuts the file name at its dots, and ToLowerResourceName folds
 * it to lower case.
 */
#include "world/IResource.h"

#include <cctype>

RTTI_DEFINE_TYPE(IResource, "class IResource", IBase);

IResource::IResource(const std::string& path) : mFilename(path), mName(getResourceName(path)) {}

IResource::IResource(const IResource& other)
    : IBase(other), Messaging::Listener(other), mFilename(other.mFilename), mName(other.mName)
{
}

IResource& IResource::operator=(const IResource& other)
{
    mFilename = other.mFilename;
    mName = other.mName;
    return *this;
}

IResource::~IResource() = default;

bool IResource::hasExtension(const char* text) const
{
    // This is a plain substring test on the whole path, so a folder name containing the text also
    // matches.
    return text != nullptr && mFilename.getFilePath().find(text) != std::string::npos;
}

std::string ToLowerResourceName(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string IResource::getResourceName(const std::string& path)
{
    std::string name = ResourceFileName::FileNameOf(path);
    const std::size_t first = name.find('.');
    if (first != std::string::npos)
    {
        const std::size_t second = name.find('.', first + 1);
        if (second == std::string::npos)
        {
            // Only a lone ".json"/".kvs" is dropped: "Application.json" -> "application".
            const bool oneExtension = ResourceFileName(name).getAllExtensions().size() == 1;
            const bool json =
                name.find(".json") != std::string::npos || name.find(".kvs") != std::string::npos;
            // With a single dot and no data extension the name stays whole: "Readme.txt" becomes
            // "readme.txt".
            if (oneExtension && json)
                name.erase(first);
        }
        else if (name.find(".meta") == std::string::npos)
            name.erase(second);
        // A ".meta" companion keeps its whole name, so the lookup of "<file>.meta" finds it.
    }
    return ToLowerResourceName(std::move(name));
}
