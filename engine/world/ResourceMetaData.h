#pragma once
// ResourceMetaData: the JSON companion of a data file ("Rock.png.meta" beside "Rock.png"), or the
// per-extension default ("default_meta.png.meta"). Its keys belong to the importer that reads it
// (texture parameters, sound settings); see ResourceManager::get<ResourceMetaData>.

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

class ResourceMetaData : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    // Copies the whole document.
    void Load(const Json::Value& value) override { mMetaData = value; }
    Json::Value Save() override { return mMetaData; }

    const Json::Value& getMetaData() const { return mMetaData; }

private:
    Json::Value mMetaData;
};
