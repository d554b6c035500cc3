/*
 * Makes each document loaded from a file remember the path it came from, on top of the generic
 * persistable loading.
 */
#include "world/JsonImporter.h"

RTTI_DEFINE_TYPE(JsonImporter, "class JsonImporter", PersistableResourceImporter<JsonResource>);

std::shared_ptr<IBase> JsonImporter::LoadFromFile(const std::string& path,
                                                  const std::shared_ptr<IResource>& resource) const
{
    std::shared_ptr<IBase> content = PersistableResourceImporter<JsonResource>::LoadFromFile(path, resource);
    // The path is only recorded after a successful load. The cast relies on the JsonResource
    // loader making JsonResource content.
    if (content)
        static_cast<JsonResource&>(*content).setFilePath(path);
    return content;
}
