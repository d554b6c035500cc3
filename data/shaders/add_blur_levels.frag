#version 430 core
// The mean of the `levels` blurred levels on units 0 to levels - 1: the half-size blur (level 0) and the
// smaller ones. Samplers the caller did not fill this run are never read.
layout(location = 10) uniform sampler2D level_images[17];

uniform int levels;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    int count = clamp(levels, 1, 17);
    vec4 sum = texture(level_images[0], tex_coord);
    for (int k = 1; k < count; ++k)
        sum += texture(level_images[k], tex_coord);
    colour = sum / float(count);
}
