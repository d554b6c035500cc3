#version 430 core
// The image sampled at the pixel's place (the image may differ in size from the target).
layout(binding = 0) uniform sampler2D image;

in vec2 tex_coord;

vec4 Source()
{
    return texture(image, tex_coord);
}
