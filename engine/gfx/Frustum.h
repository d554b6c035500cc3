#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

class Camera3D;

// Frustum: the view volume of a perspective Camera3D, six planes and eight corners built from the
// camera's position, target, field of view, near and far distances and viewport proportions. Every
// Camera3D owns one (Camera3D::UpdateFrustum); the layer's G-buffer stage updates its camera's frustum
// once a frame before the renderers cull spheres against it, the lights test their range boxes
// (isOutside) and the cascaded shadows slice it (getCorners).
//
// Corners c0..c3 are the near rectangle's top-left, top-right, bottom-left and bottom-right as the
// camera sees them, c4..c7 the far rectangle's in the same order. Every plane normal points into the
// volume: n . p + d >= 0 on the inner side. Until the first Update the planes are zero and no sphere is
// outside. It keeps only a weak reference to its camera. Main thread only.
class Frustum
{
public:
    // normal n (not normalised), d, and the squared length of n.
    struct Plane
    {
        glm::vec3 normal{0.0f};
        float d = 0.0f;
        float lengthSq = 0.0f;
    };
    enum PlaneIndex
    {
        NEAR_PLANE = 0,
        FAR_PLANE = 1,
        RIGHT_PLANE = 2,
        LEFT_PLANE = 3,
        TOP_PLANE = 4,
        BOTTOM_PLANE = 5
    };

    Frustum() = default;

    // Rebuilds the volume from the camera. The sizes are recomputed whenever the camera is another one
    // or its field of view, near or far distance or viewport proportions changed since they were last
    // computed; position and target are taken every time. A target equal to the position, or values
    // that give no finite volume (a zero viewport height), keep the previous volume.
    void Update(const std::shared_ptr<Camera3D>& camera);

    // True when the sphere lies wholly behind at least one plane.
    bool isSphereOutside(const glm::vec3& centre, float radius) const;
    // True when, for some plane, every point lies strictly behind it; an empty list is outside.
    bool isOutside(const std::vector<glm::vec3>& points) const;
    // The same for `count` points from `points` (no copy into a list).
    bool isOutside(const glm::vec3* points, std::size_t count) const;
    // 16 points: the near corners, the corners at fraction a of the way to the far rectangle, those at
    // a + b, and the far corners; each consecutive eight bound one slice of the volume.
    std::vector<glm::vec3> getCorners(float a, float b) const;
    // The same 16 points into a fixed array.
    void getCorners(float a, float b, std::array<glm::vec3, 16>& corners) const;

    const std::array<Plane, 6>& getPlanes() const { return mPlanes; }
    const std::array<glm::vec3, 8>& getCornerPoints() const { return mCorners; }
    float getNearHeight() const { return mNearHeight; }
    float getNearWidth() const { return mNearWidth; }
    float getFarHeight() const { return mFarHeight; }
    float getFarWidth() const { return mFarWidth; }
    const glm::vec3& getPosition() const { return mPosition; }
    const glm::vec3& getTarget() const { return mTarget; }

private:
    // The near and far rectangle sizes from the camera's field of view, distances and viewport; false
    // (sizes unchanged) when they would not be finite and positive.
    bool SetCameraInternals(const Camera3D& camera);

    std::array<Plane, 6> mPlanes{};
    std::array<glm::vec3, 8> mCorners{};
    glm::vec3 mPosition{0.0f};
    glm::vec3 mBackward{0.0f}; // Z: from the target towards the camera, unit length
    glm::vec3 mUp{0.0f};       // Y
    glm::vec3 mSide{0.0f};     // X: towards the camera's left
    glm::vec3 mTarget{0.0f};
    glm::vec3 mNearCentre{0.0f};
    glm::vec3 mFarCentre{0.0f};
    float mNearHeight = 0.0f;
    float mNearWidth = 0.0f;
    float mFarHeight = 0.0f;
    float mFarWidth = 0.0f;
    std::weak_ptr<Camera3D> mCamera;
    // The camera values the sizes were computed from.
    float mSizedFov = 0.0f;
    float mSizedNear = 0.0f;
    float mSizedFar = 0.0f;
    int mSizedViewportW = 0;
    int mSizedViewportH = 0;
};
