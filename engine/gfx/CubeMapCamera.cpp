/*
 * Keeps Camera3D's eye and target but replaces the up axis: the stored vector normally, (0, 0, -1)
 * or (0, 0, 1) only when the normalized direction is exactly straight down or straight up.
 */
#include "gfx/CubeMapCamera.h"

#include <glm/geometric.hpp>

RTTI_DEFINE_TYPE(CubeMapCamera, "class CubeMapCamera", Camera3D);
CREATOR_REGISTER(CubeMapCamera);

CubeMapCamera::~CubeMapCamera() = default;

glm::mat4 CubeMapCamera::getViewMtx() const
{
    const glm::vec3 eye = getEye();
    const glm::vec3 forward = getTargetPos() - eye;
    glm::vec3 up = mUp;
    if (glm::dot(forward, forward) > 0.0f)
    {
        const glm::vec3 f = glm::normalize(forward);
        if (f.x == 0.0f && f.y == -1.0f && f.z == 0.0f)
            up = glm::vec3(0.0f, 0.0f, -1.0f);
        else if (f.x == 0.0f && f.y == 1.0f && f.z == 0.0f)
            up = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return LookAtOrPrevious(eye, getTargetPos(), up);
}
