#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

class Camera;
class Entity;
class KeyUpEvent;
class RenderableCmp;
class Ray;

// ReactiveCmp: makes its entity react to the mouse (menu buttons). Once a frame the ReactiveSystem runs
// Update: the ray through the mouse position from the camera of the layer its RenderableCmp is drawn in
// is tested against the entity's collider (or, without one, its world transform as a box). Its entity
// then receives MouseEnterEvent / MouseExitEvent when the pointer moves on or off, MouseSelectionEvent
// when the mouse button is pressed over it (not in the frame the pointer entered) and
// MouseSelectionOverEvent when that button is released. An entity without a renderable, or whose layer
// or camera is missing, counts as not hit. Main thread only.
class ReactiveCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    ReactiveCmp() = default;
    // Copies the Component part, hovering, selected and the mouse button.
    ReactiveCmp(const ReactiveCmp& other) = default;
    ~ReactiveCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }
    void Register() override;
    void Unregister() override;
    // Registers OnKeyUpEvent on the owner's handler and with the global dispatcher.
    void LogicInit() override;

    // The Component part, then "mouse_button" (integer) when present and not null.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // The per-frame test.
    void Update();
    void OnKeyUpEvent(const KeyUpEvent& event);

    bool isSelected() const { return mbSelected; }
    bool isHovering() const { return mbHovering; }
    int getMouseButton() const { return mMouseButton; }
    void setMouseButton(int button) { mMouseButton = button; }

private:
    bool isIntersecting(const Ray& ray) const;

    // The camera of the renderable's layer, or null; a miss is logged once until the camera is found.
    std::shared_ptr<Camera> FindCamera(const Entity& owner, const RenderableCmp& renderable);

    bool mbHovering = false;
    bool mbPickingReported = false;
    bool mbSelected = false;
    int mMouseButton = 1;
};
