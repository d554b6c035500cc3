/*
 * Builds a camera's view volume and tests points and spheres against it. Update recomputes the
 * near and far plane sizes only when the camera, its field of view, clip distances or viewport
 * change. On every call it rebuilds the eight corners and six planes from the eye, the target and
 * those sizes. Input that gives no size or no direction returns early and leaves the previous
 * volume in place. The culling tests evaluate the plane equations directly, and getCorners slices
 * the volume along its depth.
 */
#include "gfx/Frustum.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "gfx/Camera3D.h"

namespace
{
// Degrees to radians: pi / 180.
constexpr float cDegToRad = 0.017453292f;

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Through three points: n = (b - a) x (c - b), d = -n . a.
Frustum::Plane MakePlane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    Frustum::Plane plane;
    // The normal is left unnormalised; lengthSq keeps its squared length so the tests can still
    // recover true distances. Which side counts as negative follows from the order of the three
    // points.
    plane.normal = glm::cross(b - a, c - b);
    plane.d = -glm::dot(plane.normal, a);
    plane.lengthSq = glm::dot(plane.normal, plane.normal);
    return plane;
}
} // namespace

bool Frustum::SetCameraInternals(const Camera3D& camera)
{
    const Viewport& viewport = camera.getViewport();
    // Example: a field of view of 90 gives h = 1. A near distance of 0.1 then gives a near height
    // of 0.2, and a 1920 x 1080 viewport a near width of about 0.356.
    const float h = std::tan(camera.getFOV() * cDegToRad * 0.5f);
    const float aspect = static_cast<float>(viewport.w) / static_cast<float>(viewport.h);
    const float nearHeight = camera.getNearPlane() * 2.0f * h;
    const float nearWidth = nearHeight * aspect;
    const float farHeight = camera.getFarPlane() * 2.0f * h;
    const float farWidth = farHeight * aspect;
    // A zero viewport height makes the aspect infinite, and a zero or negative clip distance gives
    // a size that is not positive. Either returns false before any field changes.
    for (float size : {nearHeight, nearWidth, farHeight, farWidth})
        if (!std::isfinite(size) || !(size > 0.0f))
            return false;
    mNearHeight = nearHeight;
    mNearWidth = nearWidth;
    mFarHeight = farHeight;
    mFarWidth = farWidth;
    // The inputs are stored only on success. After a failure they still differ from the camera at
    // the next Update, so the sizing is retried.
    mSizedFov = camera.getFOV();
    mSizedNear = camera.getNearPlane();
    mSizedFar = camera.getFarPlane();
    mSizedViewportW = viewport.w;
    mSizedViewportH = viewport.h;
    return true;
}

