#version 430 core
// No reflection maps: merge_lighting.frag's image is the lit surfaces alone.
vec3 Reflections(vec4 albedo)
{
    return vec3(0.0);
}
