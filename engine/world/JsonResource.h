#pragma once
// JsonResource: a JSON document held as a resource (".json", ".kvs" and ".spaces" files, and documents
// made in memory). Its file path is the path JsonImporter loaded it from, empty otherwise.

#include <string>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

class JsonResource : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    // Copies the whole document.
    void Load(const Json::Value& value) override { mData = value; }
    Json::Value Save() override { return mData; }

    const Json::Value& getData() const { return mData; }
    const std::string& getFilePath() const { return mFilePath; }
    void setFilePath(const std::string& path) { mFilePath = path; }

private:
    std::string mFilePath;
    Json::Value mData;
};
