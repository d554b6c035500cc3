#include "gfx/lighting/LightCmp.h"

RTTI_DEFINE_TYPE(LightCmp, "class LightCmp", Component);

PROPERTIES_BEGIN(LightCmp)
PROPERTY("is_static", is_static);
PROPERTY("ambient_color", ambient_color);
PROPERTY("ambient_intensity", ambient_intensity);
PROPERTY("diffuse_color", diffuse_color);
PROPERTY("diffuse_intensity", diffuse_intensity);
PROPERTY("specular_color", specular_color);
PROPERTY("specular_intensity", specular_intensity);
PROPERTY("attenuation", attenuation);
PROPERTIES_END
