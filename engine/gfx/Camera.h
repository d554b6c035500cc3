#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"
#include "physics/Ray.h"
#include "world/Component.h"

class Transform3D;
class WindowResizedEvent;

// Viewport: a rectangle of the window in pixels, (x, y) its lower left corner. Defaults to the native
// desktop size held by the window when the viewport is made; nothing resizes it later.
class Viewport : public IPersistable
{
public:
    Viewport();
    Viewport(int x, int y, int w, int h) : x(x), y(y), w(w), h(h) {}

    float getAspectRatio() const { return float(w) / float(h); }
    // glViewport(x, y, w, h); the argument is not used.
    void ChangeToThis(bool = false) const;

    // "x", "y", "w", "h": integers; a missing or null key keeps its value. A width or height that is not
    // positive is refused with a warning naming the document and entity being loaded.
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Camera: the abstract camera component. While registered it is known to the graphics system under its
// owner entity's name, which is how layers find it ("camera_name"). It gives the renderers a view and a
// projection matrix and the picking ray through a mouse position (relative to the window centre, y up).
// Cameras do not move themselves: controllers write the owner's transform. Main thread only.
class Camera : public Component
{
public:
    RTTI_DECLARE_TYPE;

    Camera() = default;
    Camera(const Camera& other) = default;
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    void Register() override;
    void Unregister() override;
    void LogicInit() override;
    void OnWindowResizedEvent(const WindowResizedEvent&) {}

    virtual glm::mat4 getViewMtx() const = 0;
    virtual glm::mat4 getProjMtx() const = 0;
    // The world-space picking ray through the mouse position.
    virtual Ray getRay(const glm::vec2& mousePos) const = 0;

    // The owner's local transform; marks the owner and its whole subtree dirty first, on every call.
    Transform3D& getTransfrom() const;
    void setPos(const glm::vec3& pos);
    void Move(const glm::vec3& delta);

    Viewport& getViewport() { return mViewport; }
    const Viewport& getViewport() const { return mViewport; }

    // {"viewport": {...}}
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

protected:
    // Loads value[key] into target when it is a finite number strictly between low and high; otherwise a
    // warning naming the key, the document and the entity being loaded, and target keeps its value. A
    // missing or null key changes nothing; a value of the wrong JSON kind throws the library's error.
    static void LoadInRange(const char* place, const Json::Value& value, const char* key, float& target,
                            float low, float high);
    // The text of a JSON value for a warning.
    static std::string DescribeValue(const Json::Value& value);

    Viewport mViewport;
};
