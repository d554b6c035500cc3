#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <glm/mat4x4.hpp>

#include "core/Factory.h"
#include "gfx/Camera.h"
#include "gfx/Frustum.h"

// Camera3D: a perspective (or, with "ortho", a pixel-exact orthographic) camera placed at its owner's
// local translation and looking at its target position; the owner's orientation gives the roll.
// InternalInit puts the target two units along the owner's rotated +Z axis; controllers move it later.
// getRay takes the mouse position relative to the window centre (y up) and the window's current size.
// It owns the frustum the layer culls against (UpdateFrustum rebuilds it, getFrustum reads it).
//
// Degenerate input never yields NaN: a zero viewport size, a target equal to the eye or an up axis
// along the view direction keeps the matrix (or ray) last computed (identity before the first). Level
// data with a field of view outside (0, 180), a near plane that is not positive or a far plane not
// beyond the near one is refused with a warning naming the document, the entity and the key.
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

    // The frustum as last built.
    const Frustum& getFrustum() const { return mFrustum; }
    // Rebuilds the frustum from this camera and returns it.
    const Frustum& UpdateFrustum();

    // The owner's local translation, or the origin without an owner.
    glm::vec3 getEye() const;

    // Compares fov, near, far and the target exactly.
    bool operator==(const Camera3D& other) const;

    // "Camera" -> "viewport"; "fov", "near_plane", "far_plane" (numbers); "ortho" (bool).
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

protected:
    // The right-handed look-at matrix of the eye, the target and the up axis; the previous view when they
    // give no finite matrix.
    glm::mat4 LookAtOrPrevious(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) const;

private:
    bool mbOrtho = false;
    float mFOV = 45.0f;
    float mNear = 0.1f;
    float mFar = 100.0f;
    glm::vec3 mTargetPos{0.0f, 0.0f, -2.0f};
    Frustum mFrustum;
    // The last finite results, returned when the input is degenerate.
    mutable glm::mat4 mLastView{1.0f};
    mutable glm::mat4 mLastProj{1.0f};
    mutable Ray mLastRay;
};
