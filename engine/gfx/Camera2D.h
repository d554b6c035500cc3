#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "core/Factory.h"
#include "gfx/Camera.h"

// Camera2D: an orthographic camera for flat scenes. The view is the inverse of the owner's local
// transform; the projection shows [-px, px] x [-py, py] around it, (px, py) the projection size, and view
// depths -1 to 1. getRay (mouse relative to the window centre, y up, in window pixels) starts at the
// mouse point on the front of that depth range and runs down the view's -Z, so menus pick what they draw;
// without an owner, a window or a projection size it is the all-zero ray. A zero scale or projection size keeps the matrices
// last computed (identity before the first); level data with a zero or non-finite projection size is
// refused with a warning naming the document and the entity.
class Camera2D : public Camera
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    Camera2D();
    Camera2D(const Camera2D& other) = default;
    ~Camera2D() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "Camera2D"; }

    glm::mat4 getViewMtx() const override;
    glm::mat4 getProjMtx() const override;
    Ray getRay(const glm::vec2& mousePos) const override;

    // Multiplies the x and y of the owner's local scale by f.
    void Zoom(float f);
    const glm::vec2& getProjSize() const { return mProjectionSize; }
    void setProjSize(const glm::vec2& size) { mProjectionSize = size; }

    // "Camera" -> "viewport"; "projection_size" (two numbers).
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

private:
    glm::vec2 mProjectionSize;
    // The last finite matrices, returned while the owner's scale or the projection size is zero.
    mutable glm::mat4 mLastView{1.0f};
    mutable glm::mat4 mLastProj{1.0f};
};