void Frustum::Update(const std::shared_ptr<Camera3D>& camera)
{
    if (!camera)
        return;
    const std::shared_ptr<Camera3D> tracked = mCamera.lock();
    const Viewport& viewport = camera->getViewport();
    if (tracked != camera || camera->getFOV() != mSizedFov || camera->getNearPlane() != mSizedNear ||
        camera->getFarPlane() != mSizedFar || viewport.w != mSizedViewportW || viewport.h != mSizedViewportH)
    {
        mCamera = camera;
        // The result is not checked: on failure the earlier sizes, or none, stay in use.
        SetCameraInternals(*camera);
    }
    if (!(mNearHeight > 0.0f))
        return; // never sized: there is no volume yet

    const glm::vec3 position = camera->getEye();
    const glm::vec3 target = camera->getTargetPos();
    const glm::vec3 towardsCamera = position - target;
    const float distance = glm::length(towardsCamera);
    if (!std::isfinite(distance) || !(distance > 0.0f) || !isFinite(position))
        return; // no direction to look in: the previous volume stays
    const glm::vec3 backward = towardsCamera / distance;

    // Crossing with the world up axis gives the camera's left; the result vanishes when the view
    // is vertical.
    glm::vec3 side = glm::cross(backward, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(side, side) < 1e-12f)
    {
        // Looking straight up or down: the camera's own side axis (the view's right, negated).
        const glm::mat4 view = camera->getViewMtx();
        side = -glm::vec3(view[0][0], view[1][0], view[2][0]);
        if (!isFinite(side) || glm::dot(side, side) < 1e-12f)
            return;
    }
    side = glm::normalize(side);
    // side x backward is already perpendicular to both; normalising removes the rounding error.
    const glm::vec3 up = glm::normalize(glm::cross(side, backward));

    mPosition = position;
    mTarget = target;
    mBackward = backward;
    mSide = side;
    mUp = up;
    // The distances the sizes were computed from (the camera's, unless those gave no volume).
    mNearCentre = position - backward * mSizedNear;
    mFarCentre = position - backward * mSizedFar;

    const glm::vec3 nearUp = up * (mNearHeight * 0.5f);
    const glm::vec3 nearSide = side * (mNearWidth * 0.5f);
    const glm::vec3 farUp = up * (mFarHeight * 0.5f);
    const glm::vec3 farSide = side * (mFarWidth * 0.5f);
    // Corners 0 to 3 are near and 4 to 7 far. Within each group, top comes before bottom and +side
    // before -side, so corner i + 4 is the far corner behind corner i.
    mCorners[0] = mNearCentre + nearUp + nearSide;
    mCorners[1] = mNearCentre + nearUp - nearSide;
    mCorners[2] = mNearCentre - nearUp + nearSide;
    mCorners[3] = mNearCentre - nearUp - nearSide;
    mCorners[4] = mFarCentre + farUp + farSide;
    mCorners[5] = mFarCentre + farUp - farSide;
    mCorners[6] = mFarCentre - farUp + farSide;
    mCorners[7] = mFarCentre - farUp - farSide;

    const std::array<glm::vec3, 8>& c = mCorners;
    mPlanes[NEAR_PLANE] = MakePlane(c[0], c[1], c[3]);
    mPlanes[FAR_PLANE] = MakePlane(c[7], c[5], c[4]);
    mPlanes[RIGHT_PLANE] = MakePlane(c[1], c[5], c[7]);
    mPlanes[LEFT_PLANE] = MakePlane(c[4], c[0], c[2]);
    mPlanes[TOP_PLANE] = MakePlane(c[0], c[4], c[5]);
    mPlanes[BOTTOM_PLANE] = MakePlane(c[2], c[3], c[7]);
}

bool Frustum::isSphereOutside(const glm::vec3& centre, float radius) const
{
    for (const Plane& plane : mPlanes)
    {
        if (!(plane.lengthSq > 0.0f))
            continue; // not built yet
        const float s = glm::dot(plane.normal, centre) + plane.d;
        // Example: n = (0, 0, 2), d = 0, centre (0, 0, -3) give s = -6 and q = -36 / 4 = -9, a
        // distance of 3 behind. With radius 2 (4 < 9) the sphere is outside; with radius 3 it is
        // not.
        const float q = std::abs(s) * s / plane.lengthSq; // signed squared distance
        if (q < 0.0f && -q > radius * radius)
            return true;
    }
    return false;
}

bool Frustum::isOutside(const std::vector<glm::vec3>& points) const
{
    return isOutside(points.data(), points.size());
}

bool Frustum::isOutside(const glm::vec3* points, std::size_t count) const
{
    // An empty set has nothing to see, so it counts as outside.
    if (count == 0)
        return true;
    for (const Plane& plane : mPlanes)
    {
        bool allBehind = true;
        for (std::size_t i = 0; i < count; ++i)
            if (!(glm::dot(plane.normal, points[i]) + plane.d < 0.0f))
            {
                allBehind = false;
                break;
            }
        if (allBehind)
            return true;
    }
    return false;
}

std::vector<glm::vec3> Frustum::getCorners(float a, float b) const
{
    std::array<glm::vec3, 16> corners;
    getCorners(a, b, corners);
    return std::vector<glm::vec3>(corners.begin(), corners.end());
}

void Frustum::getCorners(float a, float b, std::array<glm::vec3, 16>& corners) const
{
    std::size_t next = 0;
    for (int i = 0; i < 4; ++i)
        corners[next++] = mCorners[i];
    // Example: a = 0.25 and b = 0.5 add the cross-sections a quarter and three quarters of the way
    // from near to far. The result is near, slice a, slice a + b, far, with four corners each.
    for (float fraction : {a, a + b})
        for (int i = 0; i < 4; ++i)
            corners[next++] = mCorners[i] + (mCorners[i + 4] - mCorners[i]) * fraction;
    for (int i = 4; i < 8; ++i)
        corners[next++] = mCorners[i];
}
