#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Factory.h"
#include "gfx/Camera.h"

// Camera3D: a perspective (or, with "ortho", a pixel-exact orthographic) camera placed at its owner's
// local translation and looking at its target position; the owner's orientation gives the roll.
// InternalInit puts the target two units along the owner's rotated +Z axis; controllers move it later.
// getRay takes the mouse position relative to the window centre (y up) and the window's current size.
class Camera3D : public Camera
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    Camera3D() = default;
    Camera3D(const Camera3D& other) = default;
    ~Camera3D() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "Camera3D"; }
    void InternalInit() override;

    glm::mat4 getViewMtx() const override;
    glm::mat4 getViewMtxNoRot() const { return getViewMtx(); }
    glm::mat4 getProjMtx() const override;
    // Perspective: from the near-plane point to the far-plane point under the mouse, in world space.
    // Orthographic: from the mouse point on the camera plane along -Z.
    Ray getRay(const glm::vec2& mousePos) const override;

    bool isOrtho() const { return mbOrtho; }
    void setOrtho(bool ortho) { mbOrtho = ortho; }
    float getFOV() const { return mFOV; }
    void setFOV(float fov) { mFOV = fov; }
    float getNearPlane() const { return mNear; }
    void setNearPlane(float nearPlane) { mNear = nearPlane; }
    float getFarPlane() const { return mFar; }
    void setFarPlane(float farPlane) { mFar = farPlane; }
    void setNearAndFarPlanes(float nearPlane, float farPlane)
    {
        mNear = nearPlane;
        mFar = farPlane;
    }
    glm::vec2 getNearAndFar() const { return glm::vec2(mNear, mFar); }
    const glm::vec3& getTargetPos() const { return mTargetPos; }
    void setTargetPos(const glm::vec3& target) { mTargetPos = target; }

    // Compares fov, near, far and the target exactly.
    bool operator==(const Camera3D& other) const;

    // "Camera" -> "viewport"; "fov", "near_plane", "far_plane" (numbers); "ortho" (bool).
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

private:
    // The owner's local translation, or the origin without an owner.
    glm::vec3 getEye() const;

    bool mbOrtho = false;
    float mFOV = 45.0f;
    float mNear = 0.1f;
    float mFar = 100.0f;
    glm::vec3 mTargetPos{0.0f, 0.0f, -2.0f};
};
