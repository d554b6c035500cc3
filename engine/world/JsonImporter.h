#pragma once
// JsonImporter: loads ".json", ".kvs" (scrambled) and ".spaces" files into JsonResource content and
// records the path each document came from. Broken files are logged and leave the resource unloaded.

#include <memory>
#include <string>

#include "core/RTTI.h"
#include "world/JsonResource.h"
#include "world/TResourceImporter.h"

class JsonImporter : public PersistableResourceImporter<JsonResource>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};
