/*
 * Implements the base renderer's program assignment and camera access: the camera is reached
 * through the weakly held layer, and SetCameraUniforms builds on getCamera3D to prepare a program
 * for perspective drawing.
 */
#include "gfx/IRenderer.h"

#include "core/Console.h"
#include "gfx/Camera3D.h"
#include "gfx/Layer.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_TYPE(Gfx::IRenderer, "class Gfx::IRenderer", IBase);

namespace Gfx
{

void IRenderer::setProgram(const std::string& programName)
{
    ResourceWrapper<OGLProgram> program;
    // The lookup goes into a local wrapper, so a failed TryAssign never touches mProgram and a bad
    // name cannot clear a working program.
    if (!program.TryAssign(programName))
    {
        detail::LogWarning("Gfx::IRenderer::setProgram", "In renderer '", mName,
                           "' trying to assign non existing program '", programName, "'.");
        return;
    }
    mProgram = program;
}

std::shared_ptr<Camera3D> IRenderer::getCamera3D() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    if (!layer)
        return nullptr;
    return std::dynamic_pointer_cast<Camera3D>(layer->getCamera());
}

std::shared_ptr<Camera> IRenderer::getCamera() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    return layer ? layer->getCamera() : nullptr;
}

std::shared_ptr<Camera3D> IRenderer::SetCameraUniforms(OGLProgram& program)
{
    std::shared_ptr<Camera3D> camera = getCamera3D();
    // The program is made current even when there is no perspective camera, so callers can still
    // set other uniforms on it.
    program.Use();
    if (!camera)
        return camera;
    const glm::mat4 projection = camera->getProjMtx();
    program.setUniformMat4("proj_mtx", &projection[0][0]);
    program.setUniformFloat("near_plane", camera->getNearPlane());
    program.setUniformFloat("far_plane", camera->getFarPlane());
    return camera;
}

} // namespace Gfx
