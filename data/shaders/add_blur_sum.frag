#version 430 core
// The mean of the `levels` blurred levels when the smaller ones come added up: the half-size blur (level
// 0) on unit 0 and the sum of levels 1 to levels - 1 on unit 1.
layout(location = 10) uniform sampler2D level_images[2];

uniform int levels;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    colour = (texture(level_images[0], tex_coord) + texture(level_images[1], tex_coord)) / float(max(levels, 1));
}
