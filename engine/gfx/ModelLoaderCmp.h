#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

namespace Gfx
{

// ModelLoaderCmp: makes a ".model" file load with its level, without drawing or keeping anything. Load
// reads "model_file" (a model resource name; a non-string throws the JSON library's error) and has the
// model data loaded through a temporary handle; the data stays with the resource manager. An unknown
// name is logged by the resource manager. Main thread only, with the GL context current.
class ModelLoaderCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ModelLoaderCmp"; }

    void Load(const Json::Value& value) override;
};

} // namespace Gfx
