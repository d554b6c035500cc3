#pragma once

#include <string>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// ModelData: the meshes and materials of a model, from a ".model" file, the "models" of the materials
// document or a primitive mesh. For now it keeps the document it was loaded from.
class ModelData : public IBase, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    // Keeps the element of the materials document it was made from; "name" when it is a string.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return mDocument; }

    const std::string& getName() const { return mName; }

private:
    Json::Value mDocument;
    std::string mName;
};

} // namespace Gfx
