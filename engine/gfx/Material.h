#pragma once

#include <string>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Gfx
{

// Material: the surface description of a mesh, made from an element of the "materials" document by
// Gfx::Graphics::LoadMaterials. For now it keeps the element as it was read.
class Material : public IBase, public IPersistable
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
