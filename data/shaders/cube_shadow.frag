#version 430 core
// Stores the distance to the light over its range, so the lighting pass compares distances.
in vec3 world_position;

uniform int num_lights;
uniform vec3 light_positions[1];
uniform float far_planes[1];
// Set by the static bakes; this program culls nothing itself.
uniform int enable_backface_culling;
uniform int enable_frustum_culling;

void main()
{
    gl_FragDepth = clamp(length(world_position - light_positions[0]) / far_planes[0], 0.0, 1.0);
}
