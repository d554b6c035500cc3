#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/lighting/Attenuation.h"
#include "world/Component.h"

// LightCmp: the abstract base of the light components: colours, intensities and the attenuation that
// other components may write in place. For now the lights keep their values only; drawing them is not
// in place yet. An inactive light does not light. Main thread only.
class LightCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    LightCmp(const LightCmp& other) = default;

    Attenuation& getAttenuation() { return attenuation; }
    const std::string& getLayerName() const { return layer_name; }

    bool is_static = true;
    glm::vec3 ambient_color{0.0f};
    float ambient_intensity = 1.0f;
    glm::vec3 diffuse_color{0.0f};
    float diffuse_intensity = 1.0f;
    glm::vec3 specular_color{0.0f};
    float specular_intensity = 1.0f;
    Attenuation attenuation;

protected:
    LightCmp() = default;

    std::string layer_name;
};
