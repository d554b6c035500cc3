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
}

void OcclusionQuery::Initialize(const std::weak_ptr<Layer>& layer)
{
    mLayer = layer;
    mProgram = ResourceWrapper<OGLProgram>("debug.prog", false);
    mMesh = ResourceWrapper<Mesh>("Cube", false);
    if (mQuery == 0 && glGenQueries != nullptr)
        glGenQueries(1, &mQuery);
}

bool OcclusionQuery::AnySamplesPassed(const Transform3D& transform)
{
    OGLProgram* program = mProgram.get();
    const Mesh* cube = mMesh.get();
    const std::shared_ptr<Layer> layer = mLayer.lock();
    const std::shared_ptr<Camera> camera = layer ? layer->FindCamera() : nullptr;
    if (program == nullptr || cube == nullptr || mQuery == 0 || !camera ||
        !ISingleton<Graphics>::hasInstance())
        return true;
    Graphics& graphics = ISingleton<Graphics>::getInstance();

    program->Use();
    if (graphics.isWireFrameEnabled())
        graphics.EnableWireframeRender(false);
    if (!graphics.isDepthTestEnabled())
        graphics.EnableDepthTesting(true);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, mQuery);

    const glm::mat4 projection = camera->getProjMtx();
    const glm::mat4 view = camera->getViewMtx();
    const glm::mat4 model = transform.getMtx();
    program->setUniformMat4("proj_mtx", glm::value_ptr(projection));
    program->setUniformMat4("cam_mtx", glm::value_ptr(view));
    program->setUniformMat4("obj_mtx", glm::value_ptr(model));
    FrameBuffer& gbuffer = graphics.getFrameBuffers().mGBuffer;
    gbuffer.Bind();
    gbuffer.SetViewport();
    glBindVertexArray(cube->mVAO);
    glDrawElements(GL_TRIANGLES, GLsizei(cube->mIndexCount), GL_UNSIGNED_INT, nullptr);
    graphics.CountDrawCall();

    glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
    GLuint result = 0;
    glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT, &result);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    return result == GL_TRUE;
}

} // namespace Gfx
