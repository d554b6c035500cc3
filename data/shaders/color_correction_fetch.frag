#version 430 core
// The texel under the pixel, for an image of the target's size.
layout(binding = 0) uniform sampler2D image;

vec4 Source()
{
    return texelFetch(image, ivec2(gl_FragCoord.xy), 0);
}
