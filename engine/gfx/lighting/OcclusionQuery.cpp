/*
 * Draws a box into the G-buffer's depth inside an any-samples-passed query and reads the query
 * back. Initialize fetches the program, the cube and one shared query object. Issue draws with any
 * query object, AnySamplesPassed waits on the shared one, and WasVisible keeps a KeyedTest for
 * each key, chosen by TestFor, and reads it back one frame later.
 */
#include "gfx/lighting/OcclusionQuery.h"

#include <glm/gtc/type_ptr.hpp>

#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "world/Transform3D.h"

namespace Gfx
{

OcclusionQuery::~OcclusionQuery()
{
    if (mQuery != 0)
        glDeleteQueries(1, &mQuery);
    for (const KeyedTest& test : mKeyedTests)
        if (test.query != 0)
            glDeleteQueries(1, &test.query);
}

void OcclusionQuery::Initialize(const std::weak_ptr<Layer>& layer)
{
    mLayer = layer;
    mProgram = ResourceWrapper<OGLProgram>("debug.prog", false);
    mMesh = ResourceWrapper<Mesh>("Cube", false);
    // The zero check stops a second Initialize from making another query; without the glGenQueries
    // entry point mQuery stays 0, and every test then answers true.
    if (mQuery == 0 && glGenQueries != nullptr)
        glGenQueries(1, &mQuery);
}

bool OcclusionQuery::Issue(const Transform3D& transform, GLuint query)
{
    OGLProgram* program = mProgram.get();
    const Mesh* cube = mMesh.get();
    const std::shared_ptr<Layer> layer = mLayer.lock();
    const std::shared_ptr<Camera> camera = layer ? layer->FindCamera() : nullptr;
    if (program == nullptr || cube == nullptr || query == 0 || !camera ||
        !ISingleton<Graphics>::hasInstance())
        return false;
    Graphics& graphics = ISingleton<Graphics>::getInstance();

    program->Use();
    if (graphics.isWireFrameEnabled())
        graphics.EnableWireframeRender(false);
    if (!graphics.isDepthTestEnabled())
        graphics.EnableDepthTesting(true);
    // Colour and depth writes are off because the cube only counts samples and must not change the
    // image or hide later tests.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, query);

    const glm::mat4 projection = camera->getProjMtx();
    const glm::mat4 view = camera->getViewMtx();
    const glm::mat4 model = transform.getMtx();
    program->setUniformMat4("proj_mtx", glm::value_ptr(projection));
    program->setUniformMat4("cam_mtx", glm::value_ptr(view));
    program->setUniformMat4("obj_mtx", glm::value_ptr(model));
    // The cube is tested against the G-buffer's depth, so that buffer is bound even when another
    // target was bound before.
    FrameBuffer& gbuffer = graphics.getFrameBuffers().mGBuffer;
    gbuffer.Bind();
    gbuffer.SetViewport();
    glBindVertexArray(cube->mVAO);
    glDrawElements(GL_TRIANGLES, GLsizei(cube->mIndexCount), GL_UNSIGNED_INT, nullptr);
    graphics.CountDrawCall();

    glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    return true;
}

bool OcclusionQuery::AnySamplesPassed(const Transform3D& transform)
{
    if (!Issue(transform, mQuery))
        return true;
    GLuint result = 0;
    // GL_QUERY_RESULT waits until the draw above has finished.
    glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT, &result);
    return result == GL_TRUE;
}

OcclusionQuery::KeyedTest& OcclusionQuery::TestFor(const void* key, unsigned long frame)
{
    // A key always gets its own test back, even a stale one, so its camera and frame carry over.
    for (KeyedTest& test : mKeyedTests)
        if (test.key == key)
            return test;
    // A test no key issued for two frames belongs to a light that is gone or out of view: reuse it.
    for (KeyedTest& test : mKeyedTests)
        if (!test.issued || test.frame + 2 < frame)
        {
            // Clearing issued stops WasVisible from taking the previous key's result as this
            // key's.
            test.key = key;
            test.issued = false;
            return test;
        }
    KeyedTest test;
    test.key = key;
    if (glGenQueries != nullptr)
        glGenQueries(1, &test.query);
    mKeyedTests.push_back(test);
    return mKeyedTests.back();
}

bool OcclusionQuery::WasVisible(const void* key, const Transform3D& transform)
{
    const unsigned long frame =
        ISingleton<Graphics>::hasInstance() ? ISingleton<Graphics>::getInstance().getFrameNumber() : 0;
    const std::shared_ptr<Layer> layer = mLayer.lock();
    const void* camera = layer ? layer->FindCamera().get() : nullptr;
    KeyedTest& test = TestFor(key, frame);
    // Example: a test issued at frame 10 through the same camera repeats its answer at 10 and is
    // read back at 11. At frame 12 or later, after a skipped frame, the answer is true.
    const bool sameCamera = test.issued && test.camera == camera;
    if (sameCamera && test.frame == frame)
        return test.answer;
    bool answer = true;
    if (sameCamera && test.frame + 1 == frame)
    {
        GLuint result = 0;
        glGetQueryObjectuiv(test.query, GL_QUERY_RESULT, &result);
        answer = result == GL_TRUE;
    }
    // This issue is read back next frame; if Issue fails, issued stays false and the next call
    // answers true.
    test.issued = Issue(transform, test.query);
    test.camera = camera;
    test.frame = frame;
    test.answer = answer;
    return answer;
}

} // namespace Gfx
