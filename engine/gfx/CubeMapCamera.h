#pragma once

#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "gfx/Camera3D.h"

// CubeMapCamera: the camera the reflection system renders the six faces of a reflection map with. It
// moves the camera and sets its target along each face's direction; the view then uses the stored up
// vector instead of the owner's orientation, except straight down (up (0, 0, -1)) and straight up
// (up (0, 0, 1)), where that vector would lie along the view. Everything else is Camera3D's. Main thread
// only.
class CubeMapCamera : public Camera3D
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    CubeMapCamera() = default;
    CubeMapCamera(const CubeMapCamera& other) = default;
    ~CubeMapCamera() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "CubeMapCamera"; }

    glm::mat4 getViewMtx() const override;

    const glm::vec3& getUpVector() const { return mUp; }
    void setUpVector(const glm::vec3& up) { mUp = up; }

private:
    glm::vec3 mUp{0.0f, 1.0f, 0.0f};
};
