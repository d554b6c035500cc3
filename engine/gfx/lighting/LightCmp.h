#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/lighting/Attenuation.h"
#include "gfx/lighting/Shadows.h"
#include "world/Component.h"

class Frustum;

namespace Gfx
{
class Layer;
class LightingSystem;
} // namespace Gfx

// LightCmp: the abstract base of the light components (PointLightCmp, SpotLightCmp, DirectionLightCmp):
// colours and intensities, the Attenuation (range) and the Shadows settings, and the name of the layer
// whose lighting system draws the light. Register adds the light to that lighting system's list of its
// class (a missing layer: the layer lookup's one warning, and the light stays unregistered); Unregister
// takes it out of the system it joined. Each frame the lighting system asks CheckOutsideFrustum whether
// the light can be skipped; an inactive light counts as outside. Game components read and write the
// public fields in place. Main thread only.
class LightCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    LightCmp(const LightCmp& other);
    ~LightCmp() override;

    void Register() override;
    void Unregister() override;

    // True when the light lies outside the frustum or is hidden and can be skipped this frame.
    virtual bool CheckOutsideFrustum(const Frustum& frustum) = 0;
    // The eight corners of the cube of half size max_distance around the owner's world position
    // (+x+y+z, +x+y-z, -x+y+z, -x+y-z, +x-y+z, +x-y-z, -x-y+z, -x-y-z); eight zeros without an owner.
    std::vector<glm::vec3> getRangeCube() const;
    // The same eight corners into a fixed array (the per-frame culling's form).
    void getRangeCube(std::array<glm::vec3, 8>& corners) const;
    // The owner's world position, or zero without an owner.
    glm::vec3 getPosition() const;

    // "static" and "shadows" only.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // The layer named by layer_name (the lookup warns when there is none).
    std::shared_ptr<Gfx::Layer> getLayer() const;
    // Moves the light to another layer's lighting system; the same name changes nothing.
    void setLayer(const std::string& layerName);
    const std::string& getLayerName() const { return layer_name; }
    Attenuation& getAttenuation() { return attenuation; }
    const Attenuation& getAttenuation() const { return attenuation; }
    Shadows& getShadows() { return shadows; }
    // Whether the light has joined a lighting system.
    bool isRegistered() const { return !mRegisteredLayer.expired(); }

    bool is_static = true;
    glm::vec3 ambient_color{0.0f};
    float ambient_intensity = 1.0f;
    glm::vec3 diffuse_color{0.0f};
    float diffuse_intensity = 1.0f;
    glm::vec3 specular_color{0.0f};
    float specular_intensity = 1.0f;
    Attenuation attenuation;
    Shadows shadows;

protected:
    LightCmp() = default;

    // Adds / removes this light to / from the system's lists of its own class.
    virtual void AddTo(Gfx::LightingSystem& system) = 0;
    virtual void RemoveFrom(Gfx::LightingSystem& system) = 0;
    // The shared part of the subclasses' documents: "layer_name" and the three colours.
    void LoadCommon(const Json::Value& value);
    // The hidden-light test of every class: the range box around the light does not hold the camera and
    // the "World" layer's occlusion query sees no sample of it.
    bool isHiddenFromCamera(const Frustum& frustum) const;

    std::string layer_name;

private:
    std::weak_ptr<Gfx::Layer> mRegisteredLayer;
};
