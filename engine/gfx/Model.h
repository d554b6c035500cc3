#pragma once

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "gfx/ModelData.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{

// Model: the small persistent value that components embed to name and draw a ModelData resource (loaded
// from a JSON string, saved as the name). The draws bind each mesh's vertex array and draw it, after
// binding its materials into the material block of the current program (BindMaterials): the model's own
// material i for mesh i when it has one, else the mesh's materials, else the error texture; with lit off
// only the diffuse textures get slots. Each draw call counts in the graphics system's statistics.
// Main thread only, with the drawing program current.
class Model : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;

    Model() = default;
    explicit Model(const ResourceWrapper<ModelData>& data) : mData(data) {}

    void Load(const Json::Value& value) override;
    Json::Value Save() override { return mData.Save(); }

    // One instanced draw per mesh.
    void Draw(GLsizei instances, bool lit, bool bindMaterials);
    // One plain draw per mesh, always binding materials.
    void DrawSingle(bool lit);
    // Binds the materials of mesh i (see the class comment).
    void BindMaterials(bool lit, std::size_t i);

    ResourceWrapper<ModelData>& getData() { return mData; }
    const ResourceWrapper<ModelData>& getData() const { return mData; }

private:
    ResourceWrapper<ModelData> mData;
};

} // namespace Gfx
