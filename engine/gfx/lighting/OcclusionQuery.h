#pragma once

#include <memory>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "platform/GLFunctions.h"
#include "world/ResourceWrapper.h"

class Transform3D;

namespace Gfx
{

class Layer;

// OcclusionQuery: would any pixel of a box in the world pass the depth test against the G-buffer's
// depth? Each layer owns one (Layer::getOcclusionQuery) and initialises it at its set-up; the lights ask
// the "World" layer's query about the cube around their range while the layer culls its lights. A test
// draws the "Cube" primitive with "debug.prog" and the layer camera's matrices into the G-buffer with
// colour and depth writes off, inside a conservative any-samples-passed query whose result it waits for;
// it leaves the G-buffer bound, the depth test on, polygons filled, and colour and depth writes on.
// Owns its GL query object. Main thread only, with the GL context current.
class OcclusionQuery
{
public:
    OcclusionQuery() = default;
    OcclusionQuery(const OcclusionQuery&) = delete;
    OcclusionQuery& operator=(const OcclusionQuery&) = delete;
    ~OcclusionQuery();

    void Initialize(const std::weak_ptr<Layer>& layer);
    // True when at least one sample of the unit cube under the transform passed. Without a program, a
    // cube, a query object or a camera the answer is true (nothing can be said to be hidden).
    bool AnySamplesPassed(const Transform3D& transform);

    GLuint getQuery() const { return mQuery; }

private:
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<Mesh> mMesh;
    std::weak_ptr<Layer> mLayer;
    GLuint mQuery = 0;
};

} // namespace Gfx
