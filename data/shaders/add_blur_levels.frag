#version 430 core
// The mean of the half-size blur (level 0) and the `levels` smaller blurred levels.
layout(location = 10) uniform sampler2D level_images[17];

uniform int levels;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    vec4 sum = texture(level_images[0], tex_coord);
    for (int k = 1; k <= levels; ++k)
        sum += texture(level_images[k], tex_coord);
    colour = sum / float(levels + 1);
}
