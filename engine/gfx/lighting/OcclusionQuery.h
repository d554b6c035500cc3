#pragma once

#include <memory>
#include <vector>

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
// AnySamplesPassed waits for its answer; WasVisible, which the lights use, issues this frame's test for a
// light and answers with the test that light issued in the previous frame, so that the frame never waits
// for the rasteriser (a light coming out from behind a wall is lit one frame late). Owns its GL query
// objects. Main thread only, with the GL context current.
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
    // The answer of the previous frame's test for `key` through the same camera (true when there is
    // none), after issuing this frame's test of the box; a second call in the same frame and through the
    // same camera only repeats the answer.
    bool WasVisible(const void* key, const Transform3D& transform);

    GLuint getQuery() const { return mQuery; }

private:
    // One key's test: its query object, the frame it was issued in and the answer given then.
    struct KeyedTest
    {
        const void* key = nullptr;
        const void* camera = nullptr; // the camera it was issued for: another camera's answer is not used
        GLuint query = 0;
        unsigned long frame = 0;
        bool issued = false;
        bool answer = true;
    };
    // Draws the box inside the query; false (nothing drawn) without a program, cube, query or camera.
    bool Issue(const Transform3D& transform, GLuint query);
    KeyedTest& TestFor(const void* key, unsigned long frame);

    std::vector<KeyedTest> mKeyedTests;
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<Mesh> mMesh;
    std::weak_ptr<Layer> mLayer;
    GLuint mQuery = 0;
};

} // namespace Gfx
