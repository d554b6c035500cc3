#version 430 core
// Depth only: the projected depth of the light's matrix is what the lighting pass compares.
uniform vec3 light_positions[3];
uniform float far_planes[3];
layout(location = 10) uniform uint shadow_flags[7];
uniform int enable_backface_culling;
uniform int enable_frustum_culling;

void main()
{
}
